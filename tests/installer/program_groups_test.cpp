/*
 * Creates menu groups and launchers through the installer's calls, then reads the resulting
 * .desktop, .menu and .directory files back from disk. CreateProgramGroup chooses the group, and
 * the AddProgramItem calls after it name no group, so they work on the one chosen last and the
 * order of calls matters. The fixture supplies a program file to point at and shell folders below
 * shell_ to write to. Deletion is checked by its return value as well as by what is left on disk.
 */
#include "InstallerFixture.h"

#include "installer/program_groups.h"

#include <QProcess>

#include <sys/stat.h>

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

// desktop-file-validate's verdict: empty when the file passes.
std::string validate(const std::string& path) {
    QProcess validator;
    validator.start("desktop-file-validate", {QString::fromStdString(path)});
    validator.waitForFinished();
    std::string output = validator.readAllStandardOutput().toStdString();
    // The added space makes a failure non-empty even when the tool printed nothing, so a bad exit
    // code alone is enough to fail a comparison with "".
    return validator.exitCode() == 0 && output.find("error") == std::string::npos ? std::string() : output + " ";
}

}  // namespace

class ProgramGroups : public InstallerTest {
protected:
    void SetUp() override {
        InstallerTest::SetUp();
        UseShellFolders();
        // The folder name holds a space, so an Exec line that left the path unquoted would not
        // match.
        Target = prefix_.file("Label Suite/bin/quorra3");
        WriteFile(Target, "program");
    }
    std::string Programs() const { return shell_.file("user/applications"); }
    std::string Target;
};

TEST_F(ProgramGroups, AGroupIsAFolderWithAMenuOfItsOwn) {
    ASSERT_TRUE(CreateProgramGroup("Label Suite", false, true));
    ASSERT_TRUE(AddProgramItem(Target, "", "Notes 1.5", false, 0));
    // A slash cannot stand in a file name, so the launcher becomes In_Out.desktop while its Name
    // keeps "In/Out". The argument text is split with its quotes respected: --print and a b end up
    // as two separately quoted arguments.
    ASSERT_TRUE(AddProgramItem(Target, "--print \"a b\"", "In/Out", false, 0));

    const std::string notes = Programs() + "/Label Suite/Notes 1.5.desktop";
    const std::string inOut = Programs() + "/Label Suite/In_Out.desktop";
    ASSERT_TRUE(fs::is_regular_file(notes));
    ASSERT_TRUE(fs::is_regular_file(inOut));
    std::string entry = ReadFile(notes);
    EXPECT_NE(entry.find("\nName=Notes 1.5\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nExec=\"" + Target + "\"\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nPath=" + prefix_.file("Label Suite/bin") + "\n"), std::string::npos) << entry;
    // No picture lies beside the program here, so the entry takes the general icon name.
    EXPECT_NE(entry.find("\nIcon=brimvale-vordlabel\n"), std::string::npos) << entry;
    EXPECT_NE(ReadFile(inOut).find("\nName=In/Out\nExec=\"" + Target + "\" \"--print\" \"a b\"\n"), std::string::npos)
        << ReadFile(inOut);

    // The space in the group's name turns into an underscore in these two file names, while the
    // folder below applications keeps it.
    const std::string menu = shell_.file("config/menus/applications-merged/brimvale-Label_Suite.menu");
    const std::string directory = shell_.file("user/desktop-directories/brimvale-Label_Suite.directory");
    EXPECT_NE(ReadFile(menu).find("<Directory>brimvale-Label_Suite.directory</Directory>"), std::string::npos);
    EXPECT_NE(ReadFile(directory).find("\nName=Label Suite\n"), std::string::npos);
    // Joining the three verdicts shows the validator's text for whichever file fails.
    EXPECT_EQ(validate(notes) + validate(inOut) + validate(directory), "");

    TProgramGroupList list;
    ASSERT_TRUE(EnumProgramGroups(list));
    int items = 0;
    // The lookup ignores case and hands back the number of launchers through items.
    ASSERT_EQ(FindProgramGroup(list, "LABEL SUITE", false, items), 0);
    EXPECT_EQ(items, 2);
}

