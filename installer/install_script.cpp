/*
 * Turns the stub file and the main script into engine state that the rest of the installer works
 * from. OpenStubScript comes first because it sets the folder, script name and main section that
 * the later steps use; LoadScriptLanguages then picks a language and ParseInstallScript builds the
 * tree. All functions share the single Engine() object instead of passing results along. The tree
 * is read in two passes, first the items with the headers of their file lists, then the files and
 * actions of each list. Paths pass through ExpandScriptPath, whose macro values depend on the kind
 * of installation.
 */
#include "install_script.h"

#include "MyMessage.h"
#include "TScriptIni.h"
#include "install_engine.h"
#include "install_paths.h"
#include "install_texts.h"
#include "install_tree.h"
#include "script_values.h"

#include "platform/paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

namespace {

// Pairs a script keyword with its action code. The codes have gaps (8 is followed by 12), so a
// position in the table can't stand in for the code.
struct Keyword {
    const char* name;
    int code;
};
// The names are compared exactly, so they must be written in the form NormalizeKeyword yields.
// They are all distinct, which leaves the order of the rows free. A keyword without a row here
// makes ParseActionKeyword drop its line.
constexpr Keyword kKeywords[] = {
    {"ICON", ACTION_ICON},
    {"ADDDESKTOPICON", ACTION_ADDDESKTOPICON},
    {"REGWRITE", ACTION_REGWRITE},
    {"INIWRITE", ACTION_INIWRITE},
    {"REGINSTALLTEST", ACTION_REGINSTALLTEST},
    {"INIINSTALLTEST", ACTION_INIINSTALLTEST},
    {"SUBDIR", ACTION_SUBDIR},
    {"REGWRITEZEV", ACTION_REGWRITEZEV},
    {"REGWRITEVORD", ACTION_REGWRITEVORD},
    {"REGWRITEDRIVERS", ACTION_REGWRITEDRIVERS},
    {"REGWRITEBDE", ACTION_REGWRITEBDE},
    {"FIRSTINSTALL", ACTION_FIRSTINSTALL},
    {"VERSIONCHECK", ACTION_VERSIONCHECK},
    {"MODULECHECK", ACTION_MODULECHECK},
    {"BDECONFIG", ACTION_BDECONFIG},
    {"BDECONFIGFILEPATH", ACTION_BDECONFIGFILEPATH},
    {"VORDSAMPLEALIAS", ACTION_VORDSAMPLEALIAS},
    {"REGLOG", ACTION_REGLOG},
    {"REGDELETELOG", ACTION_REGDELETELOG},
    {"REGEXECINSTALL", ACTION_REGEXECINSTALL},
    {"REGEXECDELETE", ACTION_REGEXECDELETE},
    {"REGISTEROCX", ACTION_REGISTEROCX},
    {"REGUNINSTALL", ACTION_REGUNINSTALL},
    {"REGPATHWRITE", ACTION_REGPATHWRITE},
    {"FORCEUNINSTALL", ACTION_FORCEUNINSTALL},
    {"REGWRITEIFFILE", ACTION_REGWRITEIFFILE},
    {"DELETEICON", ACTION_DELETEICON},
    {"REGWRITEBAR", ACTION_REGWRITEBAR},
    {"LOGFILEITEM", ACTION_LOGFILEITEM},
    {"ADDDSN", ACTION_ADDDSN},
    {"CONDITIONALINSTALL", ACTION_CONDITIONALINSTALL},
    {"INSTALLFONT", ACTION_INSTALLFONT},
};

// The folder values of the path macros in a server installation.
constexpr const char* kServerDisk = "/SERVER/DISK";

bool isServer() { return Engine().InstallKind == INSTALLKIND_SERVER; }

// The file of the installer's folder with that name, matched without regard to case.
std::string setupFile(const std::string& name) { return platform::NativePath(JoinPath(Engine().SetupDir, name)); }

// The error_code overload makes a path that can't be examined count as missing instead of
// throwing. A folder of that name counts as missing too.
bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The number of keys <prefix>1..<prefix>n worth reading: n, cut at the highest such key
// the section holds, so that a huge count costs nothing.
int64_t keyCount(const std::vector<std::string>& keys, const std::string& prefix, int64_t count) {
    // With NOACTIONS=1000000 and keys ACTION1 to ACTION3 the result is 3. A section without
    // numbered keys gives 0, and a negative count stays negative, so the callers' loops from 1
    // don't run.
    int64_t highest = 0;
    for (const std::string& key : keys) {
        // The length test also drops the bare prefix, such as the FILE key that names an included
        // script, and guarantees that the character read at prefix.size() below exists.
        if (key.size() <= prefix.size() || !SameText(std::string_view(key).substr(0, prefix.size()), prefix)) continue;
        int64_t n = StrToIntDef(key.substr(prefix.size()), 0);
        // The digit test accepts a key only when its number follows the prefix directly, without a
        // sign or blank, as the callers build their key names that way.
        if (n > highest && std::isdigit(static_cast<unsigned char>(key[prefix.size()]))) highest = n;
    }
    return std::min(count, highest);
}

// Gaps in the numbering do no harm: a missing ACTION key reads as an empty line, which
// ParseActionKeyword drops for want of a blank.
void readActions(const TScriptIni& ini, const std::string& section, const std::vector<std::string>& keys,
                 std::vector<TInstallAction>& actions) {
    int64_t count = keyCount(keys, "ACTION", ini.ReadInteger(section, "NOACTIONS", 0));
    for (int64_t i = 1; i <= count; ++i)
        ParseActionKeyword(ini.ReadString(section, "ACTION" + std::to_string(i), ""), actions);
}

// Falls back from the current language to English and then to the section name, so an item without
// any text keys still shows something. SetCurrentLanguage runs this again on a finished tree,
// which is why it touches nothing but the two texts.
void readItemTexts(TItemNode& item) {
    const TScriptIni& ini = *Engine().Script;
    const std::string& code = Engine().CurrentLanguage;
    item.Name = ini.ReadString(item.Section, "NAME" + code, ini.ReadString(item.Section, "NAMEENG", item.Section));
    item.Description =
        ini.ReadString(item.Section, "DESC" + code, ini.ReadString(item.Section, "DESCENG", item.Section));
}

void readLanguageTexts() {
    TInstallEngine& e = Engine();
    const TScriptIni& ini = *e.Script;
    const std::string& section = e.CurrentLanguage;
    e.Title = ini.ReadString(section, "Title", "");
    e.ReadMe = ini.ReadString(section, "ReadMe", "");
    e.License = ini.ReadString(section, "License", "");
    // LanguageNames is rebuilt in step with LanguageCodes, one name per code at the same index; a
    // code without a translated name stands for itself.
    e.LanguageNames.clear();
    for (const std::string& code : e.LanguageCodes) e.LanguageNames.push_back(ini.ReadString(section, code, code));
}

// Has to run before the tree is read, since parseFileLine copies these values into each file node
// and later changes here would not reach the nodes.
void readFileDefaults() {
    const TScriptIni& ini = *Engine().Script;
    const std::string section = "Default settings";
    TFileDefaults& d = Engine().FileDefaults;
    // Starting from a fresh object keeps settings of an earlier parse out. It matters most for
    // Platforms, which is assigned below only if the script has the key and otherwise keeps its
    // initial value.
    d = TFileDefaults();
    d.FileStamp = ParseFileStamp(ini.ReadString(section, "FileStamp", ""));
    d.DiskNumber = static_cast<int32_t>(ini.ReadInteger(section, "DiskNumber", 0));
    d.Compress = ini.ReadBool(section, "Compress", true);
    d.Decompress = ini.ReadBool(section, "Decompress", true);
    d.Attributes = ParseAttributes(ini.ReadString(section, "Attributes", ""));
    d.VersionCheck = ParseVersionCheck(ini.ReadString(section, "VersionChk", ""));
    d.OverWrite = ParseOverwrite(ini.ReadString(section, "OverWrite", ""));
    d.Backup = ini.ReadBool(section, "Backup", false);
    if (ini.HasKey(section, "PLATFORM")) d.Platforms = ParsePlatforms(ini.ReadString(section, "PLATFORM", ""));
}

// Builds a file node from one comma-separated line. The node first takes the script's defaults,
// then each non-empty field replaces its default, so an empty field means "as in the default
// settings" and not zero or false.
std::unique_ptr<TFileNode> parseFileLine(const std::string& line) {
    const TFileDefaults& d = Engine().FileDefaults;
    auto file = std::make_unique<TFileNode>();
    file->Stamp = d.FileStamp;
    file->DiskNumber = d.DiskNumber;
    file->Compress = d.Compress;
    file->Decompress = d.Decompress;
    file->Attributes = d.Attributes;
    file->VersionCheck = d.VersionCheck;
    file->OverWrite = d.OverWrite;
    file->Backup = d.Backup;
    file->Platforms = d.Platforms;

    std::vector<std::string> f = SplitList(line, ',');
    // Short lines are common, so the list is padded to 20 fields to make every index up to 19
    // valid. A line "A.EXE,,,,1200" has 5 fields; after padding its size is 1200 and fields 5 to
    // 19 are empty.
    f.resize(std::max<size_t>(f.size(), 20));
    auto given = [&](int i) { return !f[static_cast<size_t>(i)].empty(); };
    auto integer = [&](int i, int64_t def) { return static_cast<int32_t>(StrToIntDef(f[static_cast<size_t>(i)], def)); };
    file->Name = f[0];
    file->SecondName = f[1];
    file->FileTime = ParseFileStamp(f[2]);
    // -2 marks a value that the line does not give as a number, here and for the size, so it can
    // be told apart from a real 0.
    file->Field3 = integer(3, -2);
    file->Size = StrToIntDef(f[4], -2);
    if (given(5)) file->Stamp = ParseFileStamp(f[5]);
    if (given(6)) file->DiskNumber = integer(6, d.DiskNumber);
    if (given(7)) file->Compress = StrToBool(f[7]);
    if (given(8)) file->Decompress = StrToBool(f[8]);
    if (given(9)) file->Attributes = ParseAttributes(f[9]);
    if (given(10)) file->VersionCheck = ParseVersionCheck(f[10]);
    if (given(11)) file->OverWrite = ParseOverwrite(f[11]);
    if (given(12)) file->Backup = StrToBool(f[12]);
    file->VersionText = f[13];
    file->Disk = integer(14, 0);
    if (given(15)) file->Platforms = ParsePlatforms(f[15]);
    file->Group = f[16];
    // The caption and shortcut value are read only together with a group; without one, fields 17
    // and 18 are ignored.
    if (!file->Group.empty()) {
        file->Caption = f[17];
        file->ShortcutValue = integer(18, 0);
    }
    file->Languages = f[19];
    if (!file->Languages.empty()) Engine().LanguageDependent = true;
    return file;
}

// Reads the item tree of the main script into the engine. Use a new object for each parse, because
// the names already met stay in it.
class TreeReader {
public:
    // First builds all items and list headers, then fills the lists. On failure in the second pass
    // the tree is discarded, so callers don't find a half-filled one.
    bool Read() {
        TInstallEngine& e = Engine();
        auto root = readItem(e.MainSection, 0, nullptr);
        if (!root) return false;
        e.Tree = std::move(root);
        bool ok = true;
        WalkTree(e.Tree.get(), [&](TInstallNode* node) {
            // The callback can't end the walk, so once a list has failed the `ok` test skips the
            // remaining ones and no further error is shown.
            if (TFileListNode* list = AsFileList(node); list && ok) {
                // Each list starts a new chain with the main script, so that an included script
                // leading back to it is caught as well.
                std::vector<std::string> chain{Engine().Script->FileName()};
                ok = readFileListBody(*Engine().Script, list->Section, *list, chain);
            }
        });
        if (!ok) e.Tree.reset();
        return ok;
    }

private:
    // Reads an item and, through recursion, everything below it. A null result means the error has
    // been shown already; it passes straight up and ends the whole read.
    std::unique_ptr<TItemNode> readItem(const std::string& section, int index, TItemNode* parent) {
        // Besides refusing duplicates, this ends the recursion for an item that names itself or
        // one of its ancestors as a child. Upper case makes names that differ only in case equal.
        if (!named_.insert(UpperCase(section)).second) {
            ShowError(TextItemNamedTwice, {section});
            return nullptr;
        }
        TInstallEngine& e = Engine();
        const TScriptIni& ini = *e.Script;
        std::vector<std::string> keys = ini.ReadSection(section);
        auto item = std::make_unique<TItemNode>();
        item->Section = section;
        item->Index = index;
        readItemTexts(*item);
        item->Languages = ini.ReadString(section, "LANGUAGE", "");
        if (!item->Languages.empty()) e.LanguageDependent = true;
        // Must come before readItemSource, which uses the server folder and ownership set here.
        // For the main item it also sets MainPrefix, which the items below need.
        readItemDestination(ini, *item, parent == nullptr);
        item->Required = ini.ReadString(section, "Required", "");
        item->Version = static_cast<int32_t>(ini.ReadInteger(section, "VERSION", -1));
        item->VersionDivisor = static_cast<int32_t>(ini.ReadInteger(section, "VERSIONDIVISOR", 0));
        readItemSource(ini, *item);
        item->Minimum = ini.ReadInteger(section, "MINIMUM", 0) != 0;
        item->Typical = ini.ReadInteger(section, "TYPICAL", 0) != 0;

        int64_t subItems = ini.ReadInteger(section, "NOITEMS", 0);
        int64_t itemCount = keyCount(keys, "ITEM", subItems);
        int32_t leaves = 0;
        for (int64_t i = 1; i <= itemCount; ++i) {
            std::string name = ini.ReadString(section, "ITEM" + std::to_string(i), "");
            // A gap in the numbering is skipped, and a child keeps the number of its key as Index:
            // with ITEM1 and ITEM3 the indexes are 1 and 3.
            if (name.empty()) continue;
            auto child = readItem(name, static_cast<int>(i), item.get());
            if (!child) return nullptr;
            leaves += child->LeafCount;
            item->Add(std::move(child));
        }
        // Tests the count as written, not the one cut by keyCount. An item that declares NOITEMS=2
        // therefore gets no file lists even if its ITEM keys are missing.
        if (subItems < 1) {
            int64_t lists = keyCount(keys, "FILES", ini.ReadInteger(section, "NOFILES", 0));
            for (int64_t i = 1; i <= lists; ++i)
                if (ini.HasKey(section, "FILES" + std::to_string(i)))
                    item->Add(readFileListHeader(ini, ini.ReadString(section, "FILES" + std::to_string(i), "")));
        }
        readActions(ini, section, keys, item->Actions);
        // SUBDIR keys become ordinary actions behind those of the ACTION keys, so later phases
        // find both kinds in one list.
        int64_t subdirs = keyCount(keys, "SUBDIR", ini.ReadInteger(section, "NOSUBDIRS", 0));
        for (int64_t i = 1; i <= subdirs; ++i)
            if (ini.HasKey(section, "SUBDIR" + std::to_string(i)))
                item->Actions.push_back({ACTION_SUBDIR, ini.ReadString(section, "SUBDIR" + std::to_string(i), "")});
        // An item without child items counts as one leaf, others as the sum of their children: a
        // child without items and a child with three leaves give 4.
        item->LeafCount = HasItemChildren(item.get()) ? leaves : 1;
        return item;
    }

