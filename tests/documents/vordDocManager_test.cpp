// The document manager with documents that keep a label in a one-line file: which
// template a file opens through, read-only files, Save As between the three kinds of
// label file, the questions before closing, and the commands' enablers.
#include "documents/vordDocManager.h"

#include "DialogDriver.h"
#include "TestSupport.h"
#include "services/TLanguageModule.h"
#include "services/messages.h"
#include "services/TCommandEnabler.h"
#include "services/TDeskTop.h"
#include "documents/TCommonDocData.h"
#include "documents/TDocTemplate.h"
#include "documents/TDocument.h"
#include "documents/TLabelOpenDialog.h"
#include "documents/TView.h"
#include "documents/TVordFileSaveDialog.h"
#include "documents/TVordOpenSaveData.h"
#include "documents/TVordRecentFiles.h"
#include "documents/application_link.h"
#include "tests/documents/IdleApplicationLink.h"
#include "label/TGraphics.h"
#include "label/TLabel.h"
#include "label/TRectangle.h"
#include "platform/TXOwl.h"
#include "platform/codepage.h"
#include "platform/message_service.h"
#include "platform/paths.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <vector>

using testing_support::ReadFile;
using testing_support::ScopedModalDriver;
using testing_support::ScopedSettingsFolder;
using testing_support::SelectInFileDialog;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Whether the fake documents' next commit fails, whether their files raise the
// framework's exception, and how many were made.
bool failCommit = false;
bool raiseOnFile = false;
// SetUp resets the two flags above but not this counter, so serial numbers run on through the
// tests of one process. A test can therefore compare two serials with each other, but must not
// expect a certain number.
int documentsMade = 0;

// A document of the label model as the manager sees it: its file is one line, "label"
// or "text label" (the text form) or "stock"; it opens read-only as the label and stock
// documents do (the manager's request or the file's attribute).
class FakeDocument : public TDocument {
public:
    explicit FakeDocument(bool stock) : Data(stock), Stock(stock), Serial(++documentsMade) {}

    // The data is a member and goes with the document, yet the tests find the same TLabel in the
    // document that Save As makes in place of this one. A label pointer taken before a Save As can
    // still be compared afterwards; the document pointer cannot be followed once that document is
    // closed.
    TCommonDocData* GetDocData() override { return &Data; }
    void SetTextForm(bool textForm) override { TextForm = textForm; }
    // Both the template and the manager must be known to the document before this runs, as the id
    // and the read-only request are read from them. The request has to be read here because the
    // manager drops it as soon as the open or creation ends; from then on the open mode alone
    // carries it.
    bool InitDoc() override {
        if (GetTemplate()->GetId() == vordDocManager::TextLabelTemplateId) TextForm = true;
        const bool readOnly = GetDocManager()->IsReadOnlyRequested();
        SetOpenMode(ofTransacted | (readOnly ? ofRead : ofReadWrite));
        return true;
    }
    // The file has to hold exactly the word that Content gives for this kind, so opening a file
    // through the wrong template fails just as a damaged file does. "text label" read by a
    // document whose TextForm is false returns false. The open mode passed in plays no part.
    bool Open(int, const std::string& path) override {
        if (raiseOnFile) throw TXOwl(1017);
        const std::string content = ReadFile(platform::NativePath(path));
        return content == Content();
    }
    // Both ways of failing come before the write, so a commit that fails on request leaves the
    // target file untouched and the document dirty. The dirty flag, the notification and the
    // counter change only after the file is written; the tests read Commits as the number of files
    // really saved.
    bool Commit(bool) override {
        if (raiseOnFile) throw TXOwl(1017);
        if (failCommit) return false;
        if (!platform::WriteFileAtomically(GetDocPath(), Content())) return false;
        SetDirty(false);
        NotifyCommitted();
        ++Commits;
        return true;
    }
    // Nothing is read back from the file: the counter shows that the changes were given up, and
    // clearing the dirty flag lets the document count as unchanged, as after a real return to the
    // file.
    bool Revert(bool) override {
        ++Reverts;
        SetDirty(false);
        return true;
    }

    // Stock is asked first, so a stock document gives "stock" whatever TextForm says. Open
    // compares with this same text that Commit writes, which is why a file saved by one fake
    // document can be opened by another of its kind.
    std::string Content() const { return Stock ? "stock" : TextForm ? "text label" : "label"; }

    TCommonDocData Data;
    bool Stock;
    // Tells documents apart where a new one takes the address of one deleted.
    int Serial;
    // Set by two roads: InitDoc, when the document is made through the text template, and
    // SetTextForm, when the manager turns an existing document into the text form on Save As.
    bool TextForm = false;
    int Commits = 0;
    int Reverts = 0;
};

// TDocTemplateT is given only the type of its document, so the choice between label and stock has
// to sit in a constructor without arguments.
struct FakeLabelDocument : FakeDocument {
    FakeLabelDocument() : FakeDocument(false) {}
};
struct FakeStockDocument : FakeDocument {
    FakeStockDocument() : FakeDocument(true) {}
};

// Widget and view are one object here, so deleting the window deletes the view as well. AllowClose
// and MouseMode are plain switches through which a test makes the view refuse or hinder a close.
class FakeView : public QWidget, public TView {
public:
    FakeView(TDocument& doc, QWidget* parent) : QWidget(parent), TView(doc) {}
    // Detaching has to happen in this body, while the object is still a whole FakeView and its
    // overrides still answer; in the base destructors they no longer would. It is also how the
    // document learns that a view has gone.
    ~FakeView() override { DetachFromDocument(); }
    QWidget* GetWindow() override { return this; }
    bool CanClose() override { return AllowClose; }
    int GetMouseMode() const override { return MouseMode; }

    bool AllowClose = true;
    int MouseMode = 1;
};

// Takes the place of the running application for the enablers and for help. Prints drives both
// print questions, so a test sets one number and the two answers cannot disagree.
class FakeApplication : public IdleApplicationLink {
public:
    int GetPrintsRunning() const override { return Prints; }
    bool IsPrinting() const override { return Prints > 0; }
    // Help mode lasts for one command: the first id is recorded and the mode switched off, and
    // true tells the caller that the command has been dealt with. Outside help mode it returns
    // false and the command runs as usual.
    bool ShowCommandHelp(int id) override {
        if (!HelpMode) return false;
        HelpMode = false;
        HelpShown.push_back(id);
        return true;
    }

    int Prints = 0;
    bool HelpMode = false;
    std::vector<int> HelpShown;
};

struct Message {
    std::string title, text;
    unsigned style;
};

