// Makes the install set from the build: INSTALL.INF from its hand-written template, with a
// file list per destination folder of each item whose BUILD key names files of the build
// ("bin:") or of the source tree ("source:"), and each product file SZDD-compressed under
// its distribution name in its item's source folder, its mode bits kept. The top folder
// holds only the installer's files.
//
//   make_installset --template INSTALL.INF --bin <program folder> --source <source tree>
//                   --readme <read-me> [--readme <read-me>]... --out <install set> [--top <file>]...
#include "installer/TScriptIni.h"
#include "installer/file_stamps.h"
#include "installer/file_version.h"
#include "installer/install_paths.h"
#include "installer/install_script.h"
#include "installer/script_values.h"

#include "platform/profile.h"
#include "platform/szdd.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Each member but top must be given. Only readmes and top collect repeated options; for the others
// the last value wins.
struct Options {
    std::string templateFile, bin, source, out;
    std::vector<std::string> readmes, top;
};

// One product file: where it is in the build, and its path below its item's folders.
struct ProductFile {
    fs::path from;
    // Written with forward slashes. It leaves out the folder a BUILD entry names, so for the entry
    // "help/" the file help/de/a.txt has "de/a.txt" here.
    std::string relative;
};

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.native());
    std::ostringstream s;
    s << in.rdbuf();
    return std::move(s).str();
}

void writeWhole(const fs::path& path, const std::string& bytes, fs::perms mode) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.native());
    out.close();
    // The mode comes after the writing, so a product file without write permission can still be
    // stored with its own bits.
    fs::permissions(path, mode);
}

// The files a BUILD value names, with their paths below the item.
std::vector<ProductFile> productFiles(const Options& o, const std::string& build) {
    // A value is a root, a colon and a list: "source:notes.txt;help/" gives the root "source" and
    // the entries "notes.txt" and "help/", both looked up below the --source folder.
    size_t colon = build.find(':');
    if (colon == std::string::npos) throw std::runtime_error("BUILD without a root: " + build);
    std::string root = build.substr(0, colon);
    // parse refuses empty --bin and --source values, so an empty base can only mean a root other
    // than these two.
    fs::path base = root == "bin" ? fs::path(o.bin) : root == "source" ? fs::path(o.source) : fs::path();
    if (base.empty()) throw std::runtime_error("unknown BUILD root: " + root);
    std::vector<ProductFile> files;
    for (const std::string& entry : SplitList(build.substr(colon + 1))) {
        if (entry.empty()) continue;
        fs::path from = base / entry;
        // A trailing slash marks a folder, taken with its subfolders. An entry without one must be
        // a regular file and loses its folders: "docs/a.txt" lands at the top of the item as
        // "a.txt".
        if (entry.back() != '/') {
            if (!fs::is_regular_file(from)) throw std::runtime_error("missing " + from.native());
            files.push_back({from, from.filename().native()});
            continue;
        }
        std::vector<fs::path> found;
        for (const auto& e : fs::recursive_directory_iterator(from))
            if (e.is_regular_file()) found.push_back(e.path());
        // Directory iteration has no fixed order. Sorting keeps the FILE numbers the same from run
        // to run for the same tree.
        std::sort(found.begin(), found.end());
        for (const fs::path& f : found) files.push_back({f, f.lexically_relative(from).generic_string()});
    }
    return files;
}

// "name,second name,,,size,stamp,,,,,,,,version,1": field 14 puts it on disk 1; a
// shortcut adds the program group (the script's default group) and its caption.
std::string fileLine(const ProductFile& file, const std::string& shortcut) {
    TFileVersionInfo info;
    ReadFileVersion(file.from.parent_path().native(), file.from.filename().native(), false, false, info);
    // A file in a subfolder needs the second name: field 0 is then a path such as "de/a.txt", and
    // TFileNode::DestinationName falls back to field 0 when field 1 is empty. The folder part is
    // already in the list's DESTPATH.
    std::string second = file.relative.find('/') == std::string::npos ? std::string() : file.from.filename().native();
    // Fields count by position, so the runs of commas matter. Three commas put the size in field
    // 4, the stamp follows in field 5, and eight commas put the version in field 13. With a
    // shortcut, field 15 stays empty, 16 is the group, 17 the caption and 18 the 0.
    return file.relative + "," + second + ",,," + std::to_string(info.Size) + "," +
           FormatFileStamp(StampFromFileTime(info.Time)) + ",,,,,,,," + info.Version + ",1" +
           (shortcut.empty() ? std::string() : ",,*GROUP*," + shortcut + ",0");
}

