/*
 * Drives the installer's copying page through complete runs on a small distribution and checks
 * what each leaves on disk, in the registry and among the user's fonts and data sources. A test
 * writes its script with Distribution, makes a TFormMain, calls Prepare and then RunPage, whose
 * result is the page that would follow. A later run on the same installation calls
 * FindInstallation first, then sets the mode, then ticks or unticks items. Message boxes are
 * answered from a queue and their texts kept, so a test can both steer a run and check what it
 * asked. The removal tests compare snapshots of the whole prefix taken before the installation and
 * after the removal.
 */
#include "ProductFixture.h"

#include "installer/MyMessage.h"
#include "installer/TFormMain.h"
#include "installer/TInstFormCopy.h"
#include "installer/copy_page_actions.h"
#include "installer/script_values.h"
#include "installer/wizard_pages.h"

#include "platform/db_engine.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <deque>
#include <map>

namespace fs = std::filesystem;
using testing_support::WriteFile;

// Runs the page for real, with its dialog loop, and replaces only the person at the screen: a
// dialog driver waits for the end or clicks, and the message answerer replies.
class CopyPage : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        dataHome_.Set("XDG_DATA_HOME", data_.path());
        // Each text is recorded before it is answered, so Messages also holds the boxes no test
        // prepared for. With Answers empty the box gets the default answer of its style; otherwise
        // the front answer is used up, one per box.
        platform::SetMessageAnswerer([this](const std::string&, const std::string& text, unsigned style) {
            Messages.push_back(text);
            if (Answers.empty()) return platform::DefaultAnswer(style);
            const int answer = Answers.front();
            Answers.pop_front();
            return answer;
        });
    }
    void TearDown() override {
        dataHome_.Restore();
        ProductTest::TearDown();
    }

    // Runs the copying page to its end; `midRun` works the page once its bar has moved.
    int RunPage(TFormMain& main, std::function<void(TInstFormCopy&)> midRun = {}) {
        static_cast<void>(main);
        auto& page = static_cast<TInstFormCopy&>(*GetPageForm(PAGE_COPY)->Page);
        page.SetPageIndex(PAGE_COPY);
        SetDialogDriver([&](QDialog&) {
            // Without a midRun the work counts as done from the start, so the empty function is
            // never called.
            bool worked = !midRun;
            const auto connection = QObject::connect(page.ProgressBar1, &QProgressBar::valueChanged, &page, [&](int v) {
                // The bar's first move above 0 triggers midRun, and the flag is set before the
                // call: a click in midRun may open a box and let the bar move again, which must
                // not start midRun a second time.
                if (worked || v <= 0) return;
                worked = true;
                midRun(page);
            });
            while (page.isVisible()) QTest::qWait(5);
            // The slot refers to locals of this driver, so it must not outlive the driver's
            // return.
            QObject::disconnect(connection);
        });
        page.Execute();
        // The driver holds references to this call's page and midRun, and is taken away before
        // they go out of scope.
        SetDialogDriver(nullptr);
        return page.GetNextPage();
    }

    // Deletes the key with everything below it. The result of the deletion is not looked at, so a
    // key that isn't there is no failure; only a parent that can't be opened is.
    static void DeleteMachineKey(const char* parent, const char* name) {
        HKEY opened = 0;
        ASSERT_EQ(platform::CreateMachineKeyForSetup(parent, &opened), ERROR_SUCCESS);
        RegDeleteTree(opened, name);
        RegCloseKey(opened);
    }

    // Replies for the coming message boxes, first in first out. A test fills it just before the
    // run it is meant for.
    std::deque<int> Answers;
    // Stands in for the user's data folder through XDG_DATA_HOME; the installed fonts turn up in
    // its "fonts" folder.
    testing_support::TempDir data_;
    testing_support::ScopedEnvironment dataHome_;
};

// Unticking the root of the tree in add/remove mode leaves nothing installed, so the run must turn
// itself into a full removal: the mode changes from SETUPMODE_ADDREMOVE to SETUPMODE_REMOVEALL,
// and the folder and the key go.
TEST_F(CopyPage, DeselectingEverythingInAddRemoveIsARemoval) {
    Distribution({"FIRSTINSTALL [HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Label]"}, {});
    TFormMain main;
    Prepare();
    EXPECT_EQ(RunPage(main, [](TInstFormCopy& page) { SaveGrab(page, "page11_en"); }), PAGE_INSTPRN);
    ASSERT_TRUE(fs::exists(Destination() + "/quorra3"));
    ASSERT_TRUE(fs::exists(LogPath()));

    FindInstallation();
    SetSetupMode(SETUPMODE_ADDREMOVE);
    CheckItem(GetInstallTree(), false);
    EXPECT_EQ(RunPage(main), PAGE_EXITOK);
    EXPECT_EQ(GetSetupMode(), SETUPMODE_REMOVEALL);
    EXPECT_FALSE(fs::exists(Destination()));
    EXPECT_FALSE(KeyExists("HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Label"));
}