// Members are destroyed in reverse order, so the settings folder and the temporary folder outlast
// the manager and any documents still open when a test ends.
class DocManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        failCommit = false;
        raiseOnFile = false;
        // The order of registration shows in the dialogs: Save As of a label lists label, stock,
        // text, and that order gives the 1-based type numbers passed to choose. Registering the
        // templates in another order would change what those numbers pick.
        labelTpl = manager.RegisterTemplate(std::make_unique<TDocTemplateT<FakeLabelDocument, FakeView>>(
            vordDocManager::LabelTemplateId, "VordLabel Label", "*.lbl", "lbl", dir.path(), 0x4C200002));
        stockTpl = manager.RegisterTemplate(std::make_unique<TDocTemplateT<FakeStockDocument, FakeView>>(
            vordDocManager::StockTemplateId, "VordLabel Stock", "*.stk", "stk", dir.path(), 0x4E000002));
        textTpl = manager.RegisterTemplate(std::make_unique<TDocTemplateT<FakeLabelDocument, FakeView>>(
            vordDocManager::TextLabelTemplateId, "VordLabel Label (text)", "*.lbt", "lbt", dir.path(), 0x4E200002));
        manager.SetRecentFiles(&recent);
        // The data is copied before the answer changes it, so dialogs holds what the manager
        // offered, not what was chosen. As the copy is stored first, dialogs.size() is already 1
        // while the first dialog is being answered, which several tests use to tell a first dialog
        // from a repeated one. Without a dialogAnswer the dialog counts as cancelled.
        manager.SetFileDialogRunner([this](TVordOpenSaveData& data, bool save) {
            dialogs.push_back(data);
            dialogSave.push_back(save);
            return dialogAnswer ? dialogAnswer(data) : false;
        });
        // The answer is read when the message comes, not when this is set up, so a test can change
        // it between two calls. Every message that reaches this function is recorded, which makes
        // messages.size() a proof that nothing else was said.
        platform::SetMessageAnswerer([this](const std::string& title, const std::string& text, unsigned style) {
            messages.push_back({title, text, style});
            return answer;
        });
        SetApplicationLink(&app);
    }
    // The application link points at a member and the answerer captures this fixture, so both must
    // be withdrawn before the fixture is destroyed.
    void TearDown() override {
        SetApplicationLink(nullptr);
        platform::SetMessageAnswerer(nullptr);
    }

    // The content has to be the word the document kind expects if the file is to open: "label",
    // "text label" or "stock". Anything else makes a file that is found but cannot be read.
    std::string file(const char* name, const char* content) {
        const std::string path = dir.file(name);
        WriteFile(path, content);
        return path;
    }
    // The dialog picks `path` as the file of the template at `type` (1-based).
    void choose(const std::string& path, int type, bool readOnly = false) {
        // The type counts within the list this one dialog offers, not among all registered
        // templates. In Open, which lists label and text, 2 is the text form; in Save As of a
        // label, which lists label, stock and text, 2 is the stock and 3 the text form. The answer
        // stays in force until it is replaced, so later dialogs choose the same file again.
        dialogAnswer = [=](TVordOpenSaveData& data) {
            data.FileName = path;
            data.FilterIndex = type;
            data.ReadOnly = readOnly;
            return true;
        };
    }
    // A cast to a reference throws std::bad_cast for a document of another type instead of giving
    // null. The pointer is followed at once, so it must have been checked before.
    static FakeDocument& fake(TDocument* doc) { return dynamic_cast<FakeDocument&>(*doc); }
    TLabel* label(TDocument* doc) { return doc->GetDocData()->GetLabel(); }

    ScopedSettingsFolder settings;
    TempDir dir;
    vordDocManager manager;
    // Room for four names, which SaveHeadsTheRecentFiles counts on: four other files are just
    // enough to push the first one out.
    TVordRecentFiles recent{4};
    FakeApplication app;
    TDocTemplate* labelTpl = nullptr;
    TDocTemplate* stockTpl = nullptr;
    TDocTemplate* textTpl = nullptr;
    std::function<bool(TVordOpenSaveData&)> dialogAnswer;
    std::vector<TVordOpenSaveData> dialogs;
    std::vector<bool> dialogSave;
    std::vector<Message> messages;
    int answer = platform::IDOK;
};

TEST_F(DocManagerTest, MatchTemplateTriesTheVisibleTemplatesPatterns) {
    // Two patterns in one template, parted by a semicolon, with both wildcards. The question mark
    // takes exactly one character, so "aXc.x" fits "a?c.*" and "abbc.txt" does not.
    manager.RegisterTemplate(std::make_unique<TDocTemplateT<FakeLabelDocument, FakeView>>(
        "other", "Other", "a?c.*;*.q", "q", "", 0));
    struct Case {
        const char* path;
        const char* visible;
        const char* any;
    };
    // The cases fix these rules: letter case does not matter, a folder is ignored with either kind
    // of slash and even with a dot in its name, the extension must fit as a whole, and a name that
    // is nothing but ".lbl" matches no template. The text form and the stock are found only when
    // hidden templates are asked for too.
    const Case cases[] = {
        {"LABEL.LBL", "vord.Document.1", "vord.Document.1"},
        {"/labels/Sub.dir/label.lbl", "vord.Document.1", "vord.Document.1"},
        {"C:\\LABELS\\LABEL.LBL", "vord.Document.1", "vord.Document.1"},
        {"label.lbt", nullptr, "vord.Document.2"},
        {"stock.STK", nullptr, "vord.Stock.1"},
        {"LABEL", nullptr, nullptr},
        {"label.", nullptr, nullptr},
        {".lbl", nullptr, nullptr},
        {"label.lblx", nullptr, nullptr},
        {"label.lb", nullptr, nullptr},
        {"abc.txt", "other", "other"},
        {"aXc.x", "other", "other"},
        {"abbc.txt", nullptr, nullptr},
        {"anything.Q", "other", "other"},
    };
    for (const Case& c : cases) {
        TDocTemplate* visible = manager.MatchTemplate(c.path);
        TDocTemplate* any = manager.MatchTemplate(c.path, true);
        // A missing template is turned into "none" on both sides, so a null result can be compared
        // and printed like an id.
        EXPECT_EQ(visible ? visible->GetId() : "none", c.visible ? c.visible : "none") << c.path;
        EXPECT_EQ(any ? any->GetId() : "none", c.any ? c.any : "none") << c.path;
    }
}

