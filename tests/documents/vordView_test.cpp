// The label view over real label, text-form and stock documents made by the document
// manager's templates: which document and view a file gets, the label drawn at its
// zoom, closing during a print, the print preview, and no saving unasked at exit.
#include "documents/vordView.h"
#include "documents/TStockView.h"

#include "LabelFileSupport.h"
#include "TestSupport.h"
#include "services/TDeskTop.h"
#include "app/TVordFrame.h"
#include "services/startflags.h"
#include "app/vordApp.h"
#include "app/vordChild.h"
#include "app/vordClient.h"
#include "documents/TDocTemplate.h"
#include "documents/TPreviewRun.h"
#include "documents/TStockDocument.h"
#include "documents/TVordOpenSaveData.h"
#include "documents/application_link.h"
#include "tests/documents/IdleApplicationLink.h"
#include "app/doc_manager_factory.h"
#include "documents/doc_manager_setup.h"
#include "documents/vordDocManager.h"
#include "documents/vordDocument.h"
#include "label/TRectangle.h"
#include "platform/message_service.h"
#include "platform/paths.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>

#include "label/sheet_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::ReadFile;
using testing_support::TempDir;

namespace {

class PrintingApplication : public IdleApplicationLink {
public:
    // Both answers come from the one flag, so the count and the yes-or-no reply cannot disagree.
    int GetPrintsRunning() const override { return Printing ? 1 : 0; }
    bool IsPrinting() const override { return Printing; }

    bool Printing = false;
};

// A print run whose labels the preview asks for; it fails at one index when told to.
class RecordingRun : public TPreviewRun {
public:
    int GetFirstSheetSkip() const override { return Skip; }
    int PrepareLabel(int index) override {
        // The index is recorded before the failure is decided, so a failing label still appears in
        // the list. With FailAt at -1 no index from 0 up matches, and each label succeeds.
        Prepared.push_back(index);
        return index == FailAt ? 1051 : 0;
    }

    int Skip = 0;
    int FailAt = -1;
    std::vector<int> Prepared;
};

class LabelViewTest : public LabelFileTest {
protected:
    void SetUp() override {
        LabelFileTest::SetUp();
        RegisterDocTemplates(manager);
        // Stands in for the file dialog and always confirms. It reads chosenPath and chosenType
        // when it is called, so a test sets them before the command that opens the dialog.
        manager.SetFileDialogRunner([this](TVordOpenSaveData& data, bool) {
            data.FileName = chosenPath;
            data.FilterIndex = chosenType;
            return true;
        });
        SetApplicationLink(&app);
    }
    void TearDown() override {
        SetApplicationLink(nullptr);
        for (TDocument* doc : manager.GetDocuments()) manager.CloseDoc(*doc);
        LabelFileTest::TearDown();
    }

    static vordView* viewOf(TDocument* doc) { return dynamic_cast<vordView*>(doc->GetFirstView()); }
    static TLabel* labelOf(TDocument* doc) { return doc->GetDocData()->GetLabel(); }

    // A new document of the label (or stock) template, its view of a fixed size with
    // the label bound to its printer, as the application frames a new view.
    TDocument* create(bool stock) {
        if (stock)
            manager.CmFileNewStock();
        else
            manager.CmFileNew();
        TDocument* doc = manager.GetCurrentDoc();
        QWidget* window = doc->GetFirstView()->GetWindow();
        window->resize(700, 500);
        window->show();
        // The cast to a reference throws if the view is not a TViewLink, so a wrong view fails
        // here and not through a null pointer later.
        dynamic_cast<TViewLink&>(*doc->GetFirstView()).RefreshLabel();
        return doc;
    }
    // A 50 x 30 mm label with a frame, saved as the template at `type` under `name`.
    std::string saveNewLabel(const char* name, int type) {
        TDocument* doc = create(false);
        TLabel& label = *labelOf(doc);
        label.Settings.LabelSizeX = 5000;
        label.Settings.LabelSizeY = 3000;
        // This frame is the label's only object, which is why the reopened files are expected to
        // hold exactly one.
        label.AddObject(new TRectangle(&label, label.IncLastObjectId(), 500, 500, 4000, 2000, false, false), false);
        // The document stays open under its new path; a test that wants to load the file from disk
        // closes it first.
        return saveAs(name, type);
    }
    // Sets what the dialog runner will answer and then runs the command, in that order, since the
    // command asks for the path while it runs. The path is returned whether or not the save
    // succeeded.
    std::string saveAs(const char* name, int type) {
        chosenPath = dir.file(name);
        chosenType = type;
        manager.CmFileSaveAs();
        return chosenPath;
    }

