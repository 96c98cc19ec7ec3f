/*
 * Runs the later phases of an installation, namely shortcuts, subfolders, post-install programs
 * and module registration, and compares the disk, the install log and the trace with what the
 * script asked for. The tests describe a product through Distribution, call Prepare and then run
 * either the whole installation or single phases. Command splitting and the program and module
 * runners are also tested directly, without a product. Small shell scripts stand in for installed
 * programs and leave their arguments in a file for checking.
 */
#include "ProductFixture.h"

#include "installer/TScriptIni.h"
#include "installer/child_programs.h"
#include "installer/command_words.h"
#include "installer/install_actions.h"

#include "platform/paths.h"

#include <sys/stat.h>

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

// A program in `folder` that writes its arguments, one a line, to args.txt beside it.
void WriteArgumentWriter(const std::string& folder) {
    // The script overwrites args.txt on each run, so the file shows the last call only. One
    // argument a line makes it visible whether a quoted word with a blank arrived in one piece.
    const std::string path = JoinPath(folder, "mark.sh");
    WriteFile(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\n");
    ::chmod(path.c_str(), 0755);
}

}  // namespace

class InstallPhases : public ProductTest {
protected:
    // The folder that personal shortcuts are written to; each program group is a subfolder of it.
    std::string Programs() const { return shell_.file("user/applications"); }
};

TEST(CommandWords, SplitAsACommandLineIs) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"prog a b", {"prog", "a", "b"}},
        {"\"my prog\" \"a b\" c", {"my prog", "a b", "c"}},
        {"p a\\\\\"b c\" d", {"p", "a\\b c", "d"}},   // 2n backslashes: n, and the quote opens
        {"p a\\\"b", {"p", "a\"b"}},                   // 2n+1: n and a literal quote
        {"p \"a\"\"b\"", {"p", "a\"b"}},               // "" inside quotes
        {"p a\\b \"\"", {"p", "a\\b", ""}},
        {"c:\\dir\\prog.exe x", {"c:\\dir\\prog.exe", "x"}},  // no escapes in the program name
        {"   ", {}},
    };
    // Each line is split, then its words are quoted, joined and split again, which must give the
    // same words. The second half leaves out the empty list and a program name with backslashes,
    // because the first word is read without escapes and would not survive the round trip.
    for (const Case& c : cases) {
        EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
        std::string joined;
        for (const std::string& word : c.words) joined += (joined.empty() ? "" : " ") + QuoteCommandWord(word);
        if (!c.words.empty() && c.words[0].find('\\') == std::string::npos) {
            EXPECT_EQ(SplitCommandLine(joined), c.words) << joined;
        }
    }
}

TEST_F(InstallPhases, ShortcutsGroupsAndTheUninstallEntry) {
    // The first parameter of DELETEICON is left empty, and the action still reaches the Label
    // Suite folder where Old.desktop lies.
    Distribution({}, {}, {"DELETEICON [][Old]"});
    Prepare(INSTALLTYPE_TYPICAL);
    WriteFile(Programs() + "/Label Suite/Old.desktop", "[Desktop Entry]\n");  // a shortcut of an older version
    ASSERT_TRUE(Install());

    const std::string designer = ReadFile(Programs() + "/Label Suite/Label Designer.desktop");
    // The line break before Exec and the one after it make this a match of the whole line, so
    // extra arguments would fail it.
    EXPECT_NE(designer.find("\nExec=\"" + Destination() + "/quorra3\"\n"), std::string::npos) << designer;
    const std::string remove = ReadFile(Programs() + "/Label Suite/Remove Label Suite.desktop");
    // The uninstall entry opens the installer on the page that offers the removal.
    EXPECT_NE(remove.find("\nExec=\"" + Destination() + "/SETUP/Install\" \"-u\"\n"), std::string::npos) << remove;
    // DELETEICON runs for an item that is not selected.
    EXPECT_FALSE(fs::exists(Programs() + "/Label Suite/Old.desktop"));

    // Personal groups, as the user cannot install for everybody; each block records its own.
    const TLogRecord* group = FindLogApplication("PROGRAM")->Section(LOG_PMGROUPS)->Children.at(0).get();
    EXPECT_EQ(group->Name, "Label Suite");
    EXPECT_FALSE(group->Flag);
    EXPECT_EQ(group->Children.at(0)->Name, "Label Designer");
    // The SETUP block has its own record of the same group, holding only its own shortcut. Each
    // block can then be removed without touching the other's items.
    EXPECT_EQ(FindLogApplication("SETUP")->Section(LOG_PMGROUPS)->Children.at(0)->Children.at(0)->Name,
              "Remove Label Suite");
}

TEST_F(InstallPhases, NoUninstallShortcutWithoutItsCaption) {
    Distribution({}, {});
    // An empty caption is the only change to the script. It must suppress the uninstall shortcut
    // alone, while the Designer shortcut still appears.
    TScriptIni(setup_.file("INSTALL.INF")).WriteString("SETUP", "UNINSTICON", "");
    Prepare();
    ASSERT_TRUE(Install());
    EXPECT_TRUE(fs::exists(Programs() + "/Label Suite/Label Designer.desktop"));
    EXPECT_FALSE(fs::exists(Programs() + "/Label Suite/Remove Label Suite.desktop"));
}