TEST_F(ProgramGroups, AnItemOfTheSameNameIsReplaced) {
    WriteFile(prefix_.file("Label Suite/bin/quorra3.png"), "picture");
    ASSERT_TRUE(CreateProgramGroup("Suite", false, true));
    ASSERT_TRUE(AddProgramItem(prefix_.file("old"), "", "Designer", false, 0));
    ASSERT_TRUE(AddProgramItem(Target, "", "Designer", false, 0));
    std::string entry = ReadFile(Programs() + "/Suite/Designer.desktop");
    EXPECT_NE(entry.find(Target), std::string::npos);
    EXPECT_EQ(entry.find(prefix_.file("old")), std::string::npos);
    // A .png with the program's base name in the program's folder takes the place of the general
    // icon.
    EXPECT_NE(entry.find("\nIcon=" + prefix_.file("Label Suite/bin/quorra3.png") + "\n"), std::string::npos);
}

TEST_F(ProgramGroups, TheDesktopInAnyCaseTakesExecutableLaunchers) {
    // The last argument is false, which fails for an ordinary group that does not exist, yet the
    // desktop is accepted.
    ASSERT_TRUE(CreateProgramGroup("desktop", false, false));
    ASSERT_TRUE(AddProgramItem(Target, "", "Label Designer", false, 0));
    const std::string launcher = shell_.file("Desktop/Label Designer.desktop");
    struct stat st {};
    ASSERT_EQ(::stat(launcher.c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    EXPECT_EQ(validate(launcher), "");
    EXPECT_TRUE(DeleteProgramItem("Label Designer", true));
    EXPECT_FALSE(fs::exists(launcher));
    // A second deletion finds no launcher and reports failure.
    EXPECT_FALSE(DeleteProgramItem("Label Designer", true));
}

TEST_F(ProgramGroups, CommonGroupsGoToTheAllUsersMenus) {
    // The first flag selects the all-users folders: launchers and .directory files go below
    // common, the menu file below xdg.
    ASSERT_TRUE(CreateProgramGroup("Suite", true, true));
    ASSERT_TRUE(AddProgramItem(Target, "", "Designer", false, 0));
    EXPECT_TRUE(fs::exists(shell_.file("common/applications/Suite/Designer.desktop")));
    EXPECT_TRUE(fs::exists(shell_.file("xdg/menus/applications-merged/brimvale-Suite.menu")));
    EXPECT_TRUE(fs::exists(shell_.file("common/desktop-directories/brimvale-Suite.directory")));
}

TEST_F(ProgramGroups, AGroupGoesOnlyWhenEmpty) {
    ASSERT_TRUE(CreateProgramGroup("Suite", false, true));
    ASSERT_TRUE(AddProgramItem(Target, "", "Designer", false, 0));
    // With the last argument true, a group that still holds an item stays and the call succeeds;
    // with false the same situation is reported as a failure.
    EXPECT_TRUE(DeleteProgramGroup("Suite", false, true));
    EXPECT_TRUE(fs::exists(Programs() + "/Suite/Designer.desktop"));
    EXPECT_FALSE(DeleteProgramGroup("Suite", false, false));

    EXPECT_TRUE(DeleteProgramItem("Designer", false));
    EXPECT_TRUE(DeleteProgramGroup("Suite", false, true));
    EXPECT_FALSE(fs::exists(Programs() + "/Suite"));
    EXPECT_FALSE(fs::exists(shell_.file("config/menus/applications-merged/brimvale-Suite.menu")));
    EXPECT_FALSE(fs::exists(shell_.file("user/desktop-directories/brimvale-Suite.directory")));
    EXPECT_FALSE(CreateProgramGroup("Suite", false, false));
    // Names that are empty or stand for a folder itself or its parent are refused even when
    // creation is allowed.
    for (const char* name : {"..", ".", ""}) EXPECT_FALSE(CreateProgramGroup(name, false, true)) << name;
}