TEST_F(DocManagerTest, EachKindOfFileOpensItsDocumentAndView) {
    struct Case {
        const char* name;
        const char* content;
        const char* tpl;
        bool stock;
        bool textForm;
    };
    const Case cases[] = {
        {"a.lbl", "label", vordDocManager::LabelTemplateId, false, false},
        {"b.LBT", "text label", vordDocManager::TextLabelTemplateId, false, true},
        {"c.stk", "stock", vordDocManager::StockTemplateId, true, false},
    };
    std::vector<TView*> views;
    manager.SetViewHandler([&](TView& view) { views.push_back(&view); });
    // The documents stay open from one round to the next, which is why three are counted after the
    // loop and why each new one must have become the current document.
    for (const Case& c : cases) {
        const std::string path = file(c.name, c.content);
        TDocument* doc = manager.OpenFile(path);
        ASSERT_NE(doc, nullptr) << c.name;
        EXPECT_EQ(doc->GetTemplate()->GetId(), c.tpl) << c.name;
        EXPECT_EQ(fake(doc).TextForm, c.textForm) << c.name;
        EXPECT_EQ(label(doc)->IsStock(), c.stock) << c.name;
        EXPECT_EQ(doc->GetTitle(), c.name);
        EXPECT_TRUE(doc->IsWritable());
        ASSERT_EQ(doc->GetViews().size(), 1u);
        EXPECT_EQ(views.back(), doc->GetFirstView()) << "the application frames every new view";
        EXPECT_EQ(manager.GetCurrentDoc(), doc);
    }
    messages.clear();
    // Naming a file directly gives no file type to fall back on, so an ending that no template
    // knows is refused. The open dialog differs: there the chosen type decides for such a name.
    EXPECT_EQ(manager.OpenFile(dir.file("x.txt")), nullptr) << "no template";
    // Said with the name and why, by every road that names a file.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find(dir.file("x.txt") + ": a file is opened by the end of its name: *.lbl"),
              std::string::npos)
        << messages[0].text;
    EXPECT_EQ(manager.GetDocuments().size(), 3u);

    // A job opens its labels read-only although the files may be written.
    TDocument* job = manager.OpenFile(file("job.lbl", "label"), true);
    ASSERT_NE(job, nullptr);
    EXPECT_FALSE(job->IsWritable());
    EXPECT_FALSE(manager.IsReadOnlyRequested()) << "the request ends with the open";
}

TEST_F(DocManagerTest, OpeningAFileThatIsAlreadyOpenShowsMessageAndOpensNothing) {
    const std::string path = file("a.lbl", "label");
    // The same choice serves both dialogs below, so the second one names the file that the first
    // has just opened.
    choose(path, 1);
    TDocument* first = manager.CreateAnyDoc("", 0);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_FALSE(dialogSave[0]);
    EXPECT_EQ(dialogs[0].Templates, (std::vector<TDocTemplate*>{labelTpl, textTpl}))
        << "the text form is offered beside the label; the hidden stock is not";
    EXPECT_EQ(dialogs[0].InitialDir, dir.path());
    EXPECT_EQ(dialogs[0].DefaultExt, "lbl");

    EXPECT_EQ(manager.CreateAnyDoc("", 0), nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "VordLabel QK - a.lbl");
    EXPECT_EQ(messages[0].text, "Error: Message not found") << "32512 without a language module";
    EXPECT_EQ(manager.GetDocuments().size(), 1u);

    // The check does not depend on the dialog: a path given directly is refused with a message as
    // well, which brings the count to two.
    EXPECT_EQ(manager.OpenFile(path), nullptr);
    EXPECT_EQ(messages.size(), 2u);
}

// A file opens through its own kind whatever file type the dialog showed: a text-form
// label typed under the label type is read as text.
TEST_F(DocManagerTest, OpenReadsTheChosenFileByItsOwnKind) {
    // In the first two cases the ending contradicts the type shown, and the ending wins. In the
    // third no template knows ".txt", so type 1 decides and the file is read as a label. A wrong
    // choice would show, because the content would not be the word that the document expects.
    for (auto [name, content, type, tpl] : {std::tuple{"a.lbt", "text label", 1, vordDocManager::TextLabelTemplateId},
                                            std::tuple{"b.lbl", "label", 2, vordDocManager::LabelTemplateId},
                                            std::tuple{"c.txt", "label", 1, vordDocManager::LabelTemplateId}}) {
        SCOPED_TRACE(name);
        choose(file(name, content), type);
        TDocument* doc = manager.CreateAnyDoc("", 0);
        ASSERT_NE(doc, nullptr) << "read as what it is";
        EXPECT_EQ(doc->GetTemplate()->GetId(), tpl);
    }
    EXPECT_TRUE(messages.empty());
}

// Paths of any length (Linux takes 4096 bytes) are kept whole on every road: Save As
// writes the file named, the recent files hold it, and Open and the recent files open it;
// a file that a path cut short would name is left alone.
TEST_F(DocManagerTest, ALongPathIsKeptWhole) {
    // The loop below ends at exactly 402 characters, in folder names of at most 100 letters. A
    // start of 20 characters grows to 121, 222 and 323, then takes 78 letters and a slash to reach
    // 402. With "/longpath.lbl" the whole path has 415 characters.
    std::string folder = dir.path();
    while (folder.size() < 402) folder += "/" + std::string(std::min<size_t>(100, 401 - folder.size()), 'd');
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/longpath.lbl";
    ASSERT_GT(path.size(), 260u);
    // What the old cut to 259 characters named.
    const std::string cut = path.substr(0, 259);
    // With a start of 20 characters, the first 259 end inside the third long folder name, so this
    // is a separate file beside that folder. It must exist beforehand: a save to a shortened path
    // would then overwrite its text, and the check further down would notice.
    WriteFile(cut, "someone else's file");

    TDocument* doc = manager.OpenFile(file("a.lbl", "label"));
    ASSERT_NE(doc, nullptr);
    choose(path, 1);
    manager.CmFileSaveAs();
    EXPECT_EQ(doc->GetDocPath(), path);
    EXPECT_EQ(ReadFile(path), "label");
    EXPECT_EQ(ReadFile(cut), "someone else's file");
    std::string top;
    recent.GetMenuText(TVordRecentFiles::FirstCommand, top);
    EXPECT_EQ(top, path);

    // The document has to be closed first, as an open file is not opened twice. The dialog still
    // answers with the long path from the Save As above, so the next call opens that file and the
    // one after it is refused.
    manager.CloseDoc(*doc);
    TDocument* opened = manager.CreateAnyDoc("", 0);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->GetDocPath(), path);
    EXPECT_EQ(manager.CreateAnyDoc("", 0), nullptr) << "open already";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "VordLabel QK - longpath.lbl");
    EXPECT_TRUE(std::filesystem::exists(cut));
}

// Save puts the label at the top of the recent files, as Open and Save As do.
TEST_F(DocManagerTest, SaveHeadsTheRecentFiles) {
    TDocument* doc = manager.OpenFile(file("a.lbl", "label"));
    ASSERT_NE(doc, nullptr);
    // The list holds four names, newest first: after the loop it reads e, d, c, b and a.lbl is
    // gone. The save then gives a, e, d, c.
    for (const char* other : {"b.lbl", "c.lbl", "d.lbl", "e.lbl"}) recent.MoveToTop(dir.file(other));
    EXPECT_EQ(recent.FindEntry(dir.file("a.lbl")), -1);
    manager.CmFileSave();
    EXPECT_EQ(fake(doc).Commits, 1);
    EXPECT_EQ(recent.FindEntry(dir.file("a.lbl")), 0);

    // A save that writes nothing lists nothing.
    recent.MoveToTop(dir.file("b.lbl"));
    // With b.lbl moved up, the list is b, a, e, d. The commit now fails, so a.lbl must stay
    // second; had the manager listed the name before saving, it would be first again.
    failCommit = true;
    manager.CmFileSave();
    EXPECT_EQ(recent.FindEntry(dir.file("b.lbl")), 0);
}