TEST_F(InstallPhases, TheWalksAfterTheIcons) {
    // Mixes actions that work with ones that must be refused or fail: a path that leaves the
    // item's folder, a missing script and a module that is not there. RunPostInstallActions still
    // returns true, so these failures are traced and do not stop the installation.
    Distribution({}, {"SUBDIR labels\\new", "SUBDIR ..\\outside", "REGLOG [HKEY_CURRENT_USER\\Software\\Brimvale\\Temp]",
                      "REGDELETELOG [HKEY_CURRENT_USER\\Software\\Brimvale][Uses]",
                      "REGEXECINSTALL [mark.sh \"a b\" c\\\"d]", "REGEXECINSTALL [missing.sh]",
                      "REGEXECINSTALL [..\\mark.sh]", "REGEXECDELETE [mark.sh \"x y\"]",
                      "REGISTEROCX [PROGRAM][nothing.so]"});
    Prepare();
    // The phases are called one by one here, so that mark.sh can be put into the destination after
    // the copy and before the actions that start it.
    ASSERT_TRUE(RunCopy(nullptr));
    WriteArgumentWriter(Destination());
    ASSERT_TRUE(CreateSubdirFolders());
    ASSERT_TRUE(RunPostInstallActions());

    EXPECT_TRUE(fs::is_directory(Destination() + "/labels/new"));
    EXPECT_FALSE(fs::exists(prefix_.file("outside")));
    const TLogRecord* folders = FindLogApplication("PROGRAM")->Section(LOG_FOLDERS);
    // SUBDIR labels\new creates two levels, and each gets its own folder record.
    EXPECT_NE(folders->Find([&](const TLogRecord& r) { return r.Name == Destination() + "/labels"; }), nullptr);
    EXPECT_NE(folders->Find([&](const TLogRecord& r) { return r.Name == Destination() + "/labels/new"; }), nullptr);

    // The word c\"d has one backslash before the quote, which makes a literal quote: c"d. The text
    // "x y" is absent because REGEXECDELETE only records its command for the removal.
    EXPECT_EQ(ReadFile(Destination() + "/args.txt"), "a b\nc\"d\n");
    // The use-count line is stored as the section's value: key, value name and the name of the
    // block's item.
    EXPECT_EQ(FindLogApplication("PROGRAM")->Section(LOG_REGISTRY)->Value,
              "HKEY_CURRENT_USER\\Software\\Brimvale,Uses,PROGRAM");
    // The number at the end tells the records apart: 0 for the logged key, 1 for the command to
    // run at removal and 2 for the module. The module is recorded although it could not be loaded.
    EXPECT_EQ(RegistryRecords("PROGRAM"),
              (std::vector<std::string>{"HKEY_CURRENT_USER\\Software\\Brimvale\\Temp||0",
                                        "\"" + Destination() + "/mark.sh\" \"x y\"||1",
                                        Destination() + "/nothing.so||2"}));
    const std::string traced = Traced();
    EXPECT_NE(traced.find("Cannot start " + Destination() + "/missing.sh"), std::string::npos) << traced;
    EXPECT_NE(traced.find("lies outside its item's folder"), std::string::npos) << traced;
    EXPECT_NE(traced.find("nothing.so"), std::string::npos) << traced;
}

TEST_F(InstallPhases, ProgramsAndModulesReportTheirFailures) {
    testing_support::TempDir folder;
    WriteArgumentWriter(folder.path());
    WriteFile(folder.file("fail.sh"), "#!/bin/sh\nexit 3\n");
    ::chmod(folder.file("fail.sh").c_str(), 0755);
    std::string error;
    // The command is quoted as one word, so a blank in the temporary folder's path cannot split
    // it.
    EXPECT_TRUE(RunCommandText(QuoteCommandWord(folder.file("mark.sh")) + " 1", folder.path(), error)) << error;
    EXPECT_EQ(ReadFile(folder.file("args.txt")), "1\n");
    // A program that starts but ends with a code other than 0 counts as failed, and the code goes
    // into the message.
    EXPECT_FALSE(RunCommandText(folder.file("fail.sh"), "", error));
    EXPECT_NE(error.find("exit code 3"), std::string::npos) << error;

    // A module that does not load, and one without the entry.
    EXPECT_FALSE(RegisterComServer(folder.file("none.so"), true, error));
    EXPECT_NE(error.find("none.so"), std::string::npos) << error;
    // This library loads, so the failure comes from the lookup of the entry. Passing false asks
    // for unregistering, hence DllUnregisterServer in the message.
    EXPECT_FALSE(RegisterComServer(JoinPath(platform::ProgramFolder(), "libvordplatform.so"), false, error));
    EXPECT_NE(error.find("DllUnregisterServer"), std::string::npos) << error;
}
