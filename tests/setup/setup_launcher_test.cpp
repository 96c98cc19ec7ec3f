#include "setup/TMessageWindow.h"
#include "setup/setup_launcher.h"

#include "platform/message_service.h"
#include "platform/szdd.h"

#include "TestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// The part of the stub shared by all tests: the name of the temporary folder and the message text
// in two languages.
const std::string kStartup = "[STARTUP]\r\nTMPDIR=~bvinst\r\nLANG=ENG\r\nREQUIRED=10\r\nMSGENG=Preparing\r\n"
                             "MSGGER=Vorbereitung\r\n";

}  // namespace

class SetupLauncher : public ::testing::Test {
protected:
    void SetUp() override {
        environment_.Set("LANG", "en_US.UTF-8");
        environment_.Set("FAKE_INSTALLER_RECORD", record_);
        platform::SetMessageAnswerer([this](const std::string&, const std::string& text, unsigned style) {
            Messages.push_back(text);
            // True when neither root still holds the folder, so it means that the cleanup was done
            // before the message came up.
            FolderLeftAtMessage.push_back(!fs::exists(rootA_.file("~bvinst")) && !fs::exists(rootB_.file("~bvinst")));
            return platform::DefaultAnswer(style);
        });
        // The installer as the distribution holds it: compressed under its short name.
        WriteFile(dist_.file("Instal_"), platform::CompressSzdd(ReadFile(VORD_FAKE_INSTALLER), 'l'));
        fs::permissions(dist_.file("Instal_"), fs::perms::owner_all);
        Stub("Instal_=Install\r\n");
    }
    void TearDown() override {
        platform::SetMessageAnswerer(nullptr);
        environment_.Restore();
    }
    // Replaces the whole stub. Each line of files has the name in the distribution on the left and
    // the name in the temporary folder on the right.
    void Stub(const std::string& files) { WriteFile(dist_.file("STUB.INF"), "[Stub]\r\nINF=INSTALL.INF\r\n" + kStartup + "[FILES]\r\n" + files); }
    int Run(const std::vector<std::string>& arguments) {
        return RunSetup(dist_.file("setup"), arguments, {rootA_.path(), rootB_.path()});
    }
    std::string Recorded() const { return fs::exists(record_) ? ReadFile(record_) : std::string(); }

    TempDir dist_, rootA_, rootB_, scratch_;
    // Built from scratch_, which therefore has to be declared before it.
    std::string record_ = scratch_.file("record.txt");
    std::vector<std::string> Messages;
    std::vector<bool> FolderLeftAtMessage;

private:
    testing_support::ScopedEnvironment environment_;
};

TEST_F(SetupLauncher, TakenNamesGiveTheNextDigitAndAllElevenMoveToTheNextRoot) {
    fs::create_directory(rootA_.file("~bvinst"));
    fs::create_symlink(scratch_.path(), rootA_.file("~bvins0"));  // a link is taken too
    std::string folder;
    // ~bvinst and ~bvins0 are taken, so the digit replacing the last letter goes on to 1. The last
    // argument is the room needed in bytes.
    ASSERT_TRUE(CreateTempFolder(rootA_.path(), "~bvinst", folder, 0));
    EXPECT_EQ(folder, rootA_.file("~bvins1"));
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_FALSE(CreateTempFolder(rootA_.path(), "~bvinst", folder, int64_t{1} << 62));  // no room
    EXPECT_FALSE(CreateTempFolder(scratch_.file("missing"), "~bvinst", folder, 0));

    // With 2 to 9 added, the plain name and all ten digits are taken in the first root, eleven in
    // all, and the run has to use the second.
    for (char digit = '2'; digit <= '9'; ++digit) fs::create_directory(rootA_.file(std::string("~bvins") + digit));
    EXPECT_EQ(Run({}), SETUP_DONE);
    EXPECT_NE(Recorded().find("folder=" + rootB_.file("~bvinst") + "\n"), std::string::npos) << Recorded();
    EXPECT_FALSE(fs::exists(rootB_.file("~bvinst")));
    // The folders that were there before are still there: the cleanup removes just the one the
    // launcher made.
    EXPECT_EQ(testing_support::FolderEntries(rootA_.path()).size(), 11u);
}

TEST_F(SetupLauncher, InstallerGetsTheSwitchTheArgumentsAndTheSource) {
    EXPECT_EQ(Run({"a b", "LANG=3", "EXIT=0"}), SETUP_DONE);
    // The launcher adds the distribution's folder, with a closing slash, to the copy of the stub
    // that the installer reads.
    EXPECT_NE(Recorded().find("SOURCE=" + dist_.path() + "/\r\n"), std::string::npos) << Recorded();
    // The switch /s comes first, then the launcher's own arguments unchanged and in order; "a b"
    // stays one argument.
    EXPECT_NE(Recorded().find("\narg=/s\narg=a b\narg=LANG=3\narg=EXIT=0\n"), std::string::npos) << Recorded();
    EXPECT_TRUE(Messages.empty());
    EXPECT_TRUE(testing_support::FolderEntries(rootA_.path()).empty());
}