// Turns one item's BUILD value into file-list sections and stored files. Files "a.txt", "de/b.txt"
// and "de/c.txt" of a section APP give APP_1 with one file and no DESTPATH, and APP_2 with
// DESTPATH=de and two files.
void listItem(const Options& o, TScriptIni& script, const std::string& section, const std::string& build) {
    std::string sourceFolder = ExpandScriptPath(script.ReadString(section, "SOURCEPATH", ""));
    // SHORTCUT=<file>;<caption>: a menu entry for one file of the item.
    const std::vector<std::string> shortcut = SplitList(script.ReadString(section, "SHORTCUT", ""));
    // The map's order numbers the lists; files at the top have the empty key, which sorts first.
    std::map<std::string, std::vector<ProductFile>> byFolder;
    for (ProductFile& file : productFiles(o, build))
        byFolder[fs::path(file.relative).parent_path().generic_string()].push_back(std::move(file));

    // Spans all lists of the item, because they share one source folder.
    std::set<std::string> stored;
    int list = 0;
    for (const auto& [folder, files] : byFolder) {
        std::string name = section + "_" + std::to_string(++list);
        script.WriteString(section, "FILES" + std::to_string(list), name);
        std::string destination = folder;
        std::replace(destination.begin(), destination.end(), '/', '\\');
        if (!destination.empty()) script.WriteString(name, "DESTPATH", destination);
        script.WriteString(name, "NOFILES", std::to_string(files.size()));
        int n = 0;
        for (const ProductFile& file : files) {
            // The shortcut's file must equal the relative path exactly, case included. A value
            // that does not split into two parts adds no menu entry.
            const bool withShortcut = shortcut.size() == 2 && shortcut[0] == file.relative;
            script.WriteString(name, "FILE" + std::to_string(++n), fileLine(file, withShortcut ? shortcut[1] : ""));
            std::string distribution = CompressedName(file.relative, true);
            // Two different files can get the same distribution name, and the second would then
            // overwrite the first in the source folder.
            if (!stored.insert(distribution).second)
                throw std::runtime_error("two files are stored as " + distribution + " in " + section);
            std::string data = readWhole(file.from);
            // The SZDD header keeps the last character of a name when the compressed name has
            // replaced it, so that expanding can restore it. Zero says that the name was left as
            // it was.
            char missing = distribution == file.relative ? '\0' : file.relative.back();
            writeWhole(fs::path(o.out) / sourceFolder / distribution, platform::CompressSzdd(data, missing),
                       fs::status(file.from).permissions());
        }
    }
    // In the item's section NOFILES counts the file lists; in a list's section it counts the
    // files.
    script.WriteString(section, "NOFILES", std::to_string(list));
    // A null value deletes the key. BUILD and SHORTCUT are input for this tool only, and both have
    // been read by now.
    WritePrivateProfileString(section.c_str(), "BUILD", nullptr, script.FileName().c_str());
    WritePrivateProfileString(section.c_str(), "SHORTCUT", nullptr, script.FileName().c_str());
}

Options parse(int argc, char** argv) {
    Options o;
    // Options come in pairs of key and value, hence the step of two.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i], value = argv[i + 1];
        if (key == "--template") o.templateFile = value;
        else if (key == "--bin") o.bin = value;
        else if (key == "--source") o.source = value;
        else if (key == "--readme") o.readmes.push_back(value);
        else if (key == "--out") o.out = value;
        else if (key == "--top") o.top.push_back(value);
        else throw std::runtime_error("unknown option " + key);
    }
    if (o.templateFile.empty() || o.bin.empty() || o.source.empty() || o.out.empty() || o.readmes.empty())
        throw std::runtime_error("usage: make_installset --template F --bin D --source D --readme F --out D [--top F]...");
    return o;
}

// The stub file: the installer's script, and what the launcher copies into its temporary folder.
std::string stubFile(const std::vector<std::string>& launched) {
    std::string stub = "[Stub]\r\nINF=INSTALL.INF\r\n\r\n"
                       "[STARTUP]\r\nTMPDIR=~bvinst\r\nLANG=ENG\r\nREQUIRED=20000\r\n"
                       "MSGENG=Preparing the installation...\r\nMSGGER=Die Installation wird vorbereitet...\r\n\r\n"
                       "[FILES]\r\n";
    // The launcher's list gives each file under its own name, as in "INSTALL.INF=INSTALL.INF".
    for (const std::string& name : launched) stub += name + "=" + name + "\r\n";
    return stub;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        Options o = parse(argc, argv);
        // The set is made from nothing, so no file of an earlier run stays behind. The output
        // folder must therefore not hold any of the inputs.
        fs::remove_all(o.out);
        fs::create_directories(o.out);
        fs::path script = fs::path(o.out) / "INSTALL.INF";
        fs::copy_file(o.templateFile, script);
        {
            TScriptIni ini(script.native());
            // The section names are taken once, before listItem adds its file-list sections to the
            // same script.
            for (const std::string& section : platform::ProfileSections(script.native())) {
                std::string build = ini.ReadString(section, "BUILD", "");
                if (!build.empty()) listItem(o, ini, section, build);
            }
        }
        // STUB.INF is named here although it is written last, when the list is complete.
        std::vector<std::string> launched{"INSTALL.INF", "STUB.INF"};
        for (const std::string& readme : o.readmes) {
            const fs::path name = fs::path(readme).filename();
            // Without an overwrite option the copy throws when the name is taken, so two read-me
            // files of the same name end the run.
            fs::copy_file(readme, fs::path(o.out) / name);
            launched.push_back(name.native());
        }
        for (const std::string& top : o.top) {
            const fs::path name = fs::path(top).filename();
            // Unlike a read-me, a top file may replace one already copied under its name.
            fs::copy_file(top, fs::path(o.out) / name, fs::copy_options::overwrite_existing);
            // "setup" is copied to the set but left out of the launcher's list.
            if (name != "setup") launched.push_back(name.native());
        }
        std::ofstream(fs::path(o.out) / "STUB.INF", std::ios::binary) << stubFile(launched);
        return 0;
    } catch (const std::exception& error) {
        // A failure leaves the output folder as far as it was filled; the next run clears it.
        std::fprintf(stderr, "make_installset: %s\n", error.what());
        return 1;
    }
}