// The same click on the exit button is tried with both answers. After No the copying must finish
// as if nothing had been asked; after Yes the run ends on the failure page and what it had copied
// is taken away again.
TEST_F(CopyPage, CancelAnsweredNoGoesOnAndYesUndoesTheFirstInstallation) {
    Distribution({"FIRSTINSTALL [HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Label]"}, {});
    TFormMain main;
    Prepare();
    auto cancel = [](TInstFormCopy& page) { QTest::mouseClick(page.bExit, Qt::LeftButton); };
    Answers = {MyMessage::mrNo};
    EXPECT_EQ(RunPage(main, cancel), PAGE_INSTPRN);
    EXPECT_EQ(Messages, std::vector<std::string>{"Do you want to abort copying files?"});
    EXPECT_TRUE(fs::exists(Destination() + "/extra/extra.txt"));
    EXPECT_TRUE(GetContinueFlag());

    // The first half did install, so its folder, key and log are cleared away; otherwise the
    // second half would not be a first installation, which the mode check below expects.
    fs::remove_all(Destination());
    DeleteMachineKey("SOFTWARE\\Brimvale", "Label");
    ResetInstallLog();
    Prepare();
    Messages.clear();
    Answers = {MyMessage::mrYes};
    EXPECT_EQ(RunPage(main, cancel), PAGE_EXITFAIL);
    EXPECT_FALSE(GetContinueFlag());
    EXPECT_EQ(GetSetupMode(), SETUPMODE_FIRST);
    EXPECT_FALSE(fs::exists(Destination())) << Traced();
    EXPECT_FALSE(KeyExists("HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Label"));
}

// CONDITIONALINSTALL overrides the user's choice in both directions: the first run unticks EXTRA
// while the key exists, the second has it chosen while the key is gone. The font follows what is
// really installed, not what was ticked.
TEST_F(CopyPage, FontsOfSelectedItemsAndConditionalItems) {
    SetMachineValue("SOFTWARE\\Fonts\\Place", "Folder", prefix_.file("elsewhere"));
    Distribution({"FIRSTINSTALL [HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Label]"}, {"INSTALLFONT [\\quorra3]"},
                 {"INSTALLFONT [\\extra.txt]", "CONDITIONALINSTALL [SOFTWARE\\Fonts\\Place][Folder][\\sub]"});
    TFormMain main;
    Prepare();
    CheckItem(FindItem("EXTRA", nullptr, true), false);
    EXPECT_EQ(RunPage(main), PAGE_INSTPRN);
    // The key is there: EXTRA is installed to its folder after all, and its font with it.
    EXPECT_TRUE(fs::exists(prefix_.file("elsewhere/sub/extra.txt")));
    EXPECT_TRUE(fs::exists(data_.file("fonts/quorra3")));
    EXPECT_TRUE(fs::exists(data_.file("fonts/extra.txt")));

    // Without the key the item is left out even though it was chosen, and so is its font.
    fs::remove_all(data_.file("fonts"));
    DeleteMachineKey("SOFTWARE\\Fonts", "Place");
    FindInstallation();
    SetSetupMode(SETUPMODE_REINSTALL);
    EXPECT_EQ(RunPage(main), PAGE_INSTPRN);
    // The run itself clears the selection of an item whose condition fails, so the tree shows what
    // was installed.
    EXPECT_FALSE(FindItem("EXTRA", nullptr, true)->Selected);
    EXPECT_TRUE(fs::exists(data_.file("fonts/quorra3")));
    EXPECT_FALSE(fs::exists(data_.file("fonts/extra.txt")));
}

namespace {

// Every file and folder below the folder: its contents, or "/" for a folder.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> entries;
    // With the error code a folder that doesn't exist gives an empty map instead of an exception.
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(folder, ec))
        entries[fs::relative(e.path(), folder).native()] =
            e.is_directory() ? "/" : testing_support::ReadFile(e.path().native());
    return entries;
}

