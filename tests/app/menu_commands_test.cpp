// The application's own menu commands in the running designer: the label import
// through fixture import libraries, the label converter, sending a label by mail, the
// check-digit manager's enabler and the product name in the Help menu.
#include "RunningDesigner.h"

#include "DialogDriver.h"
#include "app/TVordFrame.h"
#include "services/TCommandEnabler.h"
#include "services/messages.h"
#include "documents/TCommonDocData.h"
#include "documents/TDocTemplate.h"
#include "documents/TDocument.h"
#include "documents/vordDocManager.h"
#include "label/TLabel.h"
#include "documents/vordDocument.h"
#include "platform/TCompoundFile.h"
#include "platform/codepage.h"
#include "platform/paths.h"

#include <QComboBox>
#include <QFileDialog>
#include <QTest>
#include <QMenuBar>

using testing_support::ReadFile;
using testing_support::ScopedEnvironment;
using testing_support::ScopedModalDriver;
using testing_support::SelectInFileDialog;
using testing_support::WriteFile;

namespace fs = std::filesystem;

namespace {

// A path where nothing stands reads as no lines, so an empty result also covers a log nobody
// wrote. The newline at a file's end adds no empty last line: "a\n" gives one line, "a".
std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(fs::exists(path) ? ReadFile(path) : std::string());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Base fixture: an idle designer with its document manager at hand and an empty message list.
// FIXTURE_LOG is set while the fixture is constructed, before SetUp starts the designer, so a
// library loaded at any later time finds it.
class MenuCommandsTest : public RunningDesigner {
protected:
    void SetUp() override {
        RunningDesigner::SetUp();
        StartIdle();
        // A fatal failure here makes the framework skip the test's body, so the tests use App and
        // Manager without checking them again.
        ASSERT_TRUE(App && App->GetMainWindow());
        Manager = dynamic_cast<vordDocManager*>(App->GetDocManager());
        ASSERT_TRUE(Manager);
        // Drops whatever the start reported: the tests count messages exactly and read the first
        // one as their own.
        Messages.clear();
    }

    // Puts the fixture library into the program folder under `name`.
    void Install(const char* fixture, const std::string& name) {
        // An existing file of that name is replaced, so a test may exchange a library that SetUp
        // installed. Libraries are installed with the ending .so, while the settings name them
        // with .dll.
        fs::copy_file(std::string(VORD_FIXTURE_LIBRARIES) + "/" + fixture + ".so", dir_.file(name.c_str()),
                      fs::copy_options::overwrite_existing);
    }
    std::string Text(int id) { return LoadResString(id); }
    // Asks the application for the command's state the way a menu does, by sending an enabler
    // round and reading what the handler left in it. A command that no handler takes fails the
    // test here instead of passing for a disabled one.
    bool Enabled(int id) {
        TCommandEnabler enabler(id);
        EXPECT_TRUE(App->DispatchEnabler(enabler));
        return enabler.IsEnabled();
    }
    // Files whose name begins with "vimp"; rfind from position 0 looks at the beginning only. The
    // folder must exist, since the directory iterator throws otherwise.
    std::vector<std::string> TemporaryFiles(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().rfind("vimp", 0) == 0) names.push_back(entry.path().string());
        return names;
    }

    vordDocManager* Manager = nullptr;
    // Has to stand before LogVariable, which is initialised from it: members are constructed in
    // the order of their declaration.
    const std::string Log = dir_.file("fixture.log");
    ScopedEnvironment LogVariable{"FIXTURE_LOG", Log};
};

