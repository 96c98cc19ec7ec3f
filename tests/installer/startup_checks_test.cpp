/*
 * Loads small installer scripts and runs the checks made before copying begins. One group of tests
 * plants registry keys and old logs and asks LocateInstalledApplication which installation it
 * finds; the other has RunSystemChecks judge file versions and running programs. Answers to
 * message boxes and to the system-update form are set beforehand, and what was shown is counted
 * afterwards. Results land in the shared Engine() state, so a test that runs several scripts must
 * load each one afresh and clear what the last one recorded.
 */
#include "InstallerFixture.h"

#include "installer/MyMessage.h"
#include "installer/install_log.h"
#include "installer/install_paths.h"
#include "installer/startup_checks.h"

#include <QProcess>

namespace fs = std::filesystem;
using testing_support::WriteFile;

class StartupChecks : public InstallerTest {
protected:
    void SetUp() override {
        InstallerTest::SetUp();
        ResetInstallLog();
    }
    void TearDown() override {
        // The form a test sets captures that test's local variables, so it must not stay in place
        // for the next test.
        SetSystemUpdateForm(nullptr);
        ResetInstallLog();
        InstallerTest::TearDown();
    }

    // A script whose main section has these actions.
    void Script(const std::vector<std::string>& actions) {
        // The engine is initialised for each script, so one test can load several in turn.
        InitInstallEngine();
        std::string text = "[SETUP]\nINSTVER=3.0\nAPPVER=3.0.1\n[MAIN]\nDESTPATH=" + prefix_.file("suite") +
                           "\nNOACTIONS=" + std::to_string(actions.size()) + "\n";
        // Actions are numbered from 1, and NOACTIONS above gives their count: two actions become
        // ACTION1 and ACTION2.
        for (size_t i = 0; i < actions.size(); ++i) text += "ACTION" + std::to_string(i + 1) + "=" + actions[i] + "\n";
        WriteSetupFile("STUB.INF", "[Stub]\r\nSOURCE=" + setup_.path() + "\r\nINF=INSTALL.INF\r\n");
        WriteSetupFile("INSTALL.INF", text);
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(Load());
    }
    // An installation in `folder` known under the machine key, with its INSTALL.LOG.
    void Installation(const std::string& key, const std::string& folder, const std::string& instVer) {
        SetMachineValue(key, "DESTINATION", folder);
        // An empty instVer leaves the value out altogether, which stands for an installation that
        // never recorded its version.
        if (!instVer.empty()) SetMachineValue(key, "INSTVER", instVer);
        WriteFile(JoinPath(folder, "SETUP/INSTALL.LOG"), "[Groups]\r\nSETUP\r\n[Application]\r\nSETUP\r\n");
    }
    // Fills InstVer and AppVer as well as telling whether an installation was found.
    bool Locate() { return LocateInstalledApplication(InstVer, AppVer); }

    std::string InstVer, AppVer;
};

TEST_F(StartupChecks, FirstInstallFindsTheInstallationItsKeyNames) {
    const std::string key = "SOFTWARE\\Brimvale\\Label";
    Script({"FIRSTINSTALL [HKEY_LOCAL_MACHINE\\" + key + "]"});

    // A key without DESTINATION is no installation.
    SetMachineValue(key, "APPVER", "2.0");
    EXPECT_FALSE(Locate());
    EXPECT_TRUE(Engine().FirstInstallation);
    // With nothing found, the version reported is the script's own INSTVER.
    EXPECT_EQ(InstVer, "3.0");

    // With DESTINATION but no INSTVER the installed INSTVER is empty, unlike the script's.
    Installation(key, prefix_.file("old"), "");
    EXPECT_TRUE(Locate());
    EXPECT_FALSE(Engine().FirstInstallation);
    EXPECT_EQ(InstVer, "");
    // APPVER comes from the key, as written above, and not from the script's 3.0.1.
    EXPECT_EQ(AppVer, "2.0");
    EXPECT_EQ(Engine().FoundLogPath, prefix_.file("old/SETUP/INSTALL.LOG"));
    // The destination moves from the script's DESTPATH to the folder of the installation found.
    EXPECT_EQ(GetDestinationDir(), prefix_.file("old"));
}

// One or two parameters are what the action takes; three to five still find the
// installation by the first, after a warning; more find nothing.
TEST_F(StartupChecks, FirstInstallWarnsOfAnUnknownNumberOfParameters) {
    const std::string key = "SOFTWARE\\Brimvale\\Label";
    Installation(key, prefix_.file("old"), "2.0");
    const std::string first = "FIRSTINSTALL [HKEY_LOCAL_MACHINE\\" + key + "]";
    struct Case {
        std::string extra;
        bool found;
        size_t warned;
    };
    // Each extra text follows the key's own parameter, so "[SETUP][x]" makes three, "[a][b][c][d]"
    // makes five and the last row makes six, which finds nothing and gives no warning either.
    const Case cases[] = {{"", true, 0},
                          {"[SETUP]", true, 0},
                          {"[SETUP][x]", true, 1},
                          {"[a][b][c][d]", true, 1},
                          {"[a][b][c][d][e]", false, 0}};
    for (const Case& c : cases) {
        Script({first + c.extra});
        Messages.clear();
        // Answering No does not undo the finding: the rows with a warning still expect found to be
        // true.
        Answer = MyMessage::mrNo;
        EXPECT_EQ(Locate(), c.found) << c.extra;
        ASSERT_EQ(Messages.size(), c.warned) << c.extra;
        if (c.warned) {
            EXPECT_EQ(Messages[0], "WARNING: ExecReg - unknown number of parameters");
        }
    }
}