TEST_F(DocManagerTest, AFileThatCannotBeReadIsReportedOnceUnlessTheReaderDidSo) {
    const std::string path = file("bad.lbl", "not a label");
    EXPECT_EQ(manager.OpenFile(path), nullptr);
    ASSERT_EQ(messages.size(), 1u) << "32504";
    EXPECT_EQ(messages[0].title, "VordLabel QK - bad.lbl");

    // The mark is static and is used up by the next failed open. The first of the two opens below
    // is therefore silent and the second reports again. Left standing, it would swallow the
    // message of a later, unrelated file.
    vordDocManager::SetOpenFailureShown();
    EXPECT_EQ(manager.OpenFile(path), nullptr);
    EXPECT_EQ(messages.size(), 1u) << "the reader has shown its own message";
    EXPECT_EQ(manager.OpenFile(path), nullptr);
    EXPECT_EQ(messages.size(), 2u) << "once only";
    EXPECT_TRUE(manager.GetDocuments().empty());
}

TEST_F(DocManagerTest, ReadOnlyFilesAreSavedOnlyUnderAnotherName) {
    const std::string boxPath = file("box.lbl", "label");
    const std::string attributePath = file("attr.lbl", "label");
    // Takes away every write permission, so this document becomes read-only by the file itself,
    // without the box in the dialog having been ticked.
    ASSERT_EQ(::chmod(attributePath.c_str(), 0444), 0);

    choose(boxPath, 1, true);
    TDocument* ticked = manager.CreateAnyDoc("", 0);
    ASSERT_NE(ticked, nullptr);
    EXPECT_FALSE(ticked->IsWritable()) << "the read-only box";
    EXPECT_FALSE(manager.IsReadOnlyRequested()) << "the request ends with the creation";
    choose(attributePath, 1);
    TDocument* attribute = manager.CreateAnyDoc("", 0);
    ASSERT_NE(attribute, nullptr);
    EXPECT_FALSE(attribute->IsWritable()) << "the file's attribute";

    // Save becomes Save As; the own name is refused.
    manager.SetCurrentDoc(attribute);
    // The dialog returns the path the document already has. That would write over the read-only
    // file, so the manager shows a message and commits nothing.
    choose(attributePath, 1);
    manager.CmFileSave();
    ASSERT_TRUE(dialogSave.back());
    ASSERT_EQ(messages.size(), 1u) << "1263";
    EXPECT_EQ(attribute->GetDocPath(), attributePath);
    EXPECT_EQ(fake(attribute).Commits, 0);

    // Another name makes the document again on the same label.
    TLabel* kept = label(attribute);
    // The serial has to be read now: the Save As below closes this document, and the pointer named
    // attribute must not be followed after that.
    const int before = fake(attribute).Serial;
    const std::string copy = dir.file("copy.lbl");
    choose(copy, 1);
    manager.CmFileSaveAs();
    TDocument* remade = manager.GetCurrentDoc();
    ASSERT_NE(remade, nullptr);
    EXPECT_NE(fake(remade).Serial, before) << "a new document";
    EXPECT_EQ(label(remade), kept);
    EXPECT_TRUE(remade->IsWritable());
    EXPECT_EQ(remade->GetDocPath(), copy);
    EXPECT_EQ(ReadFile(copy), "label");
    // The two are the document opened with the box ticked and the new one. The document opened by
    // its attribute is no longer among them, though its label lives on in the new one.
    EXPECT_EQ(manager.GetDocuments().size(), 2u) << "the read-only document was closed";
    std::string top;
    recent.GetMenuText(TVordRecentFiles::FirstCommand, top);
    EXPECT_EQ(top, copy);
}

TEST_F(DocManagerTest, SaveAsStockEmptiesTheLabelAndClosesTheLabelDocument) {
    const std::string path = file("a.lbl", "label");
    TDocument* doc = manager.OpenFile(path);
    ASSERT_NE(doc, nullptr);
    TLabel* kept = label(doc);
    kept->Settings.LabelSizeX = 4000;
    // An object on the label gives the later count of zero a meaning: it shows that turning the
    // label into a stock removed something, while the width of 4000 set above had to survive.
    kept->AddObject(new TRectangle(kept, kept->IncLastObjectId(), 10, 10, 100, 100, false, false), false);

    const std::string stockPath = dir.file("a.stk");
    choose(stockPath, 2);
    // Becoming a stock empties the label, so unsaved changes would be lost with its objects. The
    // manager refuses while the document is dirty and leaves it at its old path; after the flag is
    // cleared, the same choice goes through.
    doc->SetDirty(true);
    manager.CmFileSaveAs();
    ASSERT_EQ(messages.size(), 1u) << "1162: a modified label is not made a stock";
    EXPECT_EQ(doc->GetDocPath(), path);
    EXPECT_EQ(dialogs.back().Templates, (std::vector<TDocTemplate*>{labelTpl, stockTpl, textTpl}));
    // The dialog is given the bare name, although the document's own path includes the folder.
    EXPECT_EQ(dialogs.back().FileName, "a.lbl");
    EXPECT_EQ(dialogs.back().DefaultExt, "lbl");

    doc->SetDirty(false);
    manager.CmFileSaveAs();
    TDocument* stock = manager.GetCurrentDoc();
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->GetTemplate(), stockTpl);
    EXPECT_EQ(label(stock), kept);
    EXPECT_TRUE(kept->IsStock());
    EXPECT_EQ(kept->GetObjects().size(), 0u);
    EXPECT_EQ(kept->Settings.LabelSizeX, 4000) << "the geometry stays";
    EXPECT_EQ(stock->GetDocPath(), stockPath);
    EXPECT_EQ(ReadFile(stockPath), "stock");
    EXPECT_EQ(manager.GetDocuments(), (std::vector<TDocument*>{stock}));
    // The place is static and so belongs to no single document. It has to be empty once the stock
    // document has taken the label over, or something would be left there beyond this Save As.
    EXPECT_EQ(TCommonDocData::GetWaitingLabel(true), nullptr);

    // The current document is now a stock and its dialog lists one type only, so the stock is
    // number 1 here and not 2 as above.
    choose(dir.file("b.stk"), 1);
    manager.CmFileSaveAs();
    EXPECT_EQ(dialogs.back().Templates, (std::vector<TDocTemplate*>{stockTpl})) << "a stock stays a stock";
}