// Three import libraries and a folder of files for them. The first line of each import file is the
// result its conversion gives: 0 succeeds and the label after it is the output, a number above 0
// is the id of a designer's message, a number below 0 is an error of the library's own.
class ImportTest : public MenuCommandsTest {
protected:
    void SetUp() override {
        MenuCommandsTest::SetUp();
        Install("import3", "alpha.so");
        Install("importnomasks", "gamma.so");
        Install("import2", "beta.so");
        ImportDir = dir_.file("import");
        fs::create_directory(ImportDir);
        DeskTop().ImportDir = ImportDir;
        // The order fixes the rows of the file dialog. Alpha fills rows 0 to 2, gamma offers no
        // formats and takes no row, beta fills rows 3 and 4. With gamma in the middle, a row
        // counted without regard to it would lead to the wrong library.
        DeskTop().ImportFilters = {"alpha.dll", "gamma.dll", "beta.dll"};
        // The number of filters is a setting of its own beside the list, so whoever changes the
        // list sets both.
        DeskTop().ImportFilterCount = 3;
        const std::string label = ReadFile(testing_support::TestDataFolder() + "/textform/minimal.lbt");
        WriteFile(ImportDir + "/good.b1", "0\n" + label);
        WriteFile(ImportDir + "/own.b1", "-1\n");
        WriteFile(ImportDir + "/ours.b1", "1141\n");
        WriteFile(ImportDir + "/good.a2", "0\n" + label);
        WriteFile(ImportDir + "/own.a2", "-3\n");
    }
    // Imports `file` through the dialog's filter at `filter` (0-based); the dialog's filters.
    // With `goThere` the person first goes to the import folder, the dialog having opened
    // on another.
    QStringList Import(const std::string& file, int filter, bool goThere = false) {
        // Filled by the driver while the dialog runs. It stays empty if no dialog opens, which a
        // comparison with the expected filters then shows.
        QStringList filters;
        // The driver must be in place before the command is called, because the command returns
        // only after its dialog has closed. The file is always taken from the fixture's ImportDir,
        // which may differ from the folder in the settings.
        ScopedModalDriver driver([&](QDialog& running) {
            auto& dialog = dynamic_cast<QFileDialog&>(running);
            filters = dialog.nameFilters();
            dialog.selectNameFilter(filters.value(filter));
            if (goThere) dialog.setDirectory(QString::fromStdString(ImportDir));
            SelectInFileDialog(dialog, QString::fromStdString(ImportDir + "/" + file));
            if (file == "good.b1") testing_support::SaveGrab(dialog, "app", "import_dialog");
            running.accept();
        });
        App->CmImportLabel();
        return filters;
    }

    std::string ImportDir;
};

// Row 3 is beta's first: the three rows of alpha come off, 3 - 3 = 0, which is format 1 of beta.
// Gamma stands between them in the settings but adds nothing to the count.
TEST_F(ImportTest, TheChosenFilterPicksLibraryAndFormatByPosition) {
    const size_t before = Manager->GetDocuments().size();
    const QStringList filters = Import("good.b1", 3);
    EXPECT_EQ(filters, (QStringList{"alpha format 1 (*.a1)", "alpha format 2 (*.a2)", "alpha format 3 (*.a3)",
                                    "beta format 1 (*.b1)", "beta format 2 (*.b2)"}));
    EXPECT_EQ(Lines(Log), (std::vector<std::string>{"beta ConvertFile 1"}));
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list. The same form is used further down.
    EXPECT_TRUE(Messages.empty()) << Messages.front();
    // The converted label opens as a new untitled label, no longer in text form.
    const std::vector<TDocument*> documents = Manager->GetDocuments();
    ASSERT_EQ(documents.size(), before + 1);
    // The manager lists its newest document last.
    TDocument* imported = documents.back();
    EXPECT_TRUE(imported->GetDocPath().empty());
    EXPECT_EQ(imported->GetTemplate()->GetId(), vordDocManager::LabelTemplateId);
    ASSERT_TRUE(imported->GetDocData()->GetLabel());
    // The width comes from the fixture label, so it shows that the converted contents arrived and
    // not merely an empty new label.
    EXPECT_EQ(imported->GetDocData()->GetLabel()->Settings.LabelSizeX, 8000);
    EXPECT_TRUE(TemporaryFiles(ImportDir).empty());
}