TEST_F(StartupChecks, ForceUninstallTriesTheNewestOtherKeyFirst) {
    // FORCEUNINSTALL names the parent key, and the keys below it are the candidates.
    Script({"FIRSTINSTALL [HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Label]",
            "FORCEUNINSTALL [HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale]"});
    SetMachineValue("SOFTWARE\\Brimvale\\V1", "DESTINATION", prefix_.file("v1"));
    SetMachineValue("SOFTWARE\\Brimvale\\V2", "APPVER", "2.0");  // no installation
    // Written in another case than in the script, to show that the product's own key is recognised
    // whatever its case.
    SetMachineValue("SOFTWARE\\Brimvale\\LABEL", "INSTVER", "9");  // the product's own key, skipped
    WriteFile(prefix_.file("v1/SETUP/INSTALL.LOG"), "[Groups]\r\nSETUP\r\n");

    EXPECT_TRUE(Locate());
    EXPECT_TRUE(Engine().FoundByForceUninstall);
    // V2 has no DESTINATION, so it neither wins nor counts as waiting, and V1 is the last one
    // left.
    EXPECT_FALSE(Engine().MoreOldInstallations);
    EXPECT_EQ(Engine().FoundDestination, prefix_.file("v1"));

    // With V2 an installation as well, V2 is found and V1 still waits.
    InitInstallEngine();
    Script({"FIRSTINSTALL [HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Label]",
            "FORCEUNINSTALL [HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale]"});
    Installation("SOFTWARE\\Brimvale\\V2", prefix_.file("v2"), "2.0");
    EXPECT_TRUE(Locate());
    EXPECT_EQ(Engine().FoundDestination, prefix_.file("v2"));
    EXPECT_EQ(InstVer, "2.0");
    EXPECT_TRUE(Engine().MoreOldInstallations);
}