TEST_F(DocManagerTest, SaveAsTextFormKeepsTheDocumentUnlessTheLabelCannotBeText) {
    const std::string path = file("a.lbl", "label");
    TDocument* doc = manager.OpenFile(path);
    ASSERT_NE(doc, nullptr);
    TLabel* kept = label(doc);
    // A picture is what keeps this label from being text: CanSaveAsText is false while it is
    // there. Save As to type 3 is then refused before anything changes, so path and template stay
    // and no file appears.
    auto* picture = new TGraphics(kept, kept->IncLastObjectId());
    kept->AddObject(picture, false);
    ASSERT_FALSE(kept->CanSaveAsText());

    const std::string textPath = dir.file("a.lbt");
    choose(textPath, 3);
    manager.CmFileSaveAs();
    ASSERT_EQ(messages.size(), 1u) << "1168";
    EXPECT_EQ(doc->GetDocPath(), path);
    EXPECT_EQ(doc->GetTemplate(), labelTpl);
    EXPECT_FALSE(std::filesystem::exists(textPath));

    // With the picture gone the same choice succeeds. Unlike the change to a stock, this one keeps
    // the document and only gives it the other template and the text form, so doc may still be
    // used below.
    kept->RemoveObject(picture, true);
    manager.CmFileSaveAs();
    EXPECT_EQ(manager.GetCurrentDoc(), doc) << "the same document";
    EXPECT_EQ(doc->GetTemplate(), textTpl);
    EXPECT_TRUE(fake(doc).TextForm);
    EXPECT_EQ(ReadFile(textPath), "text label");

    // And back: a text-form label saved as a label file is handed to a new document.
    kept->SetTextFormat(true);
    const std::string back = dir.file("b.lbl");
    // The way back does close the document, so its serial is taken before the Save As. The label's
    // text flag was set by hand just above because the fake documents never read anything into
    // their label.
    const int before = fake(doc).Serial;
    choose(back, 1);
    manager.CmFileSaveAs();
    TDocument* remade = manager.GetCurrentDoc();
    ASSERT_NE(remade, nullptr);
    EXPECT_NE(fake(remade).Serial, before) << "a new document";
    EXPECT_EQ(remade->GetTemplate(), labelTpl);
    EXPECT_EQ(label(remade), kept);
    EXPECT_FALSE(kept->IsProfileFormat()) << "the label's text-form flag is cleared";
    EXPECT_EQ(ReadFile(back), "label");
}

TEST_F(DocManagerTest, AFailedSaveAsLeavesTheFileAtTheNewPathAsItWas) {
    TDocument* doc = manager.OpenFile(file("a.lbl", "label"));
    ASSERT_NE(doc, nullptr);
    const std::string target = file("target.lbl", "label");
    // The content is replaced by words that no fake document writes, so any write to the target,
    // even an incomplete one, would show in the comparison below.
    WriteFile(target, "the old file");
    choose(target, 1);
    failCommit = true;
    manager.CmFileSaveAs();
    EXPECT_EQ(ReadFile(target), "the old file");
    std::string top;
    recent.GetMenuText(TVordRecentFiles::FirstCommand, top);
    // Opening a.lbl through OpenFile put nothing in the list either, so an empty first entry shows
    // that the failed save added no name.
    EXPECT_EQ(top, "") << "a file that was not written is not listed";

    failCommit = false;
    manager.CmFileSaveAs();
    EXPECT_EQ(ReadFile(target), "label");
}

// A name that cannot be written is refused with the system's reason, and the dialog
// comes again for another name or folder, until one can be written or it is left.
TEST_F(DocManagerTest, SaveDialogChecksThatTheNameCanBeWritten) {
    TDocument* doc = manager.OpenFile(file("a.lbl", "label"));
    ASSERT_NE(doc, nullptr);
    const std::string missing = dir.file("missing/folder/b.lbl");
    choose(missing, 1);
    // A copy is needed, because dialogAnswer is about to be replaced by a function that calls it.
    // Holding it by reference would make the new function call itself without end.
    const auto chosen = dialogAnswer;
    // The runner counts the dialog before it asks for the answer: the size is 1 in the first
    // dialog, which gets the missing folder, and 2 in the second, which is cancelled. Without that
    // cancel the manager would go on offering the dialog, since the name is refused each time.
    dialogAnswer = [&](TVordOpenSaveData& data) { return dialogs.size() == 1 && chosen(data); };
    manager.CmFileSaveAs();
    ASSERT_EQ(dialogs.size(), 2u) << "offered again";
    EXPECT_EQ(dialogs[1].FileName, missing) << "on the name refused";
    ASSERT_EQ(messages.size(), 1u) << "1281";
    EXPECT_NE(messages[0].text.find("1281"), std::string::npos) << messages[0].text;
    EXPECT_NE(messages[0].text.find(missing + ": No such file or directory"), std::string::npos) << messages[0].text;
    EXPECT_EQ(doc->GetDocPath(), dir.file("a.lbl"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));

    // Refused, then a name that can be written: saved there.
    const std::string other = dir.file("other.lbl");
    dialogs.clear();
    messages.clear();
    // The same count tells the dialogs apart, but the second now names a file that can be written.
    // One message and two dialogs show that the good name was accepted at once.
    dialogAnswer = [&](TVordOpenSaveData& data) {
        data.FileName = dialogs.size() == 1 ? missing : other;
        data.FilterIndex = 1;
        return true;
    };
    manager.CmFileSaveAs();
    EXPECT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(doc->GetDocPath(), other);

    const std::string fresh = dir.file("fresh.lbl");
    std::string path;
    choose(fresh, 1);
    // The result is the 1-based place of the chosen template in the list passed in, here 1 for the
    // label; 0 would mean a cancelled dialog. The path comes back through the second argument, and
    // nothing is saved by this call.
    EXPECT_EQ(manager.SelectDocPath({labelTpl, textTpl}, path, 0, true, doc), 1);
    EXPECT_EQ(path, fresh);
    EXPECT_FALSE(std::filesystem::exists(fresh)) << "the test file is removed again";
}

// The refused name is shown as it was typed, letters beyond ASCII included: once in the
// message's code page, never its UTF-8 bytes read as that code page.
TEST_F(DocManagerTest, ARefusedNameIsShownAsTyped) {
    TDocument* doc = manager.OpenFile(file("a.lbl", "label"));
    ASSERT_NE(doc, nullptr);
    // The octal escapes give the UTF-8 bytes themselves, so the names do not depend on how this
    // source is stored. The first name is plain ASCII for comparison; the others hold characters
    // of two and three bytes.
    for (const std::string folder : {"missing", "R\303\251ception", "Gr\303\266\303\237e \342\202\254"}) {
        SCOPED_TRACE(folder);
        const std::string missing = dir.file(folder + "/b.lbl");
        dialogs.clear();
        messages.clear();
        choose(missing, 1);
        const auto chosen = dialogAnswer;
        dialogAnswer = [&](TVordOpenSaveData& data) { return dialogs.size() == 1 && chosen(data); };
        manager.CmFileSaveAs();
        ASSERT_EQ(messages.size(), 1u);
        // Path and reason are converted together and once, just as the message should hold them.
        // Bytes passed on unconverted would give other text for the last two folders, while the
        // first would pass either way.
        const std::string shown = platform::Utf8ToAnsi(missing + ": No such file or directory");
        EXPECT_NE(messages[0].text.find(shown), std::string::npos) << messages[0].text;
    }
    EXPECT_EQ(doc->GetDocPath(), dir.file("a.lbl"));
}