// Runs one import for each kind of failure and compares three things: the calls the library
// logged, the message the designer showed, and the folder left without a temporary file. No case
// may open a document.
TEST_F(ImportTest, ConversionFailuresAreShownAndLeaveNoFile) {
    struct Case {
        const char* file;
        int filter;
        std::vector<std::string> log;
        int message;  // the text shown, 0 for none
    };
    const std::string failed = Text(1170), title = Text(1002);
    // Both texts must be there: an empty text is found at position 0 of any message, and the
    // search below would then prove nothing.
    ASSERT_FALSE(failed.empty() || title.empty());
    const Case cases[] = {
        // The library shows its own error with our texts.
        {"own.a2", 1, {"alpha ConvertFile 2", "alpha ShowErrorMsg " + failed + " | " + title}, 0},
        // A library without its own error display: our text instead of a missing entry.
        {"own.b1", 3, {"beta ConvertFile 1"}, 1170},
        // Above 0: the designer's message of that id.
        {"ours.b1", 3, {"beta ConvertFile 1"}, 1141},
    };
    const size_t before = Manager->GetDocuments().size();
    for (const Case& c : cases) {
        // Log and messages start afresh in each round, as the whole log is compared and the
        // messages are counted.
        fs::remove(Log);
        Messages.clear();
        Import(c.file, c.filter);
        EXPECT_EQ(Lines(Log), c.log) << c.file;
        // Fatal on purpose, since the next check reads Messages[0].
        ASSERT_EQ(Messages.size(), c.message ? 1u : 0u) << c.file;
        if (c.message) {
            EXPECT_NE(Messages[0].find(Text(c.message)), std::string::npos) << Messages[0];
        }
        EXPECT_TRUE(TemporaryFiles(ImportDir).empty()) << c.file;
    }
    EXPECT_EQ(Manager->GetDocuments().size(), before);
}

// An import folder that cannot take the converted label (gone, or a file in its place)
// does not stop the import: the label goes through the system's temporary folder, which
// is left as it was. Where no folder takes it, the message names each folder with the
// system's reason, and nothing is imported.
TEST_F(ImportTest, AnImportFolderThatCannotTakeTheConvertedLabelIsPassedBy) {
    const std::string temporary = dir_.file("tmp");
    fs::create_directory(temporary);
    // An empty folder of the test's own serves as the system's temporary folder, so a file left
    // behind is seen and files of other programs do not count.
    ScopedEnvironment tmp("TMPDIR", temporary);
    WriteFile(dir_.file("plain"), "a file");
    // Two ways for the folder to fail: "gone" does not exist, and "plain" is a file where a folder
    // is expected.
    for (const std::string& folder : {dir_.file("gone"), dir_.file("plain")}) {
        SCOPED_TRACE(folder);
        DeskTop().ImportDir = folder;
        Messages.clear();
        const size_t before = Manager->GetDocuments().size();
        // The file to import lies in the fixture's ImportDir, not in the folder of the settings,
        // so the person has to go there first.
        Import("good.b1", 3, true);
        EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
        EXPECT_EQ(Manager->GetDocuments().size(), before + 1);
        EXPECT_TRUE(TemporaryFiles(temporary).empty());
    }
    // Passing the missing folder by must not create it either.
    EXPECT_FALSE(fs::exists(dir_.file("gone")));

    // Each folder named as it is spelt, letters beyond ASCII included.
    const std::string noTemporary = dir_.file("no tmp \303\251t\303\251"), gone = dir_.file("R\303\251ception");
    // Now the second choice fails as well: neither the import folder nor the temporary folder
    // exists. Both names hold an é, written as its two UTF-8 bytes.
    tmp.Set("TMPDIR", noTemporary);
    DeskTop().ImportDir = gone;
    Messages.clear();
    const size_t before = Manager->GetDocuments().size();
    Import("good.b1", 3, true);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages[0].find(Text(10004)), std::string::npos) << Messages[0];
    // The message is in the ANSI code page while the paths are UTF-8, so the expected text is
    // converted before the search. Each folder must appear with its own reason, which is the
    // system's text for a missing path.
    for (const std::string& folder : {gone, noTemporary}) {
        const std::string named = platform::Utf8ToAnsi(folder + ": No such file or directory");
        EXPECT_NE(Messages[0].find(named), std::string::npos) << Messages[0];
    }
    EXPECT_EQ(Manager->GetDocuments().size(), before);
}