    TempDir dir;
    vordDocManager manager;
    PrintingApplication app;
    std::string chosenPath;
    int chosenType = 1;
};

// Writes one file of each kind, closes all documents and opens the files again, so that the checks
// see what was read from disk and not the documents that wrote it.
TEST_F(LabelViewTest, EachKindOfFileOpensItsDocumentAndAView) {
    const std::string lbl = saveNewLabel("a.lbl", 1);
    const std::string lbt = saveNewLabel("b.lbt", 3);
    create(true);
    const std::string stk = saveAs("c.stk", 2);
    while (TDocument* doc = manager.GetCurrentDoc()) manager.CloseDoc(*doc);
    // Drops messages left by making the files, so the check at the end covers the opening alone.
    TakeMessages();

    struct Case {
        std::string path;
        const char* tpl;
        bool textForm;
        bool stock;
    };
    const Case cases[] = {
        {lbl, vordDocManager::LabelTemplateId, false, false},
        {lbt, vordDocManager::TextLabelTemplateId, true, false},
        {stk, vordDocManager::StockTemplateId, false, true},
    };
    for (const Case& c : cases) {
        TDocument* doc = manager.OpenFile(c.path);
        ASSERT_NE(doc, nullptr) << c.path;
        EXPECT_EQ(doc->GetTemplate()->GetId(), c.tpl) << c.path;
        // A stock has a view of its own.
        auto* view = dynamic_cast<TDocumentView*>(doc->GetFirstView());
        ASSERT_NE(view, nullptr) << c.path;
        EXPECT_EQ(dynamic_cast<TStockView*>(view) != nullptr, c.stock) << c.path;
        EXPECT_EQ(labelOf(doc)->IsStock(), c.stock) << c.path;
        if (c.stock) {
            EXPECT_NE(dynamic_cast<TStockDocument*>(doc), nullptr);
        } else {
            auto* label = dynamic_cast<vordDocument*>(doc);
            ASSERT_NE(label, nullptr) << c.path;
            EXPECT_EQ(label->IsTextForm(), c.textForm) << c.path;
            // The size and the object count are checked for both the binary and the text form,
            // which shows that each carries them through a save and a load.
            EXPECT_EQ(labelOf(doc)->Settings.LabelSizeX, 5000) << c.path;
            EXPECT_EQ(labelOf(doc)->GetObjects().size(), 1u) << c.path;
        }
        EXPECT_EQ(view->GetLabel(), labelOf(doc));
        // Compares through the TLabelView base, the type the label knows its window by.
        EXPECT_EQ(labelOf(doc)->GetWindow(), static_cast<TLabelView*>(view));
    }
    EXPECT_TRUE(TakeMessages().empty());
    // Opening a file leaves the earlier ones open, so the three cases add up to three documents.
    EXPECT_EQ(manager.GetDocuments().size(), 3u);
}

// The width of the label's white shape along the view's middle row, in pixels.
int LabelWidth(const QImage& image) {
    // Finds the longest unbroken run of pure white rather than the total: a row of two white
    // pixels, one grey and three white gives 3. White elsewhere in the row is therefore not added
    // to the label's width.
    const int y = image.height() / 2;
    int width = 0, best = 0;
    for (int x = 0; x < image.width(); ++x) {
        // qRgb makes an opaque colour, so the comparison relies on callers converting to RGB32,
        // whose pixels read back as opaque too.
        width = image.pixel(x, y) == qRgb(255, 255, 255) ? width + 1 : 0;
        best = std::max(best, width);
    }
    return best;
}

TEST_F(LabelViewTest, TheLabelIsDrawnAtTheZoomOfTheModel) {
    TDocument* doc = create(false);
    TLabel& label = *labelOf(doc);
    label.Settings.LabelSizeX = 5000;
    label.Settings.LabelSizeY = 3000;
    // A box at the top and a line at the bottom; the middle row crosses the label alone.
    label.AddObject(new TRectangle(&label, label.IncLastObjectId(), 500, 300, 4000, 800, false, false), false);
    label.AddObject(new TRectangle(&label, label.IncLastObjectId(), 500, 2500, 4000, 50, true, false), false);
    vordView* view = viewOf(doc);
    label.SetupScroller(1);

    const std::string folder = platform::JoinPath(platform::ProgramFolder(), "test-output");
    QDir().mkpath(QString::fromStdString(folder));
    const double dotsPerMm = label.GetScreenScale().ScaleX;
    for (int zoom : {50, 100, 200}) {
        label.SetZoom(zoom);
        const QImage image = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        image.save(QString::fromStdString(platform::JoinPath(folder, "label_view_" + std::to_string(zoom) + ".png")));
        // The label is 50 mm wide, so at 4 dots per mm a zoom of 200 would give 50 * 4 * 2 = 400
        // pixels. The scale is read from the label because it depends on the screen.
        const double expected = 50 * dotsPerMm * zoom / 100.0;
        // Measures the viewport alone, while the saved picture shows the whole view; scroll bars
        // and frame thus stay out of the width. The label has to fit in the viewport, or the run
        // would be cut short.
        EXPECT_NEAR(LabelWidth(view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32)), expected,
                    3.0)
            << "zoom " << zoom;
    }
}

