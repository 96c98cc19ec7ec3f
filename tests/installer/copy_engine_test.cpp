/*
 * Runs the installer's copy phase on small made-up distributions and on the real install set, then
 * checks the files on disk, the codes given to the callback, the install log and the dialogs. A
 * test writes script and source files, calls Prepare to load and size them, then Copy, which keeps
 * the callback's calls. Prepare also settles which files need copying in view of what already lies
 * at the destination. The install log and the restart list are global, so the fixture clears them
 * around each test and most repeated passes reset the log. The last test works the restart list
 * without the fixture.
 */
#include "InstallerFixture.h"

#include "installer/MyMessage.h"
#include "installer/TFormError.h"
#include "installer/TFormMismatch.h"
#include "installer/TScriptIni.h"
#include "installer/copy_engine.h"
#include "installer/file_version.h"
#include "installer/install_log.h"
#include "installer/install_paths.h"
#include "installer/modal_gate.h"
#include "installer/restart_list.h"

#include "platform/paths.h"
#include "platform/szdd.h"
#include "platform/version_record.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// One call of the progress callback. Codes from zero up are progress towards the total; source,
// destination and phase events have negative codes, and the text can name the file concerned.
struct Call {
    int64_t code;
    std::string text;
};

// The mask can only be read by setting it, so it is zero for a moment and then put back. No other
// thread should create files meanwhile.
mode_t currentUmask() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// A copy of a library of the suite whose version record says 2.0.0.0.
std::string olderLibrary() {
    std::string image = ReadFile(JoinPath(platform::ProgramFolder(), "libvordplatform.so"));
    // The section is a view into image, so the distance between the two data pointers is its
    // offset in the file. It must be taken before anything makes the string reallocate.
    auto section = FindElfSection(image, VERSION_RECORD_SECTION);
    size_t at = static_cast<size_t>(section->data() - image.data()) + offsetof(TVersionRecord, FileVersionMS);
    // The major number sits in the upper 16 bits, so 2 << 16 reads as 2.0. Only this field is
    // overwritten; size and type stay those of the real library, which leaves the version as the
    // difference.
    uint32_t older = 2u << 16;
    std::memcpy(image.data() + at, &older, sizeof older);
    return image;
}

}  // namespace

class CopyEngine : public InstallerTest {
protected:
    void SetUp() override {
        InstallerTest::SetUp();
        // Log and restart list outlive a test, and entries left by an earlier one would show up in
        // the checks here.
        ResetInstallLog();
        ClearRestartList();
    }
    void TearDown() override {
        // Goes first, because the driver may hold references to this fixture and to locals of a
        // test that has already ended.
        SetDialogDriver(nullptr);
        ResetInstallLog();
        ClearRestartList();
        InstallerTest::TearDown();
    }

    // The set-up folder of the real install set, its stub pointing at the set.
    void UseInstallSet() {
        for (const char* name : {"INSTALL.INF", "STUB.INF", "README.txt", "LIESMICH.txt"})
            fs::copy_file(JoinPath(VORD_INSTALLSET_DIR, name), setup_.file(name), fs::copy_options::overwrite_existing);
        // Written after the copying, as it replaces the set's own STUB.INF, whose source is not
        // this folder.
        WriteSetupFile("STUB.INF", std::string("[Stub]\r\nSOURCE=") + VORD_INSTALLSET_DIR + "\r\nINF=INSTALL.INF\r\n");
    }

    // A small distribution in `source_`: one item whose file lines are given, its files as listed.
    void UseSmallSet(const std::string& lines, int disks = 1, const std::string& defaults = "") {
        // The caller's lines become section [L] and must bring their own NOFILES. Counted from 1,
        // field 1 of a file line is the name, field 10 takes VITAL or SHARED, 12 a rule such as
        // ALWAYS, 13 the backup flag, 15 the disk and 20 the language.
        WriteSetupFile("STUB.INF", "[Stub]\r\nSOURCE=" + source_.path() + "\r\nINF=INSTALL.INF\r\n");
        WriteSetupFile("INSTALL.INF", "[SETUP]\nMAXDISK=" + std::to_string(disks) + "\n[Default settings]\n" +
                                          defaults + "\n[MAIN]\nDESTPATH=" + Destination() +
                                          "\nNOITEMS=1\nITEM1=APP\n[APP]\nSOURCEPATH=APP\nNOFILES=1\nFILES1=L\n[L]\n" +
                                          lines);
    }
    // APP matches SOURCEPATH in the small set. By default the data is packed and the name changed
    // to match, so two.txt is stored as two.tx_.
    void PutSource(const std::string& name, const std::string& data, bool compressed = true) {
        WriteFile(source_.file("APP/" + (compressed ? CompressedName(name, true) : name)),
                  compressed ? platform::CompressSzdd(data) : data);
    }