// Two libraries whose formats read the same: the row the person picks decides, whichever
// library offers it.
TEST_F(ImportTest, TheRowPickedDecidesBetweenFiltersThatReadTheSame) {
    // Replaces gamma and beta by a library that repeats the names and masks of alpha's first two
    // formats. Rows 0 to 2 are alpha's, rows 3 and 4 the twin's.
    Install("importtwin", "twin.so");
    DeskTop().ImportFilters = {"alpha.dll", "twin.dll"};
    DeskTop().ImportFilterCount = 2;
    // Cuts the two characters "0\n" off good.b1 and puts them back in front, so good.a1 is the
    // same successful conversion under an ending that alpha and its twin read.
    WriteFile(ImportDir + "/good.a1", "0\n" + ReadFile(ImportDir + "/good.b1").substr(2));
    struct Case {
        int row;
        const char* file;
        const char* converted;
    };
    // Cases 0 and 3 use the same file and the same filter text; only the row tells them apart. Row
    // 3 is 3 - 3 = 0, the twin's format 1, and row 4 is its format 2.
    for (const Case& c : {Case{0, "good.a1", "alpha ConvertFile 1"}, Case{3, "good.a1", "alpha twin ConvertFile 1"},
                          Case{4, "good.a2", "alpha twin ConvertFile 2"}}) {
        fs::remove(Log);
        QStringList filters;
        ScopedModalDriver driver([&](QDialog& running) {
            auto& dialog = dynamic_cast<QFileDialog&>(running);
            filters = dialog.nameFilters();
            // The person steps down the list of file types with the arrow key.
            auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(types, nullptr);
            types->setFocus();
            // Selecting a filter by its text, as Import does, cannot tell two equal rows apart.
            // The arrow key moves from the current row to the wanted one, and the check after it
            // makes sure the list really arrived there.
            for (int i = types->currentIndex(); i < c.row; ++i) QTest::keyClick(types, Qt::Key_Down);
            EXPECT_EQ(types->currentIndex(), c.row);
            SelectInFileDialog(dialog, QString::fromStdString(ImportDir + "/" + c.file));
            if (c.row == 3) testing_support::SaveGrab(dialog, "app", "import_dialog_twin_filters");
            running.accept();
        });
        App->CmImportLabel();
        EXPECT_EQ(filters, (QStringList{"alpha format 1 (*.a1)", "alpha format 2 (*.a2)", "alpha format 3 (*.a3)",
                                        "alpha format 1 (*.a1)", "alpha format 2 (*.a2)"}));
        EXPECT_EQ(Lines(Log), std::vector<std::string>{c.converted}) << c.row;
    }
}

TEST_F(ImportTest, WithoutAUsableLibraryNothingIsOffered) {
    // No library at all, one without formats, and a missing one followed by one without formats.
    // All three must end in the same message instead of a file dialog with an empty list of types.
    const std::vector<std::vector<std::string>> settings = {{}, {"gamma.dll"}, {"missing.dll", "gamma.dll"}};
    for (const auto& libraries : settings) {
        DeskTop().ImportFilters = libraries;
        DeskTop().ImportFilterCount = int(libraries.size());
        Messages.clear();
        bool shown = false;
        // The driver is there only to notice a dialog that should not open.
        ScopedModalDriver driver([&](QDialog&) { shown = true; });
        App->CmImportLabel();
        EXPECT_FALSE(shown);
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_NE(Messages[0].find(Text(1169)), std::string::npos);
    }
    EXPECT_TRUE(Lines(Log).empty());
}