TEST_F(LabelViewTest, ClosingIsRefusedWhilePrintingAndWhileValuesAreTyped) {
    TDocument* doc = create(false);
    vordView* view = viewOf(doc);
    TakeMessages();
    app.Printing = true;
    // Printing is tried on its own, before the prompting mode is set, so each reason to refuse is
    // seen separately: this one silent, the other with one message.
    EXPECT_FALSE(view->CanClose());
    EXPECT_TRUE(TakeMessages().empty()) << "refused without a message";
    app.Printing = false;

    view->SetMode(vordView::ModePrompting);
    EXPECT_FALSE(view->CanClose());
    EXPECT_EQ(TakeMessages().size(), 1u) << "1161";
    // Returns to the mode that was active before prompting, which lifts the second refusal.
    view->RestoreMouseMode();
    EXPECT_EQ(view->GetMouseMode(), vordView::ModePointer);
    EXPECT_TRUE(view->CanClose()) << "an unmodified document may close";
}

TEST_F(LabelViewTest, PaintingStopsWhilePrintingExceptForTypingOnTheLabel) {
    TDocument* doc = create(false);
    labelOf(doc)->Settings.WEBX = 2;
    vordView* view = viewOf(doc);
    RecordingRun run;
    view->SetProduction(&run);
    view->SetPreviewCount(2);
    view->SetMode(vordView::ModePreview);
    app.Printing = true;
    // grab() paints the view at once, so the run's list can be read on the next line without
    // waiting for a paint event.
    view->grab();
    EXPECT_TRUE(run.Prepared.empty());
    app.Printing = false;
    view->grab();
    // Two labels across and a count of 2 give the indexes 0 and 1. The same view painted nothing a
    // moment earlier, so only the printing flag made the difference.
    EXPECT_EQ(run.Prepared, (std::vector<int>{0, 1}));
}

