/*
 * Checks the services that the rest of setup builds on: the state at start, switches, logs, file
 * versions, registry text, disk costs, messages and the release of the install tree. Several tests
 * set fields of the object that Engine() returns and then call free functions that work on the
 * same state, so the order of these steps matters. The ELF test needs none of that state and runs
 * without the fixture.
 */
#include "InstallerFixture.h"

#include "installer/MyMessage.h"
#include "installer/file_version.h"
#include "installer/install_paths.h"
#include "installer/system_info.h"

#include "platform/paths.h"
#include "platform/version_record.h"

#include <QLibraryInfo>
#include <QtGlobal>

#include <cstring>

using testing_support::ReadFile;
using testing_support::WriteFile;

using InstallEngine = InstallerTest;

TEST_F(InstallEngine, DefaultsAtEachStart) {
    TInstallEngine& e = Engine();
    e.SetupMode = SETUPMODE_REMOVEALL;
    e.RestartNeeded = true;
    e.Parameters = {"/l"};
    InitInstallEngine();
    EXPECT_EQ(GetSetupMode(), SETUPMODE_FIRST);
    EXPECT_EQ(GetSetupPhase(), 6);
    EXPECT_EQ(GetCurrentPage(), -1);
    EXPECT_FALSE(IsRestartNeeded());
    EXPECT_EQ(GetStubFileName(), "STUB.INF");
    EXPECT_EQ(e.MainSection, "MAIN");
    EXPECT_EQ(e.SetupFolderName, "SETUP");
    EXPECT_TRUE(e.CannotManageServices);
    EXPECT_TRUE(e.FirstInstallation);
    EXPECT_EQ(e.FileDefaults.OverWrite, OVERWRITE_ASK);
    EXPECT_EQ(e.FileDefaults.Platforms, PLATFORMS_DEFAULT);
    EXPECT_EQ(e.Parameters, std::vector<std::string>{"/l"});  // the command line stays
    // This system answers as Windows NT 5.0 with service pack 3.
    EXPECT_EQ(e.Platform, PLATFORM_WINNT);
    // The major version stands in the high byte and the minor in the low one, so 5.0 gives 0x0500.
    EXPECT_EQ(e.VersionWord, 0x0500);
    EXPECT_EQ(e.ServicePack, 3);
    EXPECT_TRUE(e.NewShell);
}

TEST_F(InstallEngine, Switches) {
    Engine().Parameters = {"/s", "-LANG=3", "/workstation", "/c", "x"};
    struct Case {
        const char* name;
        int found;
    };
    // A switch is a prefix: "-LANG=3" also starts with "-L".
    const Case cases[] = {{"lang", 2}, {"workstat", 3}, {"c", 4}, {"l", 2}, {"s", 1}, {"f", -1}};
    // The result is a position counted from 1, or -1 when nothing matches. Asking for workstat
    // finds /workstation at 3, and both / and - introduce a switch.
    for (const Case& c : cases) EXPECT_EQ(FindSwitch(c.name), c.found) << c.name;
    EXPECT_EQ(FindParam("x"), 5);
    EXPECT_EQ(FindParam("X"), -1);  // parameters are compared as written
    Engine().Parameters = {"-Lang=3"};
    EXPECT_EQ(FindSwitch("lang"), -1);  // neither all lower nor all upper case
}

TEST_F(InstallEngine, RestartLogGainsABlockEachRun) {
    std::string log = setup_.file("RESTART.LOG");
    EXPECT_TRUE(WriteRestartLog(log));  // without switch l nothing is written
    EXPECT_FALSE(std::filesystem::exists(log));

    Engine().RestartLogWanted = true;
    // A reason given together with false is dropped, so the block written next still says that no
    // restart is needed.
    SetRestartNeeded(false, "not kept");
    ASSERT_TRUE(WriteRestartLog(log));
    std::string once = ReadFile(log);
    EXPECT_EQ(once.rfind("\r\nSetup run at ", 0), 0u);
    EXPECT_TRUE(once.ends_with("\r\n  NO NEED FOR RESTART\r\n")) << once;
    ASSERT_TRUE(WriteRestartLog(log));
    std::string twice = ReadFile(log);
    // The second run must append: what the first one wrote stays unchanged in front.
    EXPECT_EQ(twice.substr(0, once.size()), once);
    EXPECT_TRUE(twice.substr(once.size()).ends_with("\r\n  NO NEED FOR RESTART\r\n"));

    SetRestartNeeded(true, "MoveFile a to b");
    LogRestartLine("second reason");
    EXPECT_TRUE(IsRestartNeeded());
    ASSERT_TRUE(WriteRestartLog(log));
    EXPECT_TRUE(ReadFile(log).ends_with("\r\n  MoveFile a to b\r\n  second reason\r\n"));

    EXPECT_FALSE(WriteRestartLog(setup_.file("missing/folder/RESTART.LOG")));
}