    // The same folder as DESTPATH of the small set. The real install set goes to brimvale under
    // the prefix instead.
    std::string Destination() const { return prefix_.file("suite"); }

    // Loads the script with every item selected and the sizes computed.
    void Prepare(bool fullScan = true) {
        // A failed assertion leaves only this helper, and the calling test still goes on. The
        // install type comes before the sizes, which depend on the items selected.
        ASSERT_TRUE(Load());
        SetInstallType(INSTALLTYPE_FULL);
        RecalcItemSizes(GetInstallTree(), fullScan);
    }

    // Runs one pass and keeps its callback calls alone; Dialogs, SkipEnabled and Messages go on
    // growing, so a test with several passes clears those it counts. A StopAt of 0 lets the pass
    // run through.
    bool Copy() {
        Calls.clear();
        return RunCopy([this](int64_t total, int64_t code, const std::string& text) {
            Total = total;
            Calls.push_back({code, text});
            return !(StopAt && code == StopAt);
        });
    }
    std::vector<int64_t> Codes() const {
        std::vector<int64_t> codes;
        for (const Call& c : Calls) codes.push_back(c.code);
        return codes;
    }

    // Answers every dialog by the object name of one of its buttons, and keeps its reasons.
    void AnswerDialogs(const char* button) {
        // The driver keeps the pointer, not the text, so the name must outlive it, as a literal
        // does. A later call replaces the driver.
        SetDialogDriver([this, button](QDialog& dialog) {
            // Text, picture and Skip state are taken before the click, which closes the dialog.
            Dialogs.push_back(dialog.windowTitle().toStdString() + ": " +
                              dialog.findChild<QPlainTextEdit*>("MemoList")->toPlainText().toStdString());
            SaveGrab(dialog, std::string("copy-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                 "-" + std::to_string(++Grabs));
            if (auto* skip = dialog.findChild<QPushButton*>("ButtonSkip")) SkipEnabled.push_back(skip->isEnabled());
            dialog.findChild<QPushButton*>(button)->click();
        });
    }

    // Counts every dialog of the test, so that a later case keeps an earlier case's grab.
    int Grabs = 0;
    TempDir source_;
    std::vector<Call> Calls;
    std::vector<std::string> Dialogs;
    std::vector<bool> SkipEnabled;
    int64_t Total = 0;
    int StopAt = 0;
};

TEST_F(CopyEngine, InstallsTheInstallSetAsBuilt) {
    UseInstallSet();
    Prepare();
    ASSERT_TRUE(Copy());
    std::vector<int64_t> codes = Codes();
    ASSERT_GE(codes.size(), 4u);
    EXPECT_EQ(codes.front(), COPY_STARTED);
    EXPECT_EQ(codes.back(), COPY_ENDED);
    int64_t last = 0;
    // Leaves out the first and last call, which frame the phase. Between them progress may stand
    // still but not fall, and the only other codes are the two that announce a source and a
    // destination.
    for (size_t i = 1; i + 1 < Calls.size(); ++i) {
        if (Calls[i].code >= 0) {
            EXPECT_GE(Calls[i].code, last);
            last = Calls[i].code;
        } else {
            EXPECT_TRUE(Calls[i].code == COPY_SOURCE || Calls[i].code == COPY_DESTINATION) << Calls[i].code;
        }
    }
    EXPECT_EQ(last, Total);

    // Every product file lands as the build made it: bytes, mode bits (less the umask) and time.
    std::string destination = prefix_.file("brimvale");
    // Program files, the system folder and the help pages come from the program folder of
    // the build, the rest from the source tree.
    std::string bin = platform::ProgramFolder(), source = JoinPath(testing_support::TestDataFolder(), "../..");
    int checked = 0;
    WalkTree(GetInstallTree(), [&](TInstallNode* node) {
        TFileNode* file = AsFile(node);
        if (!file) return;
        // A file's parent is its group and the group's parent is the item, whose section name
        // tells where the build keeps that file.
        std::string section = AsItem(file->Parent->Parent)->Section;
        std::string built = section == "PROGRAM"     ? JoinPath(bin, file->Name)
                            : section == "RESOURCES" ? JoinPath(source, "resources/" + file->Name)
                            : section == "SYSTEM"    ? JoinPath(bin, "system/" + file->Name)
                            : section == "HELP"      ? JoinPath(bin, "help/" + file->Name)
                                                     : JoinPath(source, "examples/" + file->Name);
        std::string installed = JoinPath(GetItemDestPath(file->Parent), file->DestinationName());
        // On failure this leaves the lambda only, so the walk goes on with the next file.
        ASSERT_TRUE(fs::is_regular_file(installed)) << installed;
        // Compared as a plain condition so that a failure does not print whole binaries.
        EXPECT_TRUE(ReadFile(built) == ReadFile(installed)) << installed;
        struct stat a {}, b {};
        ::stat(built.c_str(), &a);
        ::stat(installed.c_str(), &b);
        // A built mode of 0775 under a mask of 022 has to arrive as 0755.
        EXPECT_EQ(b.st_mode & 07777, (a.st_mode & 07777) & ~currentUmask()) << installed;
        EXPECT_LE(std::abs(static_cast<long>(a.st_mtime - b.st_mtime)), 2) << installed;
        ++checked;
    });
    // Guards against a walk that met few files or none and so found nothing wrong.
    EXPECT_GT(checked, 30);
    EXPECT_TRUE(fs::is_regular_file(JoinPath(destination, "resources/lang/LEXRES3.txt")));
    TFileVersionInfo version;
    ASSERT_TRUE(ReadFileVersion(destination, "quorra3", false, false, version));
    // Two more parts are put behind the project version: 3.1 would have to read as 3.1.0.0.
    EXPECT_EQ(version.Version, std::string(VORD_PROJECT_VERSION) + ".0.0");

    // The installer's own files went to the installation's set-up folder, and the log knows them all.
    std::string setup = JoinPath(destination, "SETUP");
    EXPECT_EQ(ReadFile(JoinPath(setup, "INSTALL.INF")), ReadFile(setup_.file("INSTALL.INF")));
    EXPECT_TRUE(fs::exists(JoinPath(setup, "README.txt")));
    TLogApplication* program = FindLogApplication("PROGRAM");
    ASSERT_NE(program, nullptr);
    const TLogRecord* files = program->Section(LOG_FILEGROUPS)->Children.at(0).get();
    EXPECT_EQ(files->Value, destination);
    EXPECT_NE(files->Find([](const TLogRecord& r) { return r.Name == "quorra3"; }), nullptr);
    TLogRecord* setupGroup = FindLogApplication("SETUP")->Section(LOG_FILEGROUPS)->Children.at(0).get();
    // The group has to name the logs as well as the copied scripts.
    for (const char* name : {"INSTALL.LOG", "RESTART.LOG", "COPYLIST.LOG", "INSTALL.INF", "STUB.INF"})
        EXPECT_NE(setupGroup->Find([&](const TLogRecord& r) { return r.Name == name; }), nullptr) << name;
    EXPECT_TRUE(WriteInstallLog(JoinPath(setup, "INSTALL.LOG")));
}

TEST_F(CopyEngine, NoDisksFillsOnlyTheSetupFolder) {
    UseInstallSet();
    // Changed in the script before Prepare, which is what reads it.
    TScriptIni(setup_.file("INSTALL.INF")).WriteString("SETUP", "MAXDISK", "0");
    Prepare();
    ASSERT_TRUE(Copy());
    // The set-up files are copied without calls of their own, so only the two codes framing the
    // phase remain.
    EXPECT_EQ(Codes(), (std::vector<int64_t>{COPY_STARTED, COPY_ENDED}));
    std::vector<std::string> made;
    for (const auto& e : fs::directory_iterator(prefix_.file("brimvale"))) made.push_back(e.path().filename());
    EXPECT_EQ(made, std::vector<std::string>{"SETUP"});
    EXPECT_TRUE(fs::exists(prefix_.file("brimvale/SETUP/STUB.INF")));
}

TEST_F(CopyEngine, AnyFilesAreExpandedIntoTheSetupFolders) {
    UseSmallSet("NOFILES=0\n");
    // Replaces the stub that UseSmallSet just wrote. It has no INF line, and INSTALL.INF is still
    // expected to load.
    WriteSetupFile("STUB.INF", "[Stub]\r\nSOURCE=" + source_.path() + "\r\n[ANYFILES]\r\nEXTRA.TX_=EXTRA.TXT\r\n");
    // The file lies in the folder of the first disk, not under APP. The 'T' is the last letter of
    // the name, which the underscore hides.
    WriteFile(source_.file("Disk1/EXTRA.TX_"), platform::CompressSzdd("expanded extra", 'T'));
    Prepare();
    ASSERT_TRUE(Copy());
    // The expanded file has to reach both the folder the installer runs from and the set-up folder
    // of the installation.
    EXPECT_EQ(ReadFile(setup_.file("EXTRA.TXT")), "expanded extra");
    EXPECT_EQ(ReadFile(JoinPath(Destination(), "SETUP/EXTRA.TXT")), "expanded extra");
}

TEST_F(CopyEngine, RunFromTheInstallationsOwnSetupFolderRecordsWithoutCopying) {
    UseSmallSet("NOFILES=1\nFILE1=a.txt,,,,3,,,,,,,,,,1\n");
    PutSource("a.txt", "abc");
    std::string own = JoinPath(Destination(), "SETUP");
    fs::create_directories(own);
    // With the scripts already in the destination's SETUP folder, source and target of the set-up
    // files are the same files.
    for (const char* name : {"INSTALL.INF", "STUB.INF"}) fs::copy_file(setup_.file(name), JoinPath(own, name));
    // Done by hand in place of Prepare, because the stub must be opened from this other folder.
    // The script is parsed after the stub has been opened and the languages loaded.
    ASSERT_TRUE(OpenStubScript(JoinPath(own, "Install")));
    LoadScriptLanguages();
    ASSERT_TRUE(ParseInstallScript());
    SetInstallType(INSTALLTYPE_FULL);
    RecalcItemSizes(GetInstallTree(), true);
    ASSERT_TRUE(Copy());
    EXPECT_EQ(ReadFile(JoinPath(Destination(), "a.txt")), "abc");
    TLogRecord* group = FindLogApplication("SETUP")->Section(LOG_FILEGROUPS)->Children.at(0).get();
    // Product files are still copied as usual; the script is not, yet it has to be in the log as
    // part of the installation.
    EXPECT_NE(group->Find([](const TLogRecord& r) { return r.Name == "INSTALL.INF"; }), nullptr);
}

TEST_F(CopyEngine, SwappedDisksAreAskedForUntilThere) {
    UseSmallSet("NOFILES=2\nFILE1=one.txt,,,,3,,,,,,,,,,1\nFILE2=two.txt,,,,3,,,,,,,,,,2\n", 2);
    // Only the file of disk 1 is there at first, so the pass halts at the second file.
    PutSource("one.txt", "one");
    Engine().Parameters = {"/r-"};
    Prepare();
    int prompts = 0;
    platform::SetMessageAnswerer([&](const std::string&, const std::string& text, unsigned) {
        Messages.push_back(text);
        // The first time the disk is not there yet; the second time it is.
        if (++prompts == 2) PutSource("two.txt", "two");
        return MyMessage::mrOk;
    });
    ASSERT_TRUE(Copy());
    // OK makes the engine look again: the first answer finds nothing and brings a second prompt,
    // the second finds the file.
    EXPECT_EQ(prompts, 2);
    EXPECT_EQ(Messages.back(), "Insert disk 2 in drive " + source_.file("APP"));
    EXPECT_EQ(ReadFile(JoinPath(Destination(), "two.txt")), "two");

    // Cancel ends the pass.
    fs::remove_all(Destination());
    // The loaded script serves the next pass as well; only the destination, the file of disk 2 and
    // the log are put back to their state before the first.
    fs::remove(source_.file("APP/two.tx_"));
    ResetInstallLog();
    platform::SetMessageAnswerer([](const std::string&, const std::string&, unsigned) { return MyMessage::mrCancel; });
    EXPECT_FALSE(Copy());
    // The phase still ends with -10.
    ASSERT_GE(Calls.size(), 2u);
    EXPECT_EQ(Calls.back().code, COPY_ENDED);
    EXPECT_EQ(Calls[Calls.size() - 2].code, COPY_DISK_CANCELLED);
    // A cancelled disk reports the source file that was not found, under its packed name.
    EXPECT_EQ(Calls[Calls.size() - 2].text, source_.file("APP/two.tx_"));
}

TEST_F(CopyEngine, NeverAndAlwaysHoldForTheRun) {
    std::string older = olderLibrary();
    std::string newer = ReadFile(JoinPath(platform::ProgramFolder(), "libvordplatform.so"));
    UseSmallSet("NOFILES=4\nFILE1=d.so,,,,1,,,,,,,ALWAYS,,,1\nFILE2=a.so,,,,1,,,,,,,,,,1\n"
                "FILE3=b.so,,,,1,,,,,,,,,,1\nFILE4=c.so,,,,1,,,,,,,,,,1\n");
    // An older library is offered for each name while the newer one is already installed, so all
    // four meet the same version conflict.
    for (const char* name : {"a.so", "b.so", "c.so", "d.so"}) {
        PutSource(name, older);
        WriteFile(JoinPath(Destination(), name), newer);
    }
    Prepare(false);
    AnswerDialogs("ButtonNever");
    ASSERT_TRUE(Copy());
    // ALWAYS replaces a newer file unasked; the question comes once, and Never skips that
    // reason silently afterwards.
    ASSERT_EQ(Dialogs.size(), 1u);
    EXPECT_EQ(Dialogs[0], "Mismatch: - Source file is older than destination file");
    for (const char* name : {"a.so", "b.so", "c.so"}) EXPECT_TRUE(ReadFile(JoinPath(Destination(), name)) == newer) << name;
    EXPECT_TRUE(ReadFile(JoinPath(Destination(), "d.so")) == older);
    // Searching backwards from position 0 matches only at the start of the name, so this looks for
    // names beginning with VER.
    for (const auto& e : fs::directory_iterator(Destination()))
        EXPECT_EQ(e.path().filename().native().rfind("VER", 0), std::string::npos) << "temporary left: " << e.path();

    // Always forces this file and every later one with that reason.
    for (const char* name : {"a.so", "b.so", "c.so"}) WriteFile(JoinPath(Destination(), name), newer);
    Dialogs.clear();
    AnswerDialogs("ButtonAlways");
    ResetInstallLog();
    ASSERT_TRUE(Copy());
    // The question comes once more although Never was chosen before: an answer holds for one pass,
    // not for the next.
    EXPECT_EQ(Dialogs.size(), 1u);
    for (const char* name : {"a.so", "b.so", "c.so"}) EXPECT_TRUE(ReadFile(JoinPath(Destination(), name)) == older) << name;
}

TEST_F(CopyEngine, ConflictsOfType) {
    UseSmallSet("NOFILES=2\nFILE1=lib.so,,,,1,,,,,,,,,,1\nFILE2=keep.so,,,,1,,,,,,,,,,1\n");
    // The source is plain text and the installed file a library, so the conflict is one of type
    // rather than version.
    PutSource("lib.so", "now a text file");
    PutSource("keep.so", "text as well");
    std::string library = ReadFile(JoinPath(platform::ProgramFolder(), "libvordplatform.so"));
    WriteFile(JoinPath(Destination(), "lib.so"), library);
    WriteFile(JoinPath(Destination(), "keep.so"), library);
    // A fixed time long past, so that a file written again would show by its time even if its
    // bytes were equal.
    timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, JoinPath(Destination(), "keep.so").c_str(), times, 0);
    Prepare(false);
    std::vector<std::string> buttons = {"ButtonYes", "ButtonNo"};
    SetDialogDriver([&](QDialog& dialog) {
        Dialogs.push_back(dialog.findChild<QPlainTextEdit*>("MemoList")->toPlainText().toStdString());
        // The text is stored first, so the count less one picks the button: Yes for the first
        // dialog, No for the second.
        dialog.findChild<QPushButton*>(buttons[Dialogs.size() - 1].c_str())->click();
    });
    ASSERT_TRUE(Copy());
    EXPECT_EQ(Dialogs, (std::vector<std::string>{"- Files have different type, subtype or operating system",
                                                  "- Files have different type, subtype or operating system"}));
    EXPECT_EQ(ReadFile(JoinPath(Destination(), "lib.so")), "now a text file");  // Yes
    EXPECT_TRUE(ReadFile(JoinPath(Destination(), "keep.so")) == library);        // No: kept, time too
    struct stat st {};
    ::stat(JoinPath(Destination(), "keep.so").c_str(), &st);
    EXPECT_EQ(st.st_mtime, 1000000000);
}

TEST_F(CopyEngine, AVitalFileCanOnlyBeRetriedOrAborted) {
    UseSmallSet("NOFILES=2\nFILE1=lost.txt,,,,3,,,,,VITAL,,,,,1\nFILE2=b.txt,,,,3,,,,,,,,,,1\n");
    PutSource("b.txt", "bbb");
    Prepare();
    AnswerDialogs("ButtonAbort");
    EXPECT_FALSE(Copy());
    // Skip is there but disabled for a vital file.
    EXPECT_EQ(SkipEnabled, std::vector<bool>{false});
    EXPECT_EQ(Dialogs.at(0), "Error: - Cannot read source file");
    ASSERT_GE(Calls.size(), 2u);
    EXPECT_EQ(Calls[Calls.size() - 2].code, COPY_FILE_FAILED);
    // A failed file is reported by its destination, unlike a cancelled disk, which names the
    // source.
    EXPECT_EQ(Calls[Calls.size() - 2].text, JoinPath(Destination(), "lost.txt"));
    // The next file in the list was available, so its absence shows that Abort ended the pass.
    EXPECT_FALSE(fs::exists(JoinPath(Destination(), "b.txt")));

    // The same file, not vital: Skip goes on with the next one.
    UseSmallSet("NOFILES=2\nFILE1=lost.txt,,,,3,,,,,,,,,,1\nFILE2=b.txt,,,,3,,,,,,,,,,1\n");
    // The script on disk has changed and must be loaded again before the next pass.
    Prepare();
    Dialogs.clear();
    SkipEnabled.clear();
    AnswerDialogs("ButtonSkip");
    ResetInstallLog();
    // A skipped file does not make the pass fail.
    EXPECT_TRUE(Copy());
    EXPECT_EQ(SkipEnabled, std::vector<bool>{true});
    EXPECT_EQ(ReadFile(JoinPath(Destination(), "b.txt")), "bbb");

    // Retry finds the file once it is there.
    fs::remove(JoinPath(Destination(), "b.txt"));
    SetDialogDriver([this](QDialog& dialog) {
        // The file is put in place before the click, so the retry has something to find.
        PutSource("lost.txt", "found");
        dialog.findChild<QPushButton*>("ButtonRetry")->click();
    });
    ResetInstallLog();
    EXPECT_TRUE(Copy());
    EXPECT_EQ(ReadFile(JoinPath(Destination(), "lost.txt")), "found");
}

TEST_F(CopyEngine, BackupsLandInTheBackupFolder) {
    // ALWAYS replaces the old file without a question, and TRUE has it moved to the backup folder
    // first.
    UseSmallSet("NOFILES=1\nFILE1=a.txt,,,,3,,,,,,,ALWAYS,TRUE,,1\n");
    PutSource("a.txt", "new");
    WriteFile(JoinPath(Destination(), "a.txt"), "old");
    Prepare();
    ASSERT_TRUE(Copy());
    EXPECT_EQ(ReadFile(JoinPath(Destination(), "a.txt")), "new");
    EXPECT_EQ(ReadFile(JoinPath(Destination(), "BACKUP/a.txt")), "old");
    TLogRecord* moved = FindLogApplication("APP")->Section(LOG_MOVEDFILES);
    // The section holds the backup folder and each entry the full former path; both are needed to
    // put a file back.
    EXPECT_EQ(moved->Value, JoinPath(Destination(), "BACKUP"));
    ASSERT_EQ(moved->Children.size(), 1u);
    EXPECT_EQ(moved->Children[0]->Name, JoinPath(Destination(), "a.txt"));

    // A backup that cannot be made stops that file: it is never overwritten unsaved.
    fs::remove_all(JoinPath(Destination(), "BACKUP"));
    // A plain file under this name keeps the folder from being made.
    WriteFile(JoinPath(Destination(), "BACKUP"), "a file where the folder should be");
    WriteFile(JoinPath(Destination(), "a.txt"), "precious");
    ResetInstallLog();
    AnswerDialogs("ButtonSkip");
    ASSERT_TRUE(Copy());
    EXPECT_EQ(ReadFile(JoinPath(Destination(), "a.txt")), "precious");
    EXPECT_EQ(Dialogs, std::vector<std::string>{"Error: - Cannot move the existing file to the backup folder"});
    EXPECT_TRUE(std::any_of(Calls.begin(), Calls.end(), [](const Call& c) { return c.code == COPY_BACKUP_FAILED; }));
    // A file that could not be moved must not be logged as moved.
    EXPECT_TRUE(FindLogApplication("APP")->Section(LOG_MOVEDFILES)->Children.empty());
    AnswerDialogs("ButtonAbort");
    ResetInstallLog();
    // The same failure, answered with Abort, ends the pass, and the old file is still untouched.
    EXPECT_FALSE(Copy());
    EXPECT_EQ(ReadFile(JoinPath(Destination(), "a.txt")), "precious");
}

TEST_F(CopyEngine, SharedFilesAreCounted) {
    UseSmallSet("NOFILES=1\nFILE1=common.so,,,,3,,,,,SHARED,,,,,1\n");
    PutSource("common.so", "one");
    Prepare();
    ASSERT_TRUE(Copy());
    std::string key = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
    auto count = [&] {
        HKEY opened = 0;
        // Starts at 0, so a value that is not there counts as no use.
        uint32_t value = 0, size = sizeof value, type = 0;
        RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", 0, KEY_READ, &opened);
        RegQueryValueEx(opened, JoinPath(Destination(), "common.so").c_str(), nullptr, &type,
                        reinterpret_cast<uint8_t*>(&value), &size);
        RegCloseKey(opened);
        return value;
    };
    EXPECT_EQ(count(), 1u);
    ResetInstallLog();
    RecalcItemSizes(GetInstallTree(), true);
    ASSERT_TRUE(Copy());
    EXPECT_EQ(count(), 2u);
    // The registry holds the sum over both passes, the log only the one use this pass added.
    EXPECT_EQ(FindLogApplication("APP")->Section(LOG_FILEGROUPS)->Children[0]->Children[0]->UseCount, 1);
}

TEST_F(CopyEngine, TheCallbackCanStopThePhase) {
    UseSmallSet("NOFILES=1\nFILE1=a.txt,,,,3,,,,,,,,,,1\n");
    PutSource("a.txt", "abc");
    Prepare();
    StopAt = COPY_DESTINATION;
    EXPECT_FALSE(Copy());
    // A stop asked for by the callback ends the calls at once: no COPY_ENDED follows, as it does
    // after a cancelled disk.
    EXPECT_EQ(Codes(), (std::vector<int64_t>{COPY_STARTED, COPY_SOURCE, COPY_DESTINATION}));
    // The destination is announced before the file is written, so stopping there leaves nothing
    // behind.
    EXPECT_FALSE(fs::exists(JoinPath(Destination(), "a.txt")));
}

TEST_F(CopyEngine, FilesNotCopiedAreNotRecorded) {
    UseSmallSet("NOFILES=3\nFILE1=same.txt,,,,3,,,,,,,,,,1\nFILE2=other.txt,,,,3,,,,,,,,,,2\n"
                "FILE3=german.txt,,,,3,,,,,,,,,,1,,,,,GER\n");
    PutSource("same.txt", "abc");
    WriteFile(JoinPath(Destination(), "same.txt"), "abc");
    Prepare();
    // The scan found the same file in place and took away its copy mark.
    ASSERT_FALSE(FindFileByName("same.txt")->Copy);
    ASSERT_TRUE(Copy());
    const TLogRecord* group = FindLogApplication("APP")->Section(LOG_FILEGROUPS)->Children.at(0).get();
    // The file in place is not this run's; the file on disk 2 is passed over (one disk), the
    // German one is for no installed language.
    std::vector<std::string> logged;
    for (const auto& r : group->Children) logged.push_back(r->Name);
    // The group is logged all the same, with no files in it.
    EXPECT_EQ(logged, std::vector<std::string>{});
    EXPECT_EQ(ReadFile(JoinPath(Destination(), "same.txt")), "abc");
    EXPECT_EQ(Codes(), (std::vector<int64_t>{COPY_STARTED, COPY_ENDED}));
}

TEST(RestartList, WaitingCopiesLieBesideTheirTargets) {
    // This test has no fixture, so it sets up the engine and clears the list itself.
    InitInstallEngine();
    TempDir dir;
    ClearRestartList();
    WriteFile(dir.file("source/a.tx_"), platform::CompressSzdd("new text", 't'));
    WriteFile(dir.file("dest/a.txt"), "old text");
    // The existing a.txt is not touched yet: the new text waits beside it as .~a.txt, and the list
    // entry pairs the two names.
    ASSERT_TRUE(ExpandFile(dir.file("source/a.tx_"), dir.file("source/a.txt"), dir.file("dest"),
                           ParseFileStamp("2001-03-02 10:00:00"), false, "a.txt"));
    ASSERT_EQ(GetRestartList().size(), 1u);
    EXPECT_EQ(GetRestartList()[0].File, dir.file("dest/.~a.txt"));
    EXPECT_EQ(GetRestartList()[0].Target, dir.file("dest/a.txt"));
    // The same waiting copy is not made twice.
    EXPECT_TRUE(ExpandFile(dir.file("missing"), dir.file("source/a.tx_"), dir.file("dest"), {}, false, "a.txt"));
    EXPECT_EQ(GetRestartList().size(), 1u);
    WriteFile(dir.file("dest/gone.txt"), "x");
    ScheduleDeleteAtRestart(dir.file("dest/gone.txt"));
    ScheduleDeleteAtRestart(dir.file("dest/gone.txt"));
    // One waiting copy and one deletion: scheduling the same deletion twice adds a single entry.
    EXPECT_EQ(GetRestartList().size(), 2u);

    // Carries out the list now: the waiting copy takes the place of its target, the other file is
    // deleted, and the list is emptied.
    ASSERT_TRUE(WriteRestartRenames());
    EXPECT_EQ(ReadFile(dir.file("dest/a.txt")), "new text");
    EXPECT_FALSE(fs::exists(dir.file("dest/gone.txt")));
    EXPECT_TRUE(GetRestartList().empty());

    // Dropping by target leaves the other entries.
    ScheduleDeleteAtRestart(dir.file("dest/x"));
    ASSERT_TRUE(ExpandFile(dir.file("source/a.tx_"), "", dir.file("dest"), {}, true, "b.txt"));
    DropRestartEntriesFor(dir.file("dest/b.txt"));
    ASSERT_EQ(GetRestartList().size(), 1u);
    EXPECT_EQ(GetRestartList()[0].File, dir.file("dest/x"));
    EXPECT_FALSE(fs::exists(dir.file("dest/.~b.txt")));  // its waiting copy went with it
    std::vector<std::string> reported;
    platform::SetMessageAnswerer([&](const std::string&, const std::string& text, unsigned style) {
        reported.push_back(text);
        return platform::DefaultAnswer(style);
    });
    // The entry for dest/x names a file that was never made, so its deletion fails.
    EXPECT_FALSE(WriteRestartRenames());  // nothing to delete: reported once
    EXPECT_EQ(reported.size(), 1u);
    ClearRestartList();

    // A removal forced before a new installation carries out only what is to be tried at
    // once; the rest is dropped, waiting copies with it, and nothing is reported.
    reported.clear();
    // A global setting, put back at the end of this part because later runs would read it too.
    Engine().RemoveAllForced = true;
    WriteFile(dir.file("dest/kept.txt"), "kept");
    // The file exists, so finding it afterwards proves that the deletion was dropped and not
    // carried out.
    ScheduleDeleteAtRestart(dir.file("dest/kept.txt"));
    ScheduleDeleteAtRestart(dir.file("dest/missing.txt"));
    ASSERT_TRUE(ExpandFile(dir.file("source/a.tx_"), "", dir.file("dest"), {}, false, "c.txt"));
    // The fifth argument marks a copy to be tried at once. It is true here and false for c.txt, so
    // d.txt alone gets its new text.
    ASSERT_TRUE(ExpandFile(dir.file("source/a.tx_"), "", dir.file("dest"), {}, true, "d.txt"));
    EXPECT_TRUE(WriteRestartRenames());
    EXPECT_TRUE(GetRestartList().empty());
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(ReadFile(dir.file("dest/kept.txt")), "kept");
    EXPECT_FALSE(fs::exists(dir.file("dest/c.txt")));
    EXPECT_FALSE(fs::exists(dir.file("dest/.~c.txt")));
    EXPECT_EQ(ReadFile(dir.file("dest/d.txt")), "new text");
    Engine().RemoveAllForced = false;

    // A run taken back drops its waiting copies and keeps the deletions.
    ScheduleDeleteAtRestart(dir.file("dest/kept.txt"));
    ASSERT_TRUE(ExpandFile(dir.file("source/a.tx_"), "", dir.file("dest"), {}, false, "e.txt"));
    DropWaitingCopies();
    ASSERT_EQ(GetRestartList().size(), 1u);
    EXPECT_EQ(GetRestartList()[0].File, dir.file("dest/kept.txt"));
    EXPECT_FALSE(fs::exists(dir.file("dest/.~e.txt")));
    // The answerer refers to the local list of reports and must be gone before the test returns.
    platform::SetMessageAnswerer(nullptr);
    ClearRestartList();
}