TEST_F(DocManagerTest, TheChosenFileTypeIsRememberedWithItsFolder) {
    const std::string sub = dir.file("sub");
    std::filesystem::create_directory(sub);
    const std::string path = platform::JoinPath(sub, "x.lbt");
    WriteFile(path, "text label");
    std::string chosen;
    choose(path, 2, true);
    // One number carries two answers: the text template is second in the list, and ReadOnlyChosen
    // is added because the box was ticked.
    EXPECT_EQ(manager.SelectDocPath({labelTpl, textTpl}, chosen, 0, false),
              2 + vordDocManager::ReadOnlyChosen);
    EXPECT_EQ(chosen, path);
    EXPECT_TRUE(textTpl->IsFlagSet(TDocTemplate::dtSelected));
    EXPECT_FALSE(labelTpl->IsFlagSet(TDocTemplate::dtSelected));
    EXPECT_EQ(textTpl->GetDirectory(), sub) << "the update-directory flag";

    dialogAnswer = nullptr;
    // Without an answer the dialog is cancelled and 0 comes back, but the runner has still
    // recorded what was offered. The checks below read type, folder and extension from there; all
    // three come from the text template chosen before.
    EXPECT_EQ(manager.SelectDocPath({labelTpl, textTpl}, chosen, 0, false), 0);
    EXPECT_EQ(dialogs.back().FilterIndex, 2) << "the last selected type is shown first (1-based)";
    EXPECT_EQ(dialogs.back().InitialDir, sub);
    EXPECT_EQ(dialogs.back().DefaultExt, "lbt");
}

TEST_F(DocManagerTest, ThePreviewBoxChangesTheSettingForTheNextDialog) {
    // The desktop object is shared by the whole program and outlives the test, so SettingsLoaded
    // is set back at the end.
    DeskTop().SettingsLoaded = true;
    DeskTop().PreviewLoad = false;
    const std::string path = file("a.lbl", "label");
    dialogAnswer = [&](TVordOpenSaveData& data) {
        data.FileName = path;
        data.FilterIndex = 1;
        // Each dialog turns the box over: the first is offered false and returns true, the second
        // is offered true and returns false. The recorded copy was made before the change, which
        // is why dialogs.back() still shows true although the setting is already false.
        data.Preview = !data.Preview;
        return true;
    };
    std::string chosen;
    manager.SelectDocPath({labelTpl}, chosen, 0, false);
    EXPECT_TRUE(DeskTop().PreviewLoad);
    manager.SelectDocPath({labelTpl}, chosen, 0, false);
    EXPECT_TRUE(dialogs.back().Preview);
    EXPECT_FALSE(DeskTop().PreviewLoad);
    DeskTop().SettingsLoaded = false;
}

TEST_F(DocManagerTest, OpenRunsTheLabelOpenDialogWithItsPreviewBox) {
    auto english = TLanguageModule::Load(TLanguageModule::EnglishModule);
    ASSERT_TRUE(english);
    // Only a plain pointer is handed over, so the module must live until the pointer is withdrawn
    // after the dialog. Without a module the texts come out as "Error: Message not found".
    SetLanguageModule(english.get());
    DeskTop().SettingsLoaded = true;
    DeskTop().PreviewLoad = true;
    // An empty runner takes away the one set up by the fixture, so the manager builds and runs its
    // real open dialog, which the driver below then operates.
    manager.SetFileDialogRunner({});
    const std::string path = file("a.lbl", "label");
    ScopedModalDriver driver([&](QDialog& running) {
        auto* dialog = qobject_cast<TLabelOpenDialog*>(&running);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->GetPreview(), 1);
        EXPECT_EQ(dialog->nameFilters(), (QStringList{"VordLabel Label (*.lbl)", "VordLabel Label (text) (*.lbt)"}));
        // Not a compound file: no preview and no message.
        SelectInFileDialog(*dialog, QString::fromStdString(path));
        // The file is selected once with the preview on and once with it off, so both states are
        // tried. The box is off when the dialog is accepted, which is what must reach the setting
        // afterwards.
        dialog->SetPreview(0);
        SelectInFileDialog(*dialog, QString::fromStdString(path));
        running.accept();
    });
    manager.CmFileOpen();
    SetLanguageModule(nullptr);
    ASSERT_EQ(manager.GetDocuments().size(), 1u);
    EXPECT_EQ(manager.GetDocuments()[0]->GetTemplate(), labelTpl);
    EXPECT_EQ(manager.GetDocuments()[0]->GetDocPath(), path);
    EXPECT_FALSE(DeskTop().PreviewLoad);
    EXPECT_TRUE(messages.empty());
    DeskTop().SettingsLoaded = false;
}

TEST_F(DocManagerTest, FlushDocSavesNothingUnasked) {
    // Removes the fixture's answerer, so the question meets nobody who could reply. The recorded
    // messages stay empty here; the sink catches the text instead.
    platform::SetMessageAnswerer(nullptr);
    std::vector<std::string> logged;
    platform::SetMessageSink([&](const std::string& written) { logged.push_back(written); });
    const std::string path = file("a.lbl", "label");
    TDocument* doc = manager.OpenFile(path);
    ASSERT_NE(doc, nullptr);
    doc->SetDirty(true);
    // True means that the caller may go on and close the document. Without a reply the changes are
    // given up rather than written, so one revert and no commit must be counted.
    EXPECT_TRUE(manager.FlushDoc(*doc));
    EXPECT_EQ(fake(doc).Commits, 0);
    EXPECT_EQ(fake(doc).Reverts, 1) << "nobody at the screen answers No";
    ASSERT_EQ(logged.size(), 1u) << "the question is logged";
    EXPECT_TRUE(logged.front().starts_with("VordLabel QK - a.lbl: ")) << logged.front();
    // The sink refers to a local list and must be removed before the test returns.
    platform::SetMessageSink(nullptr);
}