TEST_F(ImportTest, TheJobCommandConvertsThroughTheSameLibraries) {
    const std::string target = dir_.file("imported.lbl");
    // The last two numbers are the library, counted from 0 in the order of the settings, and its
    // format, counted from 1: "0,2" is alpha's second format.
    RunJob("import.job", "IMPORTLABEL " + ImportDir + "/good.a2," + target + ",0,2\n");
    EXPECT_EQ(Lines(Log), (std::vector<std::string>{"alpha ConvertFile 2"}));
    EXPECT_TRUE(fs::exists(target));
    // The target exists from the first job, so only a fresh log can show that the second job
    // converted nothing. Its index 3 is one past the last library, as the three have the indices 0
    // to 2.
    fs::remove(Log);
    // An index beyond the libraries converts nothing.
    RunJob("beyond.job", "IMPORTLABEL " + ImportDir + "/good.a2," + target + ",3,1\n");
    EXPECT_TRUE(Lines(Log).empty());
    EXPECT_TRUE(TemporaryFiles(ImportDir).empty());
}

// The job command reads the names of its files in the job's encoding: UTF-8, code page
// 850, or Windows-1252 after OEMTOANSI OFF, which holds for the later jobs of the run.
TEST_F(ImportTest, TheJobCommandNamesFilesInTheJobsEncoding) {
    // One file on disk serves all cases under its UTF-8 name; each job spells that name in its own
    // bytes and must reach the same file.
    fs::copy_file(ImportDir + "/good.a2", ImportDir + "/Größe.a2");
    const struct {
        const char* name;
        std::string first, o, sharp;  // the job's first line, "ö" and "ß" as the job writes them
    } cases[] = {
        {"dos", "", "\x94", "\xE1"},
        {"utf8", "", "\xC3\xB6", "\xC3\x9F"},
        {"windows", "OEMTOANSI OFF\n", "\xF6", "\xDF"},
    };
    // The Windows case has to stay last: OEMTOANSI OFF holds for the later jobs of the run, and
    // the DOS case after it would have its bytes read as Windows-1252.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(Log);
        // Joined from parts because a hexadecimal escape takes every hex digit that follows:
        // "\xE1e" would be read as one number, not as a byte and the letter e.
        const std::string word = "Gr" + c.o + c.sharp + "e";
        RunJob(std::string(c.name) + ".job", c.first + "IMPORTLABEL " + ImportDir + "/" + word + ".a2," +
                                                 dir_.file(word + "-" + c.name) + ".lbl,0,2\n");
        EXPECT_EQ(Lines(Log), (std::vector<std::string>{"alpha ConvertFile 2"}));
        EXPECT_TRUE(fs::exists(dir_.file(std::string("Größe-") + c.name + ".lbl")));
    }
    EXPECT_TRUE(TemporaryFiles(ImportDir).empty());
}

TEST_F(MenuCommandsTest, TheConverterIsOfferedOnlyWhenItIsThereAndStartsWithoutAShell) {
    // The state is asked anew each time: the command is disabled while the program folder holds no
    // converter, and enabled below as soon as the file is there, without a restart.
    EXPECT_FALSE(Enabled(vordApp::CmLabelConverterId));
    const std::string ran = dir_.file("converter ran");
    // A script plays the converter and writes down how many arguments it got. The "0" read at the
    // end shows it was started with none.
    WriteFile(dir_.file("tessle.exe"), "#!/bin/sh\necho \"$#\" > \"" + ran + "\"\n");
    fs::permissions(dir_.file("tessle.exe"), fs::perms::owner_all);
    EXPECT_TRUE(Enabled(vordApp::CmLabelConverterId));
    App->CmLabelConverter();
    // The converter runs as a process of its own, so its output may come after the command has
    // returned. The shell creates the file before echo writes to it, hence the wait for contents
    // and not just for the file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(ran) && !ReadFile(ran).empty(); }));
    EXPECT_EQ(ReadFile(ran), "0\n");
}