    // Settles where an item goes. On a workstation NETDESTPATH gives the destination and DESTPATH
    // the server's folder; otherwise DESTPATH is the destination and the server folder stays
    // empty.
    void readItemDestination(const TScriptIni& ini, TItemNode& item, bool isMain) {
        TInstallEngine& e = Engine();
        const std::string& section = item.Section;
        bool workstation = e.Workstation;
        std::string netDestination = ini.ReadString(section, "NETDESTPATH", "");
        std::string destination = ExpandScriptPath(workstation ? netDestination : ini.ReadString(section, "DESTPATH", ""));
        std::string server;
        if (workstation) {
            server = ExpandScriptPath(ini.ReadString(section, "DESTPATH", ""));
            item.HasNetDestination = !netDestination.empty();
        }
        item.OptionalLocal = ini.ReadInteger(section, "OPTWRKINST", 0) != 0;
        // An absolute path makes the destination the item's own, unless the script decides it with
        // HASDEST, or NETHASDEST on a workstation.
        bool own = IsAbsolutePath(destination);
        std::string hasDest = Trim(ini.ReadString(section, workstation ? "NETHASDEST" : "HASDEST", ""));
        if (!hasDest.empty()) own = StrToBool(hasDest);
        if (!destination.empty() || server.empty()) {
            // A relative path declared as the item's own can't hang below a parent, so it is
            // anchored at the Windows drive.
            if (own && !IsAbsolutePath(destination)) destination = PlaceOnWindowsDrive(destination);
            item.Destination = destination;
        } else {
            // A workstation item without a destination of its own uses the server's folder in
            // place. Ownership then follows from that path, and a NETHASDEST value no longer
            // counts.
            item.Destination = server;
            own = IsAbsolutePath(server);
        }
        item.OwnDestination = own;
        item.ServerFolder = server;
        if (isMain) e.MainPrefix = workstation ? server : item.Destination;
    }