TEST_F(InstallEngine, CopyListLogIsSorted) {
    std::string log = setup_.file("COPYLIST.LOG");
    Engine().CopyListWanted = true;
    ASSERT_TRUE(WriteCopyListLog(log));
    EXPECT_TRUE(ReadFile(log).ends_with("\r\n  NO FILES COPIED\r\n"));
    Engine().CopyListLines = {"/b: copy: NO, x", "/A: copy: YES, y", "/b: copy: NO, x"};
    ASSERT_TRUE(WriteCopyListLog(log));
    // Sorting puts /A before /b and keeps both copies of the repeated line.
    EXPECT_TRUE(ReadFile(log).ends_with("\r\n  /A: copy: YES, y\r\n  /b: copy: NO, x\r\n  /b: copy: NO, x\r\n"));
}

TEST_F(InstallEngine, FileVersions) {
    WriteFile(setup_.file("notes.txt"), "plain text");
    TFileVersionInfo info;
    ASSERT_TRUE(ReadFileVersion(setup_.path(), "notes.txt", true, false, info));
    EXPECT_EQ(info.Size, 10);
    EXPECT_GT(info.Time, 0);
    // Having no version is not a failure: the call succeeds, and size and time are filled in.
    EXPECT_EQ(info.Version, "");
    EXPECT_EQ(info.LanguageNames, "");
    EXPECT_FALSE(ReadFileVersion(setup_.path(), "missing", false, false, info));
    EXPECT_FALSE(ReadFileVersion("/", "tmp", false, false, info));  // a folder is no file

    // A library of the suite carries the project's version.
    std::string program = platform::ProgramFolder();
    ASSERT_TRUE(ReadFileVersion(program, "libvordplatform.so", true, false, info));
    // Versions are filled up with zeros to four parts, so the project's gains two here and Qt's
    // three-part version gains one below. With the fourth argument true, the project's version
    // comes back without them.
    EXPECT_EQ(info.Version, std::string(VORD_PROJECT_VERSION) + ".0.0");
    EXPECT_EQ(info.LanguageNames, "English (United States)");
    ASSERT_TRUE(ReadFileVersion(program, "libvordplatform.so", false, true, info));
    EXPECT_EQ(info.Version, VORD_PROJECT_VERSION);

    // Another library takes its version from the name its links resolve to.
    std::string qtLibraries = QLibraryInfo::path(QLibraryInfo::LibrariesPath).toStdString();
    ASSERT_TRUE(ReadFileVersion(qtLibraries, "libQt6Core.so.6", false, false, info));
    EXPECT_EQ(info.Version, std::string(qVersion()) + ".0");
}

TEST(ElfSections, RefuseWhatLiesOutsideTheImage) {
    // A 64-bit header whose section table lies past the end, then one that is cut short.
    std::string image(64, '\0');
    // These six bytes are the ELF magic, then 2 for 64-bit and 1 for little-endian. The literal is
    // split because E is a hex digit and would otherwise be read as part of the \x7f escape.
    std::memcpy(image.data(), "\x7f" "ELF\x02\x01", 6);
    uint64_t offset = 1u << 20;
    std::memcpy(image.data() + 0x28, &offset, 8);
    uint16_t entry = 64, count = 3;
    std::memcpy(image.data() + 0x3A, &entry, 2);
    // Three entries of 64 bytes make a plausible table, so the refusal has to come from its
    // position, 1048576 in an image of 64 bytes.
    std::memcpy(image.data() + 0x3C, &count, 2);
    EXPECT_FALSE(FindElfSection(image, VERSION_RECORD_SECTION));
    // Cut to 40 bytes, the image ends exactly where the field for the table's offset, at 0x28,
    // would begin.
    EXPECT_FALSE(FindElfSection(image.substr(0, 40), VERSION_RECORD_SECTION));
    EXPECT_FALSE(FindElfSection("not an image", VERSION_RECORD_SECTION));
    EXPECT_TRUE(IsElfImage(image));

    std::string library = ReadFile(JoinPath(platform::ProgramFolder(), "libvordplatform.so"));
    auto section = FindElfSection(library, VERSION_RECORD_SECTION);
    ASSERT_TRUE(section);
    EXPECT_EQ(section->size(), sizeof(TVersionRecord));
}