// A script named xdg-email takes the place of the mail program and writes down each argument on a
// line, then "exists" if the attachment is there at that moment. The test sends an untitled,
// modified document first, then the same document saved under a name.
TEST_F(MenuCommandsTest, SendAttachesACopyAndLeavesTheDocumentAsItWas) {
    const std::string bin = dir_.file("bin"), sent = dir_.file("sent");
    fs::create_directory(bin);
    WriteFile(bin + "/xdg-email", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done >> \"" + sent +
                                      "\"\n[ -f \"$2\" ] && echo exists >> \"" + sent + "\"\n");
    fs::permissions(bin + "/xdg-email", fs::perms::owner_all);
    // PATH is replaced, not extended, so an installed xdg-email cannot be started by the test. The
    // script gets by with the shell's built-in commands, as nothing else can be found.
    ScopedEnvironment path("PATH", bin);
    TDocTemplate* labels = Manager->FindTemplate(vordDocManager::LabelTemplateId);
    ASSERT_TRUE(labels);

    TDocument* untitled = Manager->CreateDoc(*labels, "");
    ASSERT_TRUE(untitled);
    Manager->SetCurrentDoc(untitled);
    untitled->SetDirty(true);
    EXPECT_TRUE(Enabled(vordApp::CmSendMailId));
    App->CmSendMail();
    // Read without waiting, so the test relies on the command returning only after the mail
    // program has finished.
    std::vector<std::string> args = Lines(sent);
    // Four arguments (--attach, the file, --subject, the title) and the line "exists".
    ASSERT_EQ(args.size(), 5u);
    EXPECT_EQ(args[0], "--attach");
    EXPECT_EQ(fs::path(args[1]).filename(), "Document.lbl");
    EXPECT_EQ(args[2], "--subject");
    EXPECT_EQ(args[3], "Document");
    EXPECT_EQ(args[4], "exists");
    EXPECT_TRUE(untitled->GetDocPath().empty());
    EXPECT_TRUE(untitled->IsDirty());

    const std::string named = dir_.file("a.lbl");
    untitled->SetDocPath(named);
    ASSERT_TRUE(untitled->Commit(true));
    // The script appends to its output, so the lines of the first mail have to go before the
    // second.
    fs::remove(sent);
    App->CmSendMail();
    args = Lines(sent);
    ASSERT_EQ(args.size(), 5u);
    EXPECT_EQ(fs::path(args[1]).filename(), "a.lbl");
    // Same file name, other place: what is attached is a copy and not the document's own file.
    EXPECT_NE(args[1], named);
    EXPECT_EQ(args[3], "a.lbl");
    EXPECT_EQ(untitled->GetDocPath(), named);
    EXPECT_FALSE(untitled->IsDirty());
    EXPECT_TRUE(Messages.empty());
}