TEST_F(DocManagerTest, FlushDocAsksUntilSavedOrCancelled) {
    manager.CmFileNew();
    TDocument* doc = manager.GetCurrentDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetDocPath(), "");
    doc->SetDirty(true);

    answer = platform::IDCANCEL;
    EXPECT_FALSE(manager.FlushDoc(*doc));
    EXPECT_EQ(messages.back().style & platform::MB_TYPEMASK, platform::MB_YESNOCANCEL);
    EXPECT_EQ(messages.back().style & platform::MB_ICONMASK, platform::MB_ICONQUESTION);

    // Yes leads to a save, and a document without a path needs the dialog for that. No
    // dialogAnswer is set yet, so the dialog is cancelled, and FlushDoc has to return false or the
    // changes would be lost.
    answer = platform::IDYES;
    EXPECT_FALSE(manager.FlushDoc(*doc)) << "the save dialog was cancelled";
    EXPECT_TRUE(dialogSave.back());
    EXPECT_EQ(dialogs.back().Templates, (std::vector<TDocTemplate*>{labelTpl, textTpl})) << "its own class";

    const std::string path = dir.file("new.lbl");
    choose(path, 1);
    failCommit = true;
    int asked = 0;
    platform::SetMessageAnswerer([&](const std::string&, const std::string&, unsigned) {
        // The first two answers lead to commits that fail; the third clears the flag before it
        // says Yes, so that commit writes the file. As each message of any kind is counted, three
        // also shows that a plain failed commit brings no message besides the question.
        if (++asked == 3) failCommit = false;
        return platform::IDYES;
    });
    EXPECT_TRUE(manager.FlushDoc(*doc));
    EXPECT_EQ(asked, 3) << "a failed save asks again";
    EXPECT_EQ(ReadFile(path), "label");
    std::string top;
    recent.GetMenuText(TVordRecentFiles::FirstCommand, top);
    EXPECT_EQ(top, path) << "a newly named document goes to the recent files";
}

TEST_F(DocManagerTest, CloseRefusesWhileTheLabelAsksForValuesOrTheViewRefuses) {
    TDocument* doc = manager.OpenFile(file("a.lbl", "label"));
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<FakeView*>(doc->GetFirstView());
    // In mode 19 the manager refuses the close with a message and also disables Save As. The
    // document must stay open, as it is used again for the next two closes.
    view->MouseMode = 19;
    manager.CmFileClose();
    EXPECT_EQ(messages.size(), 1u) << "1161";
    EXPECT_EQ(manager.GetDocuments().size(), 1u);
    EXPECT_FALSE(manager.CeFileSaveAs());

    view->MouseMode = 1;
    // Here the mode is back to 1 and only the view objects. One refusing view is enough to keep
    // the document open.
    view->AllowClose = false;
    manager.CmFileClose();
    EXPECT_EQ(manager.GetDocuments().size(), 1u);

    view->AllowClose = true;
    manager.CmFileClose();
    EXPECT_TRUE(manager.GetDocuments().empty());
}

TEST_F(DocManagerTest, ADocumentGoesWithItsLastView) {
    TDocument* doc = manager.OpenFile(file("a.lbl", "label"));
    ASSERT_NE(doc, nullptr);
    // Deletes the widget as a closing window would, without asking the manager. The view detaches
    // in its destructor and the document goes with it, so doc must not be used after this line.
    delete doc->GetFirstView()->GetWindow();
    EXPECT_TRUE(manager.GetDocuments().empty());
}

TEST_F(DocManagerTest, EnablersFollowThePrintRunsAndTheDocument) {
    EXPECT_TRUE(manager.CeFileNew());
    EXPECT_FALSE(manager.CeFileSaveAs()) << "no document";
    EXPECT_FALSE(manager.CeFileSave());
    TDocument* doc = manager.OpenFile(file("a.lbl", "label"));
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(manager.CeFileSaveAs());
    EXPECT_TRUE(manager.CeFileSave()) << "the manager's mode allows saving always";
    // One running print is enough to block New, Save and Save As together, even though a document
    // is open.
    app.Prints = 1;
    EXPECT_FALSE(manager.CeFileNew());
    EXPECT_FALSE(manager.CeFileSaveAs());
    EXPECT_FALSE(manager.CeFileSave());
    app.Prints = 0;

    // A manager of its own, because the mode is given at construction. With dmMDI alone Save
    // depends on changes, whereas the fixture's manager allows it for an unmodified document too.
    // It shares no templates with the other, so one has to be registered here.
    vordDocManager strict(vordDocManager::dmMDI);
    strict.RegisterTemplate(std::make_unique<TDocTemplateT<FakeLabelDocument, FakeView>>(
        vordDocManager::LabelTemplateId, "VordLabel Label", "*.lbl", "lbl", "", 0x4C200002));
    strict.CmFileNew();
    EXPECT_FALSE(strict.CeFileSave()) << "unmodified";
    strict.GetCurrentDoc()->SetDirty(true);
    EXPECT_TRUE(strict.CeFileSave());
}

TEST_F(DocManagerTest, CommandsShowTheirHelpInHelpMode) {
    // The mode must be switched on again for each id, as it ends with the first command shown.
    // DispatchCommand returns true although the command itself did not run: afterwards there is no
    // document and no dialog.
    for (int id : {24331, 129, 24332, 24333, 24334, 24339}) {
        app.HelpMode = true;
        EXPECT_TRUE(manager.DispatchCommand(id));
        EXPECT_FALSE(app.HelpMode);
    }
    EXPECT_EQ(app.HelpShown, (std::vector<int>{24331, 129, 24332, 24333, 24334, 24339}));
    EXPECT_TRUE(manager.GetDocuments().empty());
    EXPECT_TRUE(dialogs.empty());
    // An id the manager does not handle gives false, which leaves it for somebody else to deal
    // with.
    EXPECT_FALSE(manager.DispatchCommand(24335));
}

TEST_F(DocManagerTest, NewDocumentsAreNumberedAndStocksHaveAStockLabel) {
    manager.CmFileNew();
    manager.CmFileNewStock();
    const std::vector<TDocument*> docs = manager.GetDocuments();
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[0]->GetTemplate(), labelTpl);
    EXPECT_EQ(docs[1]->GetTemplate(), stockTpl);
    EXPECT_TRUE(label(docs[1])->IsStock());
    EXPECT_NE(docs[0]->GetTitle(), docs[1]->GetTitle());
    // Labels and stocks share one count: the stock is the second new document and ends in 2,
    // although it is the first of its kind.
    EXPECT_EQ(docs[0]->GetTitle().back(), '1');
    EXPECT_EQ(docs[1]->GetTitle().back(), '2');
}