// The fields of a FILE line with field `index` set.
std::string WithField(std::string line, size_t index, const std::string& value) {
    std::vector<std::string> fields = SplitList(line, ',');
    // The list grows to hold the index but never shrinks, and the gap is filled with empty fields:
    // "a,b" with index 3 set to "x" grows from 2 fields to 4 and becomes "a,b,,x".
    fields.resize(std::max(fields.size(), index + 1));
    fields[index] = value;
    line.clear();
    for (size_t i = 0; i < fields.size(); ++i) line += (i ? "," : "") + fields[i];
    return line;
}

// A file older than the script's stamps, as one left from long ago.
void WriteOld(const std::string& path, const std::string& data) {
    WriteFile(path, data);
    // Thirty years of 365 days, 262800 hours, before now. The stamp is set after the writing,
    // since writing would make the file new again.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 30));
}

}  // namespace

// Adds what the tests of whole trees need: changes to single FILE lines of the script before
// Prepare, and a removal run to hold against an earlier snapshot.
class CopyPageTree : public CopyPage {
protected:
    // Sets one field of a FILE line of the script written by Distribution.
    void EditFileLine(const std::string& line, size_t index, const std::string& value) {
        std::string script = testing_support::ReadFile(setup_.file("INSTALL.INF"));
        const size_t at = script.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        script.replace(at, line.size(), WithField(line, index, value));
        WriteSetupFile("INSTALL.INF", script);
    }
    // A later run that removes everything, as the set-up type page's Remove All starts it.
    void RemoveAll(TFormMain& main) {
        FindInstallation();
        SetSetupMode(SETUPMODE_REMOVEALL);
        EXPECT_EQ(RunPage(main), PAGE_EXITOK);
    }
    // Both constants must equal, character for character, the lines Distribution writes, or
    // EditFileLine won't find them.
    static constexpr const char* kExtraLine = "extra.txt,,,,5,,,,,,,,,,1";
    static constexpr const char* kProgramLine = "quorra3,,,,7,,,,,,,,,,1,,Label Suite,Label Designer,0";
};

TEST_F(CopyPageTree, RemovingAPartPutsBackTheOriginalItReplaced) {
    Distribution({"FIRSTINSTALL [HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Label]"}, {});
    EditFileLine(kExtraLine, 12, "TRUE");
    // The first edit has already changed the script, so the text to look for is the line with
    // field 12 set, not kExtraLine.
    EditFileLine(WithField(kExtraLine, 12, "TRUE"), 11, "ALWAYS");
    WriteOld(Destination() + "/extra/extra.txt", "the user's own");
    // Taken after the user's file is written and before anything is installed, so the last
    // comparison demands that file's old contents too. Stamps are not part of a snapshot.
    const auto before = Snapshot(prefix_.path());
    TFormMain main;
    Prepare();
    ASSERT_EQ(RunPage(main), PAGE_INSTPRN);
    ASSERT_EQ(testing_support::ReadFile(Destination() + "/extra/extra.txt"), "extra");

    FindInstallation();
    SetSetupMode(SETUPMODE_ADDREMOVE);
    CheckItem(FindItem("EXTRA", nullptr, true), false);
    EXPECT_EQ(RunPage(main), PAGE_INSTPRN);
    EXPECT_EQ(testing_support::ReadFile(Destination() + "/extra/extra.txt"), "the user's own");
    // Neither a renamed copy beside the file nor a backup folder may stay behind once the original
    // is back in its place.
    EXPECT_FALSE(fs::exists(Destination() + "/extra/.~extra.txt"));
    EXPECT_FALSE(fs::exists(Destination() + "/BACKUP"));
    EXPECT_TRUE(fs::exists(Destination() + "/quorra3"));

    RemoveAll(main);
    EXPECT_EQ(Snapshot(prefix_.path()), before) << Traced();
}

// The removal must follow a part to where it really went: "sub" has to go, while "elsewhere" and
// the mine.txt in it stay.
TEST_F(CopyPageTree, RemoveAllTakesPartsPlacedOutsideTheMainFolder) {
    // EXTRA goes where a key of the machine says, into a folder of the user's that holds more.
    SetMachineValue("SOFTWARE\\Extra\\Place", "Folder", prefix_.file("elsewhere"));
    Distribution({"FIRSTINSTALL [HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Label]"}, {},
                 {"CONDITIONALINSTALL [SOFTWARE\\Extra\\Place][Folder][\\sub]"});
    WriteFile(prefix_.file("elsewhere/mine.txt"), "mine");
    const auto before = Snapshot(prefix_.path());
    TFormMain main;
    Prepare();
    ASSERT_EQ(RunPage(main), PAGE_INSTPRN);
    ASSERT_TRUE(fs::exists(prefix_.file("elsewhere/sub/extra.txt")));

    RemoveAll(main);
    EXPECT_EQ(Snapshot(prefix_.path()), before) << Traced();
}