    // A workstation with a server folder takes its files from that folder below the source, and
    // SOURCEPATH is not read. In the other cases an empty SOURCEPATH leaves Source unset.
    void readItemSource(const TScriptIni& ini, TItemNode& item) {
        TInstallEngine& e = Engine();
        if (e.Workstation && !item.ServerFolder.empty()) {
            std::string below = item.ServerFolder, rest;
            // The source stands for the main folder itself, so that prefix is cut off: with a main
            // folder /APP, an item folder /APP/BIN leaves BIN to be joined to the source.
            if (item.OwnDestination && PathBelow(below, e.MainPrefix, rest)) below = rest;
            item.Source = JoinPath(e.Source, below);
            return;
        }
        std::string source = ExpandScriptPath(ini.ReadString(item.Section, "SOURCEPATH", ""));
        if (!source.empty()) item.Source = JoinPath(e.Source, source);
    }

    // Reads the settings of a list from the main script alone; its files and actions follow in the
    // second pass of Read. On a workstation HasNetDestination records whether Destination is a
    // path of its own or the server folder used as a fallback.
    std::unique_ptr<TFileListNode> readFileListHeader(const TScriptIni& ini, const std::string& section) {
        auto list = std::make_unique<TFileListNode>();
        list->Section = section;
        list->Languages = ini.ReadString(section, "LANGUAGE", "");
        if (!list->Languages.empty()) Engine().LanguageDependent = true;
        if (Engine().Workstation) {
            std::string net = ini.ReadString(section, "NETDESTPATH", "");
            list->ServerFolder = ExpandScriptPath(ini.ReadString(section, "DESTPATH", ""));
            list->HasNetDestination = !net.empty();
            list->Destination = net.empty() ? list->ServerFolder : ExpandScriptPath(net);
        } else {
            list->Destination = ExpandScriptPath(ini.ReadString(section, "DESTPATH", ""));
        }
        list->OptionalLocal = ini.ReadInteger(section, "OPTWRKINST", 0) != 0;
        return list;
    }