TEST_F(StartupChecks, RightsAndUserDefaults) {
    EXPECT_TRUE(HasAdminRights());
    HKEY left = 0;
    // No product key is left behind once the rights have been checked.
    EXPECT_NE(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Brimvale", 0, KEY_READ, &left), ERROR_SUCCESS);
    EXPECT_EQ(ServiceState("ServiceVordWatch"), 0);

    SetMachineValue("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", "RegisteredOwner", "Ada");
    SetMachineValue("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", "RegisteredOrganization", "Brimvale");
    // While a set-up continues after a removal, the names stay empty on a call with false; a call
    // with true reads them from the registry all the same.
    Engine().ContinuingAfterRemoval = true;
    GetDefaultUserInfo(false);
    EXPECT_EQ(Engine().DefaultUserName, "");
    GetDefaultUserInfo(true);
    EXPECT_EQ(Engine().DefaultUserName, "Ada");
    EXPECT_EQ(Engine().DefaultCompany, "Brimvale");
}

TEST_F(StartupChecks, VersionCheck) {
    // Only root may update the system's files.
    if (!CanManageServices()) GTEST_SKIP() << "runs as root only";
    // A file without a version counts as older than 1.0, yet it satisfies a demand for 0.0.
    WriteFile(setup_.file("lib/libold.so"), "no version record");
    const std::string file = "[FILE][" + setup_.file("lib") + "]";
    struct Case {
        std::string params;
        int answer;  // of the system-update form; 0: not shown
        bool passes;
        bool restart;
    };
    // Counting FILE as the first parameter, six are the least accepted. The sixth may be WARNING,
    // the seventh names an update program, the eighth asks for a restart, the ninth excludes a
    // platform and the tenth forces the question even for a missing file.
    const Case cases[] = {
        {file + "[libold.so][1.0][]", 0, false, false},             // five parameters
        {file + "[missing.so][1.0][][]", 0, true, false},           // a missing file needs nothing
        {file + "[missing.so][1.0][][][][][][1]", MyMessage::mrCancel, false, false},  // unless forced
        {file + "[libold.so][0.0][][]", 0, true, false},            // new enough
        {file + "[libold.so][1.0][][]", MyMessage::mrCancel, false, false},
        {file + "[libold.so][1.0][][][UPDATE.EXE][RESTART]", MyMessage::mrOk, true, true},
        {file + "[libold.so][1.0][][WARNING]", MyMessage::mrYes, true, false},
        {file + "[libold.so][1.0][][][][][WINNT,1]", 0, true, false},  // excluded on this platform
        {"[REGISTRY][x][y][1.0][][]", 0, false, false},
    };
    for (const Case& c : cases) {
        Script({"VERSIONCHECK " + c.params});
        // Cleared before the checks run, so that the restart asked for in one row cannot show up
        // in the next.
        Engine().RestartNeeded = false;
        std::vector<TSystemUpdateRequest> shown;
        // Replaced in each round, because it refers to this round's row and its list of requests.
        SetSystemUpdateForm([&](const TSystemUpdateRequest& request) {
            shown.push_back(request);
            return c.answer;
        });
        EXPECT_EQ(RunSystemChecks(), c.passes) << c.params;
        // The answer doubles as the expectation: any answer but 0 means that the form is shown
        // exactly once.
        EXPECT_EQ(shown.size(), c.answer ? 1u : 0u) << c.params;
        EXPECT_EQ(IsRestartNeeded(), c.restart) << c.params;
        if (shown.empty()) continue;
        EXPECT_EQ(shown[0].FilePath, JoinPath(setup_.file("lib"), c.params.find("missing") != std::string::npos
                                                                     ? "missing.so" : "libold.so"));
        EXPECT_NE(shown[0].Message.find("is too old"), std::string::npos) << shown[0].Message;
        if (c.restart) {
            // The update program is given by its bare name and looked up in the set-up folder.
            EXPECT_EQ(shown[0].UpdateProgram, JoinPath(setup_.path(), "UPDATE.EXE"));
        }
    }
}

// A user who may not update the system's files is told so, and the set-up stops there.
TEST_F(StartupChecks, VersionCheckRefusesAnUpdateToAUserWithoutTheRight) {
    WriteFile(setup_.file("lib/libold.so"), "no version record");
    // Other users need to read and enter the set-up folder, or the checks run without privileges
    // could not reach the files in it.
    fs::permissions(setup_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    Script({"VERSIONCHECK [FILE][" + setup_.file("lib") + "][libold.so][1.0][][]"});
    int shown = 0;
    // Counts its calls; the refusal has to come before the form is shown at all.
    SetSystemUpdateForm([&](const TSystemUpdateRequest&) { return ++shown, MyMessage::mrYes; });
    Messages.clear();
    // The checks are folded into one number, 0 when the set-up stopped, the message was shown once
    // and the form stayed away.
    EXPECT_EQ(testing_support::RunWithoutPrivileges([&] {
                  const bool passed = RunSystemChecks();
                  const bool told =
                      Messages.size() == 1 && Messages[0] == "Current user must have administrator privileges!";
                  return !passed && told && shown == 0 ? 0 : 1;
              }),
              0);
}

TEST_F(StartupChecks, ModuleCheckAsksAboutARunningProgram) {
    // Programs whose executables' names begin with "quorra3": one started from the
    // destination folder, one from elsewhere, which blocks nothing of this installation.
    const std::string program = prefix_.file("suite/bin/quorra3-test");
    const std::string elsewhere = prefix_.file("other/quorra3");
    fs::create_directories(prefix_.file("suite/bin"));
    fs::create_directories(prefix_.file("other"));
    // Copies of sleep give real processes whose executables have the wanted names and folders.
    fs::copy_file("/bin/sleep", program);
    fs::copy_file("/bin/sleep", elsewhere);
    QProcess running, other;
    other.start(QString::fromStdString(elsewhere), {"30"});
    ASSERT_TRUE(other.waitForStarted());
    Script({"MODULECHECK [quorra3]"});
    Messages.clear();
    // Abort would fail the check if a question came up, so a pass with no messages shows that the
    // program elsewhere was ignored.
    Answer = MyMessage::mrAbort;
    EXPECT_TRUE(RunSystemChecks());
    EXPECT_TRUE(Messages.empty());

    // Started only now, so that the check above saw nothing but the program outside the
    // destination.
    running.start(QString::fromStdString(program), {"30"});
    ASSERT_TRUE(running.waitForStarted());

    struct Case {
        std::string params;
        int answer;
        bool passes;
        size_t asked;
    };
    // Ignore lets the set-up go on and Abort stops it, each after one question. In the last row
    // the second parameter names a program that is not running, so nothing is asked although
    // quorra3 runs.
    const Case cases[] = {
        {"[quorra3]", MyMessage::mrIgnore, true, 1},
        {"[quorra3]", MyMessage::mrAbort, false, 1},
        {"[quorra3; VordDDE]", MyMessage::mrAbort, true, 0},  // no conversation to offer: not asked
        {"[Quorra3][nothing-runs-by-this-name]", MyMessage::mrAbort, true, 0},
    };
    for (const Case& c : cases) {
        Script({"MODULECHECK " + c.params});
        Messages.clear();
        Answer = c.answer;
        EXPECT_EQ(RunSystemChecks(), c.passes) << c.params;
        ASSERT_EQ(Messages.size(), c.asked) << c.params;
        if (c.asked) {
            EXPECT_NE(Messages[0].find("quorra3 is currently running"), std::string::npos) << Messages[0];
        }
    }
    for (QProcess* process : {&running, &other}) {
        // The copies would sleep for 30 seconds; they are ended and waited for here, before their
        // QProcess objects go away.
        process->kill();
        process->waitForFinished();
    }
}