TEST_F(InstallEngine, RegistryStrings) {
    SetMachineValue("SOFTWARE\\Brimvale\\Label", "DESTINATION", "/opt/label");
    SetMachineValue("SOFTWARE\\Brimvale\\Label", "Empty", "");
    std::string text;
    EXPECT_TRUE(ReadRegistryString("HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Label", "DESTINATION", text));
    EXPECT_EQ(text, "/opt/label");
    // Doubled or trailing backslashes and the case of key and value names do not matter, but the
    // root must be spelled out: HKLM is refused below.
    EXPECT_TRUE(ReadRegistryString("HKEY_LOCAL_MACHINE\\\\software\\brimvale\\label\\", "destination", text));
    EXPECT_FALSE(ReadRegistryString("HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Label", "Empty", text));
    EXPECT_FALSE(ReadRegistryString("HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Label", "Missing", text));
    EXPECT_FALSE(ReadRegistryString("HKEY_LOCAL_MACHINE\\SOFTWARE\\Nothing", "DESTINATION", text));
    EXPECT_FALSE(ReadRegistryString("HKLM\\SOFTWARE\\Brimvale\\Label", "DESTINATION", text));
    EXPECT_EQ(text, "");

    HKEY key = 0;
    ASSERT_EQ(platform::CreateMachineKeyForSetup("SOFTWARE\\Brimvale\\Label", &key), ERROR_SUCCESS);
    uint32_t number = 5;
    RegSetValueEx(key, "Count", 0, REG_DWORD, reinterpret_cast<const uint8_t*>(&number), sizeof number);
    RegCloseKey(key);
    EXPECT_FALSE(ReadRegistryString("HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Label", "Count", text));
}

TEST_F(InstallEngine, DrivesChargedOnce) {
    AddCopyCost(false, "/", 10);  // no list yet: nothing happens
    EXPECT_EQ(GetCopyCosts(), nullptr);
    ResetCopyCosts();
    AddCopyCost(false, "/", 10);
    AddCopyCost(false, "/", 5);
    // This path does not exist, yet its cost is still charged, to the drive that holds the setup
    // folder.
    AddCopyCost(false, setup_.file("not/there"), 7);
    const std::vector<TCopyCost>* costs = GetCopyCosts();
    ASSERT_NE(costs, nullptr);
    std::string tempDrive = DriveOfPath(setup_.path());
    ASSERT_EQ(costs->size(), tempDrive == "/" ? 1u : 2u);
    EXPECT_EQ(costs->front().Root, "/");
    // With the setup folder on / there is one entry of 10 + 5 + 7 = 22 KB. On another drive its 7
    // KB form a second entry and / keeps 15.
    EXPECT_EQ(costs->front().NeededKB, tempDrive == "/" ? 22 : 15);
    EXPECT_GT(costs->front().FreeKB, 0);
    FreeCopyCosts();
    EXPECT_EQ(GetCopyCosts(), nullptr);
}

TEST_F(InstallEngine, MessagesAreFormatted) {
    ShowError("Path \"%s\" is write-protected, too long or not a valid path.", {std::string("/a*b")});
    EXPECT_EQ(Messages.back(), "Path \"/a*b\" is write-protected, too long or not a valid path.");
    // The width 9 pads 42 on the left with seven blanks, the minus sign pads C on the right to
    // five characters, and %% gives one percent sign.
    EXPECT_EQ(FormatMessageText("    needed: %9d KB, %-5s|%%", {int64_t(42), std::string("C")}),
              "    needed:        42 KB, C    |%");
    // Arguments are checked against the format: too few of them, or text for a %d, throw instead
    // of yielding a damaged message.
    EXPECT_THROW(FormatMessageText("%s and %s", {std::string("one")}), EFormatError);
    EXPECT_THROW(FormatMessageText("%d", {std::string("one")}), EFormatError);
    Answer = MyMessage::mrNo;
    EXPECT_EQ(AskQuestion("Go on?"), MyMessage::mrNo);
}

TEST_F(InstallEngine, FreeingTheTree) {
    CopyProduct();
    ASSERT_TRUE(Load());
    Engine().RunAtEnd = "x";
    // With false the tree, the script and RunAtEnd go, while the language codes and the script's
    // name stay. With true those go too, and that second call must cope with a tree already freed.
    FreeInstallTree(false);
    EXPECT_EQ(GetInstallTree(), nullptr);
    EXPECT_EQ(GetScriptIni(), nullptr);
    EXPECT_EQ(Engine().RunAtEnd, "");
    EXPECT_EQ(Engine().LanguageCodes.size(), 2u);
    EXPECT_EQ(GetScriptFileName(), "INSTALL.INF");
    FreeInstallTree(true);
    EXPECT_TRUE(Engine().LanguageCodes.empty());
    EXPECT_EQ(GetScriptFileName(), "");
}