// The counterpart of unticking everything: each part installed before is dropped, but another
// comes in, so the run must not be taken for a removal. The mode stays SETUPMODE_ADDREMOVE, and
// the log and the key are kept for the later removal.
TEST_F(CopyPageTree, SwappingEveryPartForANewOneIsAChange) {
    Distribution({"FIRSTINSTALL [HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Label]"}, {});
    const auto before = Snapshot(prefix_.path());
    TFormMain main;
    Prepare();
    CheckItem(FindItem("EXTRA", nullptr, true), false);
    ASSERT_EQ(RunPage(main), PAGE_INSTPRN);
    ASSERT_FALSE(fs::exists(Destination() + "/extra"));

    FindInstallation();
    SetSetupMode(SETUPMODE_ADDREMOVE);
    CheckItem(FindItem("PROGRAM", nullptr, true), false);
    CheckItem(FindItem("EXTRA", nullptr, true), true);
    EXPECT_EQ(RunPage(main), PAGE_INSTPRN);
    EXPECT_EQ(GetSetupMode(), SETUPMODE_ADDREMOVE);
    EXPECT_FALSE(fs::exists(Destination() + "/quorra3"));
    EXPECT_TRUE(fs::exists(Destination() + "/extra/extra.txt"));
    EXPECT_TRUE(fs::exists(LogPath()));
    EXPECT_TRUE(KeyExists("HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Label"));

    RemoveAll(main);
    EXPECT_EQ(Snapshot(prefix_.path()), before) << Traced();
}

TEST_F(CopyPageTree, AStoppedFirstInstallationTakesAwayOnlyWhatItWrote) {
    // The designer is there already, as it should be, and is never to be overwritten.
    Distribution({"FIRSTINSTALL [HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Label]"}, {});
    // With field 11 set to NEVER the existing quorra3 is not written by this run, so undoing the
    // run must not delete it either. Its contents are in the snapshot along with notes.txt.
    EditFileLine(kProgramLine, 11, "NEVER");
    WriteOld(Destination() + "/quorra3", "program");
    WriteFile(Destination() + "/notes.txt", "the user's");
    const auto before = Snapshot(prefix_.path());
    TFormMain main;
    Prepare();
    Answers = {MyMessage::mrYes};
    EXPECT_EQ(RunPage(main, [](TInstFormCopy& page) { QTest::mouseClick(page.bExit, Qt::LeftButton); }),
              PAGE_EXITFAIL);
    EXPECT_EQ(Snapshot(prefix_.path()), before) << Traced();
    EXPECT_FALSE(KeyExists("HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Label"));
}

// Each action lacks its closing bracket. Only the keyword that the registry phase handles itself
// may bring up that phase's error; the others must pass it by silently. Even the reported one
// doesn't stop the installation, which still reaches PAGE_INSTPRN with the program copied.
TEST_F(CopyPageTree, KeywordsOfOtherPhasesDoNotFailTheRegistryPhase) {
    struct Case {
        std::string action;
        bool reported;
    };
    const Case cases[] = {
        {"SUBDIR [docs", false},
        {"DELETEICON [Label Suite][Old", false},
        {"REGEXECINSTALL [true", false},
        {"REGEXECDELETE [true", false},
        {"INIWRITE [a", false},
        {"REGWRITE [HKEY_CURRENT_USER\\Software\\Brimvale\\T][x", true},  // a keyword of this phase
        {"REGPATHWRITE [HKEY_CURRENT_USER\\Software\\Brimvale\\T][x", false},
    };
    for (const Case& c : cases) {
        // Every case starts as a first installation, so the folder, key and log of the case before
        // are removed first.
        fs::remove_all(Destination());
        DeleteMachineKey("SOFTWARE\\Brimvale", "Label");
        ResetInstallLog();
        Distribution({"FIRSTINSTALL [HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Label]"}, {c.action});
        TFormMain main;
        Prepare();
        Messages.clear();
        EXPECT_EQ(RunPage(main), PAGE_INSTPRN) << c.action;
        const bool reported = std::find(Messages.begin(), Messages.end(),
                                        "Error(s) occurred while writing registry information") != Messages.end();
        EXPECT_EQ(reported, c.reported) << c.action;
        EXPECT_TRUE(fs::exists(Destination() + "/quorra3")) << c.action;
    }
}