    // The files and actions of a list: first those of the script its FILE key names (the
    // section of the same name there), then its own. `chain` holds the scripts being read.
    bool readFileListBody(const TScriptIni& ini, const std::string& section, TFileListNode& list,
                          std::vector<std::string>& chain) {
        std::string include = ini.ReadString(section, "FILE", "");
        if (!include.empty()) {
            std::string path = setupFile(include + ".INF");
            if (!fileExists(path)) {
                ShowError(TextVitalFileMissing, {path});
                return false;
            }
            // The section name stays the same through all includes, so meeting a script again
            // would repeat the same reads without end. The check comes before the script is opened
            // and pushed.
            if (std::find(chain.begin(), chain.end(), path) != chain.end()) {
                ShowError(TextScriptIncludesItself, {path});
                return false;
            }
            TScriptIni included(path);
            chain.push_back(path);
            if (!readFileListBody(included, section, list, chain)) return false;
            chain.pop_back();
        }
        // Own files and actions are added after the included ones, so the order in the list is the
        // innermost script first.
        std::vector<std::string> keys = ini.ReadSection(section);
        int64_t files = keyCount(keys, "FILE", ini.ReadInteger(section, "NOFILES", 0));
        for (int64_t i = 1; i <= files; ++i) {
            std::string line = ini.ReadString(section, "FILE" + std::to_string(i), "");
            if (!line.empty()) list.Add(parseFileLine(line));
        }
        readActions(ini, section, keys, list.Actions);
        return true;
    }