// Each form goes out under its own name and in its own form, the same bytes a save
// writes; the open document stays on its own file, modified as it was, and its next save
// writes that file while the mailed copy stays as it was sent.
TEST_F(MenuCommandsTest, SendMailsEachFormUnderItsOwnNameAndLeavesTheDocumentOnItsFile) {
    const std::string bin = dir_.file("bin"), sent = dir_.file("sent");
    fs::create_directory(bin);
    // Only the second argument is written down, the path of the attached copy, so one mail gives
    // one line.
    WriteFile(bin + "/xdg-email", "#!/bin/sh\necho \"$2\" >> \"" + sent + "\"\n");
    fs::permissions(bin + "/xdg-email", fs::perms::owner_all);
    ScopedEnvironment path("PATH", bin);
    struct Case {
        const char* form;
        const char* name;
        const char* attachment;
    };
    // The names cover the three forms, an ending in capitals and a letter beyond ASCII, which are
    // both kept, and a name without an ending: "shelf" goes out as "shelf.lbl".
    const Case cases[] = {
        {vordDocManager::LabelTemplateId, "x.lbl", "x.lbl"},
        {vordDocManager::TextLabelTemplateId, "x.lbt", "x.lbt"},
        {vordDocManager::StockTemplateId, "x.stk", "x.stk"},
        {vordDocManager::TextLabelTemplateId, "R\303\251ception.LBT", "R\303\251ception.LBT"},
        {vordDocManager::LabelTemplateId, "shelf", "shelf.lbl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDocTemplate* form = Manager->FindTemplate(c.form);
        ASSERT_TRUE(form);
        TDocument* doc = Manager->CreateDoc(*form, "");
        ASSERT_TRUE(doc);
        Manager->SetCurrentDoc(doc);
        const std::string own = dir_.file(c.name);
        doc->SetDocPath(own);
        ASSERT_TRUE(doc->Commit(true));
        // These bytes are the measure for the rest of the round: the copy must equal them both
        // before and after the document's next save, and the document's own file must differ from
        // them after it.
        const std::string saved = ReadFile(own);
        doc->SetDirty(true);

        fs::remove(sent);
        App->CmSendMail();
        const std::vector<std::string> copies = Lines(sent);
        ASSERT_EQ(copies.size(), 1u);
        const std::string copy = copies[0];
        EXPECT_EQ(fs::path(copy).filename(), c.attachment);
        // Compared as a truth value, so that a failure prints the two sizes and not the contents
        // of both files.
        EXPECT_TRUE(ReadFile(copy) == saved)
            << "the copy is what a save writes: " << ReadFile(copy).size() << " bytes against " << saved.size();
        EXPECT_EQ(doc->GetDocPath(), own);
        EXPECT_TRUE(doc->IsDirty());
        // Holds only for documents that are bound to a compound file; for the others the check is
        // passed over.
        if (const auto* label = dynamic_cast<vordDocument*>(doc); label && label->GetCompoundFile()) {
            EXPECT_TRUE(platform::SameFile(label->GetCompoundFile()->Path(), own)) << "still bound to its own file";
        }

        // A real change to the label, so the next save must give other bytes than the first one.
        doc->GetDocData()->GetLabel()->Settings.LabelSizeX += 500;
        ASSERT_TRUE(doc->Commit(true));
        EXPECT_NE(ReadFile(own), saved) << "the next save writes the document's own file";
        EXPECT_TRUE(ReadFile(copy) == saved) << "and leaves the mailed copy alone";
        EXPECT_FALSE(doc->IsDirty());
        Manager->CloseDoc(*doc);
    }
    EXPECT_TRUE(Messages.empty()) << Messages.front();
}

// A mail program that takes nothing (no mail client behind it, or none that starts) is
// reported with its reason, and the document stays as it was.
TEST_F(MenuCommandsTest, AMailProgramThatTakesNothingIsReported) {
    const std::string bin = dir_.file("bin");
    fs::create_directory(bin);
    WriteFile(bin + "/xdg-email", "#!/bin/sh\nexit 3\n");
    fs::permissions(bin + "/xdg-email", fs::perms::owner_all);
    ScopedEnvironment path("PATH", bin);
    TDocTemplate* labels = Manager->FindTemplate(vordDocManager::LabelTemplateId);
    TDocument* doc = Manager->CreateDoc(*labels, "");
    ASSERT_TRUE(doc);
    Manager->SetCurrentDoc(doc);
    doc->SetDirty(true);
    // Sent twice because a program that fails must be reported each time and leave the command
    // enabled, unlike a missing program, which is reported once and then disables it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Messages.clear();
        App->CmSendMail();
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_NE(Messages[0].find(Text(1269)), std::string::npos) << Messages[0];
        EXPECT_NE(Messages[0].find("xdg-email: exit status 3"), std::string::npos) << Messages[0];
        EXPECT_TRUE(Enabled(vordApp::CmSendMailId)) << "a mail client may be set up later";
    }
    EXPECT_TRUE(doc->GetDocPath().empty());
    EXPECT_TRUE(doc->IsDirty());
}

TEST_F(MenuCommandsTest, WithoutAMailProgramSendSaysSoOnce) {
    // PATH names a folder that does not exist, so no mail program can be found.
    ScopedEnvironment path("PATH", dir_.file("nowhere"));
    TDocTemplate* labels = Manager->FindTemplate(vordDocManager::LabelTemplateId);
    Manager->SetCurrentDoc(Manager->CreateDoc(*labels, ""));
    EXPECT_TRUE(Enabled(vordApp::CmSendMailId));
    App->CmSendMail();
    // The first call finds no program, reports it and disables the command. This second one must
    // stay silent, which leaves one message in all.
    App->CmSendMail();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages[0].find(Text(1269)), std::string::npos);
    EXPECT_FALSE(Enabled(vordApp::CmSendMailId));
}