TEST(TVordFileSaveDialogTest, AnotherFileTypeChangesTheExtensionOfAnUnextendedName) {
    TVordOpenSaveData data;
    TDocTemplateT<FakeLabelDocument, FakeView> lbl("1", "Label", "*.lbl", "lbl", "", 0);
    TDocTemplateT<FakeLabelDocument, FakeView> lbt("2", "Text", "*.lbt", "lbt", "", 0);
    data.Templates = {&lbl, &lbt};
    data.DefaultExt = "lbl";
    TVordFileSaveDialog dialog(nullptr, data);
    EXPECT_EQ(dialog.defaultSuffix(), "lbl");
    EXPECT_EQ(TVordFileSaveDialog::FilterTexts(data), (QStringList{"Label (*.lbl)", "Text (*.lbt)"}));
    // The index is 0-based here, so 1 means the second type, while FilterIndex in the data counts
    // from 1. The dialog writes the new extension into data itself, so data has to outlive the
    // dialog.
    dialog.FileTypeChanged(1);
    EXPECT_EQ(data.DefaultExt, "lbt");
    EXPECT_EQ(dialog.defaultSuffix(), "lbt");

    EXPECT_EQ(TVordFileSaveDialog::CompletePath("a.lbl", "/labels"), "/labels/a.lbl");
    EXPECT_EQ(TVordFileSaveDialog::CompletePath("a.lbl", "/labels/"), "/labels/a.lbl");
    // A path that is already complete keeps its own folder; the given folder is only put before a
    // bare name, with one slash between them whether or not the folder ends in one.
    EXPECT_EQ(TVordFileSaveDialog::CompletePath("/x/a.lbl", "/labels"), "/x/a.lbl");
    EXPECT_EQ(TVordFileSaveDialog::CompletePath(std::string(300, 'n'), "/f"), "/f/" + std::string(300, 'n'))
        << "kept whole";
}

// The save dialog runs as the platform's other dialogs do: with nobody at the screen it
// is cancelled unless a test drives it. Without a folder it opens in a folder, as the
// open dialog does, never in the list of drives, where a bare name would land in "/".
TEST(TVordFileSaveDialogTest, ADrivenDialogGivesTheTypedNameInTheFolderItShows) {
    TVordOpenSaveData data;
    TDocTemplateT<FakeLabelDocument, FakeView> lbl("1", "Label", "*.lbl", "lbl", "", 0);
    data.Templates = {&lbl};
    data.DefaultExt = "lbl";
    TVordFileSaveDialog dialog(nullptr, data);
    const std::string folder = dialog.directory().absolutePath().toStdString();
    EXPECT_NE(folder, "/");
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
    // No driver exists yet, so the dialog finds nobody to operate it and returns 2, the cancelled
    // result. The driver below lives only in its own block, around the second call, which returns
    // 1.
    EXPECT_EQ(dialog.Execute(), 2);
    {
        testing_support::ScopedModalDriver driver([](QDialog& running) {
            auto* name = running.findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setFocus();
            // Typed without an extension and accepted with a real click, so the name passes
            // through the dialog's own completion: ".lbl" and the folder must be added by the
            // dialog, not by the test.
            QTest::keyClicks(name, "unsaved-name");
            auto* buttons = running.findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            for (QAbstractButton* button : buttons->buttons())
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    QTest::mouseClick(button, Qt::LeftButton);
        });
        EXPECT_EQ(dialog.Execute(), 1);
    }
    EXPECT_EQ(data.FileName, folder + "/unsaved-name.lbl");
    EXPECT_FALSE(std::filesystem::exists(data.FileName)) << "the dialog only names the file";
}

}  // namespace

namespace {

TEST_F(DocManagerTest, TheShellFindsOpensAndClosesThroughTheManager) {
    const std::string path = file("a.lbl", "label");
    // The calls go through the interface that the shell holds, so they prove the overrides rather
    // than the manager's own functions.
    TDocumentManagerLink& link = manager;
    EXPECT_TRUE(link.OpenDocument(path, false));
    EXPECT_FALSE(link.OpenDocument(dir.file("a.txt"), false));
    EXPECT_EQ(link.FindDocumentView(dir.file("b.lbl")), nullptr);
    EXPECT_EQ(link.FindDocumentView(path), nullptr) << "the fake view is no view the shell knows";

    TDocument* doc = manager.FindDocument(path);
    doc->SetDirty(true);
    answer = platform::IDCANCEL;
    EXPECT_FALSE(link.CanClose()) << "the question was cancelled";
    // No gives the changes up, seen in the single revert, and lets the shell close. CanClose only
    // asks: the document stays open and is still used below.
    answer = platform::IDNO;
    EXPECT_TRUE(link.CanClose());
    EXPECT_EQ(fake(doc).Reverts, 1);

    struct Case {
        int id;
        bool enabled;
    };
    // With one open document and no print running, each of the six commands must be handled and
    // enabled. The document has no changes left by now, so this also covers Save in the manager's
    // default mode.
    for (const Case& c : {Case{24331, true}, Case{129, true}, Case{24332, true}, Case{24333, true},
                          Case{24334, true}, Case{24339, true}}) {
        TCommandEnabler enabler(c.id);
        EXPECT_TRUE(manager.DispatchEnabler(enabler)) << c.id;
        EXPECT_EQ(enabler.IsEnabled(), c.enabled) << c.id;
    }
    TCommandEnabler other(24310);
    // False means that the id is not the manager's. After the last document is closed, however,
    // its own id is still dispatched and the enabler merely comes back disabled.
    EXPECT_FALSE(manager.DispatchEnabler(other));
    manager.CloseDoc(*doc);
    TCommandEnabler close(24339);
    manager.DispatchEnabler(close);
    EXPECT_FALSE(close.IsEnabled()) << "nothing to close";
}

}  // namespace

namespace {

TEST_F(DocManagerTest, AFileThatRaisesAFailureIsReportedByItsOwnMessageOnly) {
    const std::string path = file("a.lbl", "label");
    raiseOnFile = true;
    EXPECT_EQ(manager.OpenFile(path), nullptr);
    ASSERT_EQ(messages.size(), 1u) << "1017 and no second message";
    EXPECT_TRUE(manager.GetDocuments().empty());
    // The exception leaves the open halfway, and the read-only request must be dropped on that
    // road too, or the next file would inherit it.
    EXPECT_FALSE(manager.IsReadOnlyRequested());

    raiseOnFile = false;
    TDocument* doc = manager.OpenFile(path);
    ASSERT_NE(doc, nullptr);
    doc->SetDirty(true);
    raiseOnFile = true;
    int asked = 0;
    platform::SetMessageAnswerer([&](const std::string&, const std::string&, unsigned style) {
        ++asked;
        // The failure's own message goes through this same function, so the style tells it from
        // the question. The order is: question 1 gets Yes, the commit raises, message 2 gets OK,
        // question 3 gets Cancel, and FlushDoc returns false.
        if ((style & platform::MB_TYPEMASK) != platform::MB_YESNOCANCEL) return platform::IDOK;
        return asked == 1 ? platform::IDYES : platform::IDCANCEL;
    });
    EXPECT_FALSE(manager.FlushDoc(*doc)) << "the failed save asks again, and is cancelled";
    EXPECT_EQ(asked, 3) << "question, the failure's message, question";
    // Commit raised before it reached SetDirty(false), so the changes still count as unsaved and
    // nothing was reverted.
    EXPECT_TRUE(doc->IsDirty());
    raiseOnFile = false;
}

}  // namespace