    // Upper-cased section names of all items read so far, across the whole tree and not just among
    // siblings.
    std::set<std::string> named_;
};

}  // namespace

// Compares with regard to case, so the caller normalises first. Failure is -1 because 0 is a valid
// code, that of ICON.
int ActionCode(std::string_view keyword) {
    for (const Keyword& k : kKeywords)
        if (keyword == k.name) return k.code;
    return -1;
}

// Splits at the first space, and a tab does not count as one. "ICON  Tools" gives code 0 with the
// parameters "Tools", since the extra blank is trimmed off.
void ParseActionKeyword(const std::string& line, std::vector<TInstallAction>& actions) {
    size_t blank = line.find(' ');
    if (blank == std::string::npos) return;
    int code = ActionCode(NormalizeKeyword(line.substr(0, blank)));
    if (code < 0) return;
    actions.push_back({code, Trim(line.substr(blank + 1))});
}

// A macro is replaced only when it is the whole path element; "*WINDIR*X" stays as it is. A server
// installation gets placeholder folders instead of this machine's, and there both program folder
// macros give the same value.
std::string ExpandPathMacro(const std::string& element) {
    const TInstallEngine& e = Engine();
    if (SameText(element, "*WINSYSDIR*")) return isServer() ? "winsys" : e.SystemDir;
    if (SameText(element, "*WINDIR*")) return isServer() ? "win" : e.WindowsDir;
    if (SameText(element, "*PRGFILES*")) return isServer() ? kServerDisk : e.ProgramFilesDir;
    if (SameText(element, "*COMMONFILES*")) return isServer() ? kServerDisk : e.CommonFilesDir;
    return element;
}