TEST_F(MenuCommandsTest, CheckDigitsWaitForPrints) {
    EXPECT_TRUE(Enabled(vordApp::CmCheckDigitAlgorithmsId));
    // The count is set by hand to stand for a running print; no print is started. It goes back to
    // 0 before the test ends.
    App->PrintsRunning = 1;
    EXPECT_FALSE(Enabled(vordApp::CmCheckDigitAlgorithmsId));
    App->PrintsRunning = 0;
    EXPECT_TRUE(Enabled(vordApp::CmImportLabelId));
}

TEST_F(MenuCommandsTest, TheHelpItemGetsTheProductNameOnce) {
    QMenuBar bar;
    bar.addMenu("&File")->addAction("&New");
    QMenu* help = bar.addMenu("&Help");
    QAction* item = help->addAction("&Info");
    item->setData(vordApp::HelpProductItemId);
    QAction* named = bar.addMenu("&Other")->addAction("VordLabel Tips");
    named->setData(vordApp::HelpProductItemId);
    // Only the last pop-up is the Help menu.
    App->PreProcessMenu(&bar);
    // At this call "Other" is the last pop-up. Its item already bears the product name and stays
    // as it is, and the item in "Help" is not touched although it has the same id.
    EXPECT_EQ(named->text(), "VordLabel Tips");
    EXPECT_EQ(item->text(), "&Info");
    // Without "Other", "Help" is the last pop-up, and its item gets the name in front: "&Info"
    // becomes "VordLabel &Info". The call after that finds the name there and adds nothing.
    bar.removeAction(bar.actions().back());
    App->PreProcessMenu(&bar);
    EXPECT_EQ(item->text(), "VordLabel &Info");
    App->PreProcessMenu(&bar);
    EXPECT_EQ(item->text(), "VordLabel &Info");
}

// While a label view is active, the view's Edit and Object menus stand in the menu bar
// in place of the frame's Edit menu; they go with the last label view.
TEST_F(MenuCommandsTest, AnActiveLabelViewBringsItsEditAndObjectMenus) {
    TVordFrame* frame = App->GetMainWindow();
    frame->show();
    const auto titles = [frame] {
        QStringList texts;
        for (QAction* action : frame->menuBar()->actions()) texts << action->text();
        return texts;
    };
    // The bar without a label view, taken before a document is opened; the end of the test
    // compares against it.
    const QStringList plain = titles();
    ASSERT_EQ(plain.value(1), "&Edit");
    Manager->CmFileNew();
    QApplication::processEvents();
    const QStringList merged = titles();
    // One menu goes and two come, so the bar grows by one. Everything after them moves one place
    // to the right, which is why position 3 onwards is compared with position 2 onwards of the
    // plain bar.
    ASSERT_EQ(merged.size(), plain.size() + 1);
    EXPECT_EQ(merged.mid(1, 2), (QStringList{"&Edit", "O&bject"}));
    EXPECT_EQ(merged.mid(3), plain.mid(2));
    // Both Edit menus have the same title, so only the command ids of the entries can tell that
    // the view's menu has replaced the frame's.
    QList<int> editIds;
    for (QAction* action : frame->menuBar()->actions()[1]->menu()->actions()) editIds << action->data().toInt();
    EXPECT_TRUE(editIds.contains(24311) && editIds.contains(601)) << "the view's own Edit menu";
    EXPECT_FALSE(testing_support::SaveGrab(*frame, "app", "frame_with_label_view_menus").empty());
    for (TDocument* doc : Manager->GetDocuments()) Manager->CloseDoc(*doc);
    // Deletions put off with deleteLater are not sure to be carried out by processEvents when
    // called outside a running event loop, so they are sent explicitly before the bar is read
    // again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(titles(), plain);
}

}  // namespace