// The key counts only in capitals, with or without a slash, so lang=3 is passed over. A language
// without a text, such as 25, ends at the English one.
TEST_F(SetupLauncher, LanguageOfTheMessageText) {
    const struct {
        std::vector<std::string> arguments;
        const char* text;
    } cases[] = {
        {{"LANG=3"}, "Vorbereitung"},
        {{"/LANG=3"}, "Vorbereitung"},
        {{"lang=3"}, "Preparing"},
        {{"LANG=25"}, "Preparing"},
        {{}, "Preparing"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SetupMessageText(dist_.file("STUB.INF"), c.arguments), c.text) << ::testing::PrintToString(c.arguments);
    ::setenv("LANG", "de_AT.UTF-8", 1);  // the primary language finds German's row
    EXPECT_EQ(SetupMessageText(dist_.file("STUB.INF"), {}), "Vorbereitung");
}

TEST_F(SetupLauncher, MissingSourceFailsThePreparationAndRemovesTheFolder) {
    // README.TX_ is not in the distribution, so the preparation fails on the second file; the
    // empty record shows that the installer was not started.
    Stub("Instal_=Install\r\nREADME.TX_=README.TXT\r\n");
    EXPECT_EQ(Run({}), SETUP_PREPARATION_FAILED);
    EXPECT_EQ(Messages, std::vector<std::string>{"Unable to prepare temporary folder for installation!"});
    EXPECT_TRUE(testing_support::FolderEntries(rootA_.path()).empty());
    EXPECT_TRUE(Recorded().empty());

    // A target that names another folder is refused the same way.
    Messages.clear();
    Stub("Instal_=../Install\r\n");
    EXPECT_EQ(Run({}), SETUP_PREPARATION_FAILED);
    EXPECT_TRUE(testing_support::FolderEntries(rootA_.path()).empty());
    // This is where ../Install would have landed, seen from the temporary folder.
    EXPECT_FALSE(fs::exists(rootA_.file("Install")));
}

TEST_F(SetupLauncher, FileHeldByAnotherProgramBlocks) {
    WriteFile(dist_.file("plain.txt"), "plain");
    const std::string target = scratch_.file("held.txt");
    WriteFile(target, "old");
    const int held = ::open(target.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    // A lock of this kind belongs to the opened file and not to the process, so the launcher's own
    // opening of the target meets it even within one program.
    ASSERT_EQ(::flock(held, LOCK_SH), 0);
    bool blocking = false;
    // The first source is missing, so the second is used. The held target is still overwritten,
    // and blocking only reports that somebody had it.
    EXPECT_TRUE(ExpandOneFile(dist_.file("missing"), dist_.file("plain.txt"), target, blocking));
    EXPECT_TRUE(blocking);
    EXPECT_EQ(ReadFile(target), "plain");
    ::close(held);
    // Set back by hand, so that the second call is judged by its own result. Here the first source
    // exists and the lock is gone.
    blocking = false;
    EXPECT_TRUE(ExpandOneFile(dist_.file("plain.txt"), dist_.file("missing"), target, blocking));
    EXPECT_FALSE(blocking);
}

TEST_F(SetupLauncher, RestartIsAskedForAfterTheCleanup) {
    EXPECT_EQ(Run({"RESTART=1"}), SETUP_DONE);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages[0].find("restart the computer"), std::string::npos);
    EXPECT_TRUE(FolderLeftAtMessage[0]);
    Messages.clear();
    EXPECT_EQ(Run({"RESTART=0"}), SETUP_DONE);
    EXPECT_TRUE(Messages.empty());
}

TEST_F(SetupLauncher, ExitCodes) {
    // The installer's own code 2 is not passed on; it becomes SETUP_NOT_DONE.
    EXPECT_EQ(Run({"EXIT=2"}), SETUP_NOT_DONE);
    EXPECT_EQ(RunSetup("", {}, {rootA_.path()}), SETUP_NO_MODULE_NAME);
    EXPECT_EQ(Messages.back(), "Cannot obtain module file name!");
    EXPECT_EQ(RunSetup(dist_.file("setup"), {}, {scratch_.file("missing")}), SETUP_NO_DRIVE);
    EXPECT_EQ(Messages.back(), "There is no suitable drive to install to or the user has insufficient rights!");
    // An installer that is no program does not start.
    WriteFile(dist_.file("Install"), "not a program");
    // The file is listed under its full name and is not compressed, so the preparation succeeds
    // and only the start fails.
    Stub("Install=Install\r\n");
    EXPECT_EQ(Run({}), SETUP_CANNOT_RUN);
    EXPECT_EQ(Messages.back(), "Cannot run installation module (13)!");
    EXPECT_TRUE(testing_support::FolderEntries(rootA_.path()).empty());
}

TEST(SetupMessageWindow, SizeFollowsTheTextAndTheScreen) {
    const QSize screen(1200, 800);
    EXPECT_EQ(TMessageWindow::ClientSize(100, 10, screen), QSize(400, 100));   // a third of the screen, an eighth
    EXPECT_EQ(TMessageWindow::ClientSize(400, 30, screen), QSize(500, 150));   // 5/4 of the text, 5 lines
    // Five quarters of 2000 would be 2500, so the width stops at 960. The text then wraps into
    // three lines, and with four more lines of margin the height is 7 * 30 = 210.
    EXPECT_EQ(TMessageWindow::ClientSize(2000, 30, screen), QSize(960, 210));  // 4/5 of the screen, 3 lines
    // The text starts two lines down and has room for every line it wraps into.
    EXPECT_EQ(TMessageWindow::TextRect(QSize(960, 210), 2000, 30), QRect(QPoint(91, 59), QPoint(869, 150)));

    TMessageWindow window(QStringLiteral("Preparing the installation..."));
    // The constructor already shows the window; no call to show is needed.
    EXPECT_EQ(window.windowTitle(), "BV Install");
    EXPECT_TRUE(window.isVisible());
    // Saving the picture does not create its folder.
    fs::create_directories(VORD_GRAB_DIR);
    window.grab().save(QStringLiteral(VORD_GRAB_DIR "/message_window.png"));
}