// Reading the data sources and keeping an alias for a while leave no file of their own: the
// empty odbc.ini the driver manager makes where the user has none goes again, one that was
// there stays, and the machine part's file goes with its last key.
TEST(SampleAliasFiles, TheEngineLeavesTheUsersFilesAsItFoundThem) {
    const testing_support::ScopedSettingsFolder settings;
    const std::string machine = JoinPath(settings.path(), "HKEY_LOCAL_MACHINE.reg");
    const testing_support::TempDir home;
    for (const bool userHasOne : {false, true}) {
        SCOPED_TRACE(userHasOne ? "an empty odbc.ini of the user's" : "no odbc.ini");
        const std::string ini = home.file(userHasOne ? "kept.ini" : "none.ini");
        if (userHasOne) testing_support::WriteFile(ini, "");
        // Lives for one round of the loop, so each round's engine start sees its own ini file: one
        // that doesn't exist, then an empty one.
        const testing_support::ScopedEnvironment named("ODBCINI", ini);
        ASSERT_EQ(DbiInit(), DBIERR_NONE);
        EXPECT_EQ(DbiGetDatabaseDriver("Vord Samples"), "");
        ASSERT_EQ(DbiAddAlias("Vord Samples", "STANDARD", "PATH:" + home.path(), true), DBIERR_NONE);
        EXPECT_TRUE(fs::exists(machine));
        ASSERT_EQ(DbiDeleteAlias("Vord Samples"), DBIERR_NONE);
        // The files are judged only after the engine has shut down, when it has nothing left to
        // tidy up.
        DbiExit();
        EXPECT_EQ(fs::exists(ini), userHasOne);
        EXPECT_FALSE(fs::exists(machine)) << testing_support::ReadFile(machine);
    }
}

// The sample alias is a lasting alias of the engine's standard driver on the sample
// folder; the data source of its name that earlier sets wrote (of a driver "TEXT" that
// is none) gives way, others stay, and the removal takes the alias and its keys.
TEST_F(CopyPageTree, TheSampleAliasIsAFolderAliasOfTheEngineAndGoesWithTheRemoval) {
    // Begins with two data sources: one under the alias's own name, which the installation must
    // drop, and an unrelated one, which must outlast both the installation and the removal.
    const testing_support::ScopedOdbcFiles odbc("", "[Vord Samples]\nDriver=TEXT\nPATH=/old\n\n[Kept]\nDriver=Other\n");
    Distribution({"FIRSTINSTALL [HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Label]"},
                 {"VORDSAMPLEALIAS [PROGRAM][samples][Vord Samples]"});
    TFormMain main;
    Prepare();
    Messages.clear();
    EXPECT_EQ(RunPage(main), PAGE_INSTPRN);
    EXPECT_EQ(Messages, std::vector<std::string>{});
    const std::string sources = testing_support::ReadFile(odbc.Sources());
    EXPECT_EQ(sources.find("[Vord Samples]"), std::string::npos) << sources;
    EXPECT_NE(sources.find("[Kept]"), std::string::npos) << sources;

    // The test makes the samples folder itself, so that the alias has a real folder to open.
    fs::create_directories(Destination() + "/samples");
    ASSERT_EQ(DbiInit(), DBIERR_NONE);
    EXPECT_EQ(DbiGetDatabaseDriver("Vord Samples"), "STANDARD");
    hDBIDb database = 0;
    ASSERT_EQ(DbiOpenDatabase("Vord Samples", "STANDARD", {}, database), DBIERR_NONE) << DbiGetErrorInfo().text;
    std::string folder;
    EXPECT_EQ(DbiGetDirectory(database, folder), DBIERR_NONE);
    EXPECT_EQ(folder, Destination() + "/samples");
    EXPECT_TRUE(KeyExists("HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Database Engine\\Aliases\\Vord Samples"));
    DbiCloseDatabase(database);
    // The engine is closed before the removal and started again after it, so the second lookup
    // reads the state the removal left and not one held since the installation.
    DbiExit();

    RemoveAll(main);
    ASSERT_EQ(DbiInit(), DBIERR_NONE);
    EXPECT_EQ(DbiGetDatabaseDriver("Vord Samples"), "");
    DbiExit();
    // The check is on the engine's parent key, not just the alias: the keys made on the way down
    // to it must go as well.
    EXPECT_FALSE(KeyExists("HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\Database Engine"))
        << "no key of the engine's aliases is left";
    EXPECT_NE(testing_support::ReadFile(odbc.Sources()).find("[Kept]"), std::string::npos);
}