std::string ExpandScriptPath(const std::string& path) {
    std::string rest = path;
    std::string drive;
    // The cast to unsigned char is needed because isalpha is undefined for negative values, which
    // a plain char above 127 can have.
    if (rest.size() >= 2 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':') {
        drive = platform::NativePath(rest.substr(0, 2) + "\\");
        rest = rest.substr(2);
    }
    // Both separators are made one before the split, so mixed paths work. On a normal installation
    // with the Windows folder /w, "*WINDIR*\FONTS" becomes /w/FONTS; on a server it becomes
    // win/FONTS.
    std::replace(rest.begin(), rest.end(), '\\', '/');
    std::string joined;
    std::vector<std::string> elements = SplitList(rest, '/');
    for (size_t i = 0; i < elements.size(); ++i) {
        if (i > 0) joined += '/';
        joined += ExpandPathMacro(elements[i]);
    }
    // The added slash takes "C:DATA" from the root of the drive, as there is no current folder per
    // drive here. With nothing after the colon the drive's folder is used alone.
    if (!drive.empty()) return JoinPath(drive, joined.empty() ? joined : "/" + joined);
    return JoinPath(joined, "");
}

// Relies on WindowsDrive, which OpenStubScript sets to "/"; "APP" then becomes /APP.
std::string PlaceOnWindowsDrive(const std::string& path) { return JoinPath(Engine().WindowsDrive, path); }

// The workstat switch forces the workstation stub. Without it STUB.INF wins if present, then
// WSTAT.INF. The choice also fixes the main section and the Workstation flag, on which the reading
// of destinations depends.
bool OpenStubScript(const std::string& programPath) {
    TInstallEngine& e = Engine();
    e.SetupDir = std::filesystem::path(programPath).parent_path().native();
    e.MainSection = "MAIN";
    e.StubFileName = "STUB.INF";
    e.Workstation = false;
    bool switchGiven = FindSwitch("workstat") > 0;
    if (switchGiven || !fileExists(setupFile("STUB.INF"))) {
        e.Workstation = true;
        e.StubFileName = "WSTAT.INF";
        e.MainSection = "MAINWRK";
        // With neither stub present the choice goes back to STUB.INF, so the error below names
        // that file. With the switch given, the error names WSTAT.INF instead.
        if (!switchGiven && !fileExists(setupFile("WSTAT.INF"))) {
            e.Workstation = false;
            e.StubFileName = "STUB.INF";
            e.MainSection = "MAIN";
        }
    }
    std::string stub = setupFile(e.StubFileName);
    if (!fileExists(stub)) {
        ShowError(TextVitalFileMissing, {JoinPath(e.SetupDir, e.StubFileName)});
        return false;
    }
    TScriptIni ini(stub);
    std::string source = JoinPath(ExpandScriptPath(ini.ReadString("Stub", "SOURCE", "A:\\")), "");
    TRootSplit split;
    // A source that is itself a root has no folder above it, so the step up below is left out for
    // it.
    bool belowRoot = SplitRootPath(source, split) && !split.Rest.empty();
    // Moves from the folder of the first disk to the one that holds it: /dist/DISK1 becomes /dist,
    // in any case of letters. A workstation steps up whatever the folder is called.
    if (belowRoot && (e.Workstation || UpperCase(source).ends_with("/DISK1")))
        source = std::filesystem::path(JoinPath(source, "..")).lexically_normal().native();
    e.Source = JoinPath(source, "");
    e.ScriptName = ini.ReadString("Stub", "INF", "INSTALL.INF");
    e.WindowsDrive = "/";
    e.StubRead = true;
    return true;
}