TEST_F(LabelViewTest, ThePreviewWalksThePrintOrderUpToItsCountAndStopsAtAFailure) {
    struct Case {
        int order;
        std::vector<TPoint> walk;
    };
    const Case cases[] = {
        {0, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
        {1, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}},
        {2, {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}, {0, 1}}},
        {3, {{2, 0}, {2, 1}, {1, 0}, {1, 1}, {0, 0}, {0, 1}}},
        {4, {{0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}}},
        {5, {{0, 1}, {0, 0}, {1, 1}, {1, 0}, {2, 1}, {2, 0}}},
        {6, {{2, 1}, {1, 1}, {0, 1}, {2, 0}, {1, 0}, {0, 0}}},
        {7, {{2, 1}, {2, 0}, {1, 1}, {1, 0}, {0, 1}, {0, 0}}},
    };
    // The order number works as three bits on the 3 by 2 grid: 1 walks y before x, 2 takes x from
    // high to low, 4 takes y from high to low. Order 5 is 4 + 1, so it starts at {0, 1}, goes to
    // {0, 0} and then moves on to x = 1.
    for (const Case& c : cases) EXPECT_EQ(PrintOrderWalk(c.order, 3, 2), c.walk) << "order " << c.order;

    TDocument* doc = create(false);
    TLabel& label = *labelOf(doc);
    label.Settings.WEBX = 3;
    label.Settings.WEBY = 2;
    vordView* view = viewOf(doc);
    RecordingRun run;
    // The grid has six positions, 0 to 5. Skipping 2 passes over 0 and 1, and the count of 5
    // includes those two, so 2, 3 and 4 are prepared and 5 is left out.
    run.Skip = 2;
    view->SetProduction(&run);
    view->SetPreviewCount(5);
    view->SetMode(vordView::ModePreview);
    // Taken before painting, because drawing several labels in one view moves the label's origin
    // and the paint must leave it as it was.
    const TPoint origin = label.GetViewOrigin();
    view->grab();
    EXPECT_EQ(run.Prepared, (std::vector<int>{2, 3, 4})) << "skipped positions are counted, later ones not drawn";
    EXPECT_EQ(label.GetViewOrigin(), origin) << "the origin is put back";
    EXPECT_EQ(label.PaintMode, 0);

    TakeMessages();
    run.Prepared.clear();
    // Label 2 succeeds, 3 is recorded and fails, and 4 is not asked for, although the count would
    // still allow it.
    run.FailAt = 3;
    view->SetProduction(&run);
    view->grab();
    EXPECT_EQ(run.Prepared, (std::vector<int>{2, 3}));
    EXPECT_EQ(TakeMessages().size(), 1u) << "the failure's message, once";
    run.Prepared.clear();
    // Paints again without setting the production anew: the failure is remembered between paints,
    // so a repaint does not run into it again.
    view->grab();
    EXPECT_TRUE(run.Prepared.empty()) << "a failed preview draws nothing more";
}

TEST_F(LabelViewTest, TheUnitStepsThroughTheFourUnitsOrTakesTheLabels) {
    TDocument* doc = create(false);
    vordView* view = viewOf(doc);
    // Sets a known starting unit, so the steps below can be listed exactly.
    view->SetUnit(0);
    std::vector<int> units;
    // Passing -1 moves to the next unit. Five steps from 0 give 1, 2, 3, 0, 1, one more than a
    // full round, which shows the wrap and the step after it.
    for (int i = 0; i < 5; ++i) {
        view->SetUnit(-1);
        units.push_back(view->GetDisplayUnit());
    }
    EXPECT_EQ(units, (std::vector<int>{1, 2, 3, 0, 1}));
    EXPECT_EQ(labelOf(doc)->GetUnit(), 1);
    labelOf(doc)->SetCurrentUnit(3);
    // Passing -2 copies the label's own unit to the view, the opposite direction to the steps
    // above, which also changed the label.
    view->SetUnit(-2);
    EXPECT_EQ(view->GetDisplayUnit(), 3);
}

TEST_F(LabelViewTest, AtExitAModifiedLabelIsNotSavedUnasked) {
    const std::string path = saveNewLabel("a.lbl", 1);
    const std::string before = ReadFile(path);
    TDocument* doc = manager.FindDocument(path);
    ASSERT_NE(doc, nullptr);
    labelOf(doc)->Settings.LabelSizeX = 7000;
    // The size was written straight into the settings, so the document is marked as modified by
    // hand; without the mark there would be no question to count.
    doc->SetDirty(true);
    TakeMessages();
    EXPECT_TRUE(manager.CanClose()) << "nobody at the screen answers No";
    EXPECT_EQ(TakeMessages().size(), 1u) << "the question was put once";
    // Compares the file's full contents with those read before the change, so any write that
    // altered them would show.
    EXPECT_EQ(ReadFile(path), before);
}

TEST_F(LabelViewTest, TheScrollOriginTurnsWindowPointsIntoLabelDevicePoints) {
    TDocument* doc = create(false);
    vordView* view = viewOf(doc);
    TLabel& label = *labelOf(doc);
    label.SetupScroller(1);
    const TPoint position = view->GetScrollPosition();
    const TPoint origin = label.GetOrigin();
    // The scroll position counts in steps of ten device points: position 12 with origin 50 gives
    // 12 * 10 - 50 = 70.
    EXPECT_EQ(view->GetScrollOrigin(), TPoint(position.x * 10 - origin.x, position.y * 10 - origin.y));
    EXPECT_EQ(view->GetScrollOrigin(), label.GetScrollOffset()) << "the label and its view agree";
}

}  // namespace

namespace {

// The designer's shell with the document manager it makes at start-up.
class ShellWithDocuments : public LabelViewTest {
protected:
    // Starts the application; files made before are made without it.
    void StartShell() {
        Arguments = {dir.file("quorra3")};
        ProgramPath = Arguments.front();
        DeskTop().Silent = DeskTop().HiddenStart = false;
        // Must be set before the application starts, since the application makes its document
        // manager during start-up.
        vordApp::SetDocManagerFactory(MakeDocManager);
        App = std::make_unique<vordApp>();
        App->InitInstance();
        ASSERT_NE(App->GetMainWindow(), nullptr);
        QApplication::processEvents();
    }
    void TearDown() override {
        // The application goes first, while the factory and the link are still in place; the base
        // TearDown then closes what is left in the fixture's own manager.
        App.reset();
        vordApp::SetDocManagerFactory(nullptr);
        SetApplicationLink(nullptr);
        LabelViewTest::TearDown();
    }

    std::unique_ptr<vordApp> App;
};

TEST_F(ShellWithDocuments, ALabelFileOpensInAnMdiChildAndIsDrawnThere) {
    const std::string path = saveNewLabel("shown.lbl", 1);
    // The fixture's manager lets go of the file before the shell's separate manager opens it, so
    // the label shown in the shell was loaded from disk.
    manager.CloseDoc(*manager.FindDocument(path));
    StartShell();
    TakeMessages();

    ASSERT_TRUE(App->GetDocManager()->OpenDocument(path, false));
    TViewLink* link = App->GetDocManager()->FindDocumentView(path);
    ASSERT_NE(link, nullptr);
    auto* view = dynamic_cast<vordView*>(link);
    ASSERT_NE(view, nullptr);
    vordClient* client = App->GetClient();
    EXPECT_TRUE(TakeMessages().empty());
    ASSERT_EQ(client->ChildCount, 1);
    vordChild* child = client->GetActiveChild();
    ASSERT_NE(child, nullptr);
    // The child, the view and the label must refer to each other: the child's window is the view
    // found by path, and its label is that view's label.
    EXPECT_EQ(child->GetClientWindow(), view);
    EXPECT_EQ(child->Label, view->GetLabel());
    QApplication::processEvents();
    // Fits the zoom to the window after the pending layout events were handled, so the view
    // already has its final size.
    view->ZoomToLabel();

    const QImage frame = App->GetMainWindow()->grab().toImage();
    const std::string folder = platform::JoinPath(platform::ProgramFolder(), "test-output");
    QDir().mkpath(QString::fromStdString(folder));
    frame.save(QString::fromStdString(platform::JoinPath(folder, "shell_with_label.png")));
    // Only a coarse lower bound, because the window's size is not fixed here as it is in the other
    // tests.
    EXPECT_GT(LabelWidth(view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32)), 100)
        << "the label fills the view";

    // Closing the child closes the document, and the application forgets the view.
    child->close();
    QApplication::processEvents();
    // From here on the view and child pointers are not used again; the result is read through the
    // manager and the client, which outlive the closed window.
    EXPECT_EQ(App->GetDocManager()->FindDocumentView(path), nullptr);
    EXPECT_EQ(client->ChildCount, 0);
}

}  // namespace