// Needs the script name from OpenStubScript. The three lists are filled together and share their
// indexes; the codes serve as names until readLanguageTexts replaces them.
void LoadScriptLanguages() {
    TInstallEngine& e = Engine();
    e.LanguageForced = false;
    e.LanguageCodes.clear();
    e.LanguageFlags.clear();
    e.LanguageNames.clear();
    e.Script = std::make_unique<TScriptIni>(setupFile(e.ScriptName));
    for (const std::string& code : e.Script->ReadSection("Languages")) {
        e.LanguageCodes.push_back(code);
        e.LanguageFlags.push_back("1");
        e.LanguageNames.push_back(code);
    }
    e.CurrentLanguage = Trim(e.Script->ReadString("PreferredLanguage", "Language", "ENG"));
}

// Can be called at any stage: without a script it just stores the code, and without a tree it
// reads the general texts alone. The script object has to stay loaded as long as languages may
// change, since the texts are read from it anew.
void SetCurrentLanguage(const std::string& code) {
    TInstallEngine& e = Engine();
    e.CurrentLanguage = code;
    if (!e.Script) return;
    readLanguageTexts();
    if (e.Tree)
        WalkTree(e.Tree.get(), [](TInstallNode* node) {
            if (TItemNode* item = AsItem(node)) readItemTexts(*item);
        });
}

// Frees the former tree and loads the script afresh. On failure the product keys and texts read so
// far remain in the engine, so a false result does not mean the old state is back.
bool ParseInstallScript() {
    FreeInstallTree(false);
    TInstallEngine& e = Engine();
    e.Script = std::make_unique<TScriptIni>(setupFile(e.ScriptName));
    const TScriptIni& ini = *e.Script;
    e.RunAtEnd = ini.ReadString("SETUP", "RUNATEND", "");
    e.PrinterProgram = ini.ReadString("PRINTER", "RUNATEND", "");
    e.DiskCount = static_cast<int32_t>(ini.ReadInteger("SETUP", "MAXDISK", 1));
    e.DefaultGroup = ini.ReadString("SETUP", "DEFAULTGRP", "");
    e.UninstallIcon = ini.ReadString("SETUP", "UNINSTICON", "");
    e.InstVer = ini.ReadString("SETUP", "INSTVER", "");
    e.Publisher = ini.ReadString("SETUP", "PUBLISHER", "");
    e.AppVer = ini.ReadString("SETUP", "APPVER", "");
    e.SetupFolderName = ini.ReadString("SETUP", "SETUP", "SETUP");
    std::string netSetup = ini.ReadString("SETUP", "NETSETUP", "");
    // The kind must be settled before the tree is read, because the path macros expand differently
    // for a server. A workstation stub outranks NETSETUP, whose mere presence otherwise makes this
    // a server installation.
    if (e.Workstation) {
        e.InstallKind = INSTALLKIND_WORKSTATION;
        e.SetupFolderName = ini.ReadString("SETUP", "WRKSETUP", e.SetupFolderName);
    } else if (!netSetup.empty()) {
        e.InstallKind = INSTALLKIND_SERVER;
        e.SetupFolderName = netSetup;
    } else {
        e.InstallKind = INSTALLKIND_NORMAL;
    }
    readLanguageTexts();
    readFileDefaults();
    // The tree reader sets this flag but doesn't clear it, so it is reset here, just before the
    // read.
    e.LanguageDependent = false;
    if (!TreeReader().Read()) return false;
    e.MainDestination = GetItemDestPath(e.Tree.get());
    return true;
}
