// The label view's commands, their enablers and its popup menus, given to a real view
// shown offscreen; the label and the document are read back afterwards.
#include "documents/vordView.h"

#include "EditingSupport.h"
#include "TestSupport.h"
#include "services/TCommandEnabler.h"
#include "services/TDeskTop.h"
#include "services/TLanguageModule.h"
#include "services/messages.h"
#include "documents/TChildLink.h"
#include "documents/TDocument.h"
#include "documents/TViewDialogs.h"
#include "documents/doc_manager_setup.h"
#include "documents/vordDocManager.h"
#include "label/TBarcode.h"
#include "label/TGraphics.h"
#include "label/TInPlaceEditor.h"
#include "label/TRectangle.h"
#include "label/TText.h"
#include "platform/message_service.h"
#include "tests/documents/IdleApplicationLink.h"
#include "variables/TConcOperator.h"
#include "variables/TPromptVar.h"
#include "variables/TVar.h"
#include "variables/TVars.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QDropEvent>
#include <QUrl>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using testing_support::SaveGrab;

namespace {

// A window the view passes commands on to: what it was asked and sent.
class RecordingTarget : public TCommandTarget {
public:
    // Answering true claims the command, so the view's own DispatchCommand can report it handled
    // and run() passes.
    bool DispatchCommand(int id) override {
        Commands.push_back(id);
        return true;
    }
    // Switching the enabler on leaves a visible mark: enabled(id) turns true for a forwarded id
    // because this target was reached, and Enablers keeps the order of the questions.
    bool DispatchEnabler(TCommandEnabler& enabler) override {
        Enablers.push_back(enabler.GetId());
        enabler.Enable(true);
        return true;
    }
    std::vector<int> Commands, Enablers;
};

// The link holds its three targets by value and hands out their addresses, so they live exactly as
// long as the fixture's app. Tests change the public switches directly and read the recorded ids
// back.
class CommandsApplication : public IdleApplicationLink {
public:
    bool IsPrinting() const override { return Printing; }
    // Help mode lasts for one command: the first call clears HelpMode and claims the id, and the
    // next call answers false again. A test that wants help for several commands must set HelpMode
    // before each one.
    bool ShowCommandHelp(int id) override {
        if (!HelpMode) return false;
        HelpMode = false;
        Topics.push_back(id);
        return true;
    }
    TCommandTarget* GetMdiClient() override { return &Client; }
    TCommandTarget* GetDatabaseBar() override { return &DatabaseBar; }
    TCommandTarget* OpenVariablesWindow() override { return &Variables; }

    bool Printing = false;
    bool HelpMode = false;
    std::vector<int> Topics;
    RecordingTarget Client, DatabaseBar, Variables;
};

// Takes the place of the window around the view, which would draw the rulers and status texts. The
// calls are swallowed, except that the last modified state reported is kept.
class NoChild : public TChildLink {
public:
    void SetLabel(TLabel*) override {}
    void SetPrinterText(const char*) override {}
    void SetDocumentText(const char*) override {}
    void SetHintText(const char*) override {}
    void ShowModified(bool modified) override { Modified = modified; }
    void ShowPosition(double, double, int) override {}
    void InvalidateRulers() override {}
    void ClearRulerTracking() override {}
    void MarkRulers(const TRect&) override {}
    void ScrollRulers(const TPoint&) override {}
    bool Modified = false;
};

// Answers from its fields without opening a window, so a command that asks for a zoom runs
// straight through. Asked keeps what the view passed in: the current percent and whether the label
// has objects.
class ScriptedViewDialogs : public TViewDialogs {
public:
    TZoomAnswer RunZoomDialog(QWidget*, int percent, bool objectsExist) override {
        Asked.push_back({percent, objectsExist});
        return Zoom;
    }
    std::optional<int> RunAlignDialog(QWidget*, int) override { return Align; }
    TZoomAnswer Zoom;
    std::optional<int> Align;
    std::vector<std::pair<int, bool>> Asked;
};

// The smallest editor that makes the label count as being edited in place. It refers to its object
// without owning it, so the editor must be taken off the label before that object goes away.
class PlacedEditor : public TInPlaceEditor {
public:
    explicit PlacedEditor(TObject& object) : Object(object) {}
    TObject* GetObject() const override { return &Object; }
    int GetMode() const override { return 0; }
    void HideCursor() override {}
    void ShowCursor() override {}
    int GetState() const override { return 1; }
    void SetState(int) override {}
    void RefreshLines() override {}
    int SetCaretFromPoint(const TPoint&) override { return 1; }
    int HandleKey(int key, unsigned, bool) override {
        Keys.push_back(key);
        return 1;
    }
    void SyncFromText() override {}
    TObject& Object;
    std::vector<int> Keys;
};

class ViewCommandsTest : public EditingTest {
protected:
    // Builds a document through the manager's own New command, then fixes the window size, label
    // size and zoom so that the points the tests compute fall at known places. Label units are
    // hundredths of a millimetre: 5000 by 3000 is a label of 50 by 30 mm.
    void SetUp() override {
        EditingTest::SetUp();
        english = TLanguageModule::Load(TLanguageModule::EnglishModule);
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(english);
        SetLanguageModule(english.get());
        RegisterDocTemplates(manager);
        SetApplicationLink(&app);
        SetViewDialogs(&viewDialogs);
        manager.CmFileNew();
        view = dynamic_cast<vordView*>(manager.GetCurrentDoc()->GetFirstView());
        view->resize(600, 400);
        view->show();
        view->RefreshLabel();
        lbl().Settings.LabelSizeX = 5000;
        lbl().Settings.LabelSizeY = 3000;
        lbl().SetZoom(200);
        lbl().SetupScroller(1);
        view->AttachToChild(child);
        QApplication::processEvents();
    }
    // Undoes what outlives a single test. The message answerer may hold references to a test's
    // locals, the clipboard is shared by the whole process, and the two links point at members of
    // this fixture. The documents are closed while the language module and the child link still
    // exist.
    void TearDown() override {
        platform::SetMessageAnswerer(nullptr);
        QGuiApplication::clipboard()->clear();
        SetViewDialogs(nullptr);
        SetApplicationLink(nullptr);
        for (TDocument* doc : manager.GetDocuments()) manager.CloseDoc(*doc);
        SetLanguageModule(nullptr);
        EditingTest::TearDown();
    }

    TLabel& lbl() { return *view->GetLabel(); }
    // Sets SelectState before the object joins the label, so one added as selected is part of
    // selection() from the start. SetupUnits comes last, once the object belongs to the label. The
    // caller gets its own type back and must not delete the object.
    template <class T>
    T* add(T* object, bool selected = false) {
        object->SelectState = selected ? 1 : 0;
        lbl().AddObject(object, false);
        object->SetupUnits();
        return object;
    }
    // Takes corners, while the constructor wants a width and height: {500, 500, 1500, 1200}
    // becomes 1000 wide and 700 high. Kind 0 clears both trailing flags and gives a box; kind 1
    // sets the first of them and gives a line.
    TRectangle* box(const TRect& r, bool selected = false, int kind = 0) {
        return add(new TRectangle(&lbl(), lbl().IncLastObjectId(), r.left, r.top, r.Width(), r.Height(), kind == 1,
                                  kind == 2),
                   selected);
    }
    // Does not go through add(), because the contents are laid out between joining the label and
    // setting up the units.
    TText* text(int x, int y, bool selected = false) {
        auto* made = new TText(&lbl(), lbl().IncLastObjectId(), x, y);
        made->Contents = "AB";
        made->SelectState = selected ? 1 : 0;
        lbl().AddObject(made, false);
        made->UpdateContents();
        made->SetupUnits();
        return made;
    }
    // Unlike a text, the barcode is laid out, also for the printer, before it joins the label, so
    // its rectangle is already known to centre().
    TBarcode* barcode(int x, int y) {
        auto* made = new TBarcode(&lbl(), lbl().IncLastObjectId(), x, y);
        made->Contents = "12345";
        made->UpdateContents();
        made->UpdateForPrinter();
        lbl().AddObject(made, false);
        return made;
    }
    // The middle of the object's rectangle as a point in the window. For a box this is not a point
    // that hits it, since a box is hit on its edges.
    TPoint centre(TObject* object) {
        const TRect r = object->GetRect();
        return at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Goes from label units to device pixels and then takes off the scroll origin, giving the
    // window coordinates that mouse and menu calls expect. A device x of 420 with the origin at 20
    // becomes 400. Code that calls ObjectAt, which wants unscrolled pixels, has to add the origin
    // back.
    TPoint at(int x, int y) {
        const TPoint p = lbl().GetScreenScale().LabelToDevicePoint(x, y);
        const TPoint origin = view->GetScrollOrigin();
        return TPoint(p.x - origin.x, p.y - origin.y);
    }
    // Each question uses a fresh enabler, so no earlier answer carries over. The result of
    // DispatchEnabler is ignored: for an id that nobody answers, the caller sees the enabler's
    // initial state.
    TCommandEnabler enabler(int id) {
        TCommandEnabler e(id);
        view->DispatchEnabler(e);
        return e;
    }
    bool enabled(int id) { return enabler(id).IsEnabled(); }
    // Requires the view to claim the command. It does not ask the enabler first, so a test that
    // depends on the command being available checks enabled() itself.
    void run(int id) { EXPECT_TRUE(view->DispatchCommand(id)) << id; }
    // Flattens a menu into its command ids, read from each action's data, with 0 for a separator.
    // Whole menus can then be compared as one list, order included.
    std::vector<int> menuIds(QMenu& menu) {
        std::vector<int> ids;
        for (QAction* action : menu.actions()) ids.push_back(action->isSeparator() ? 0 : action->data().toInt());
        return ids;
    }
    // A copy in the label's order, so a comparison with it checks both membership and order.
    std::vector<TObject*> selection() { return {lbl().GetSelection().begin(), lbl().GetSelection().end()}; }
    bool modified() { return view->IsDocumentModified(); }
    // Writes the flag on the document, while modified() reads it through the view. Tests clear it
    // after arranging the label, so that a later true comes from the command under test.
    void setModified(bool dirty) { view->GetDocument().SetDirty(dirty); }

    // Members are destroyed in reverse order, so the module outlives the manager, while the links
    // and the child below go before it. That is why TearDown closes the documents and detaches the
    // links first.
    std::unique_ptr<TLanguageModule> english;
    vordDocManager manager;
    CommandsApplication app;
    ScriptedViewDialogs viewDialogs;
    NoChild child;
    // Not owned: the view belongs to the manager's document and is gone once that is closed.
    vordView* view = nullptr;
};

// Every state the enablers look at, and what a few telling commands answer in it.
TEST_F(ViewCommandsTest, EnablersAnswerByTheViewsState) {
    // The rows are steps of one story, not separate cases: each arrange starts from the state the
    // row before left behind. Moving or removing a row changes what the later ones test.
    struct Row {
        const char* state;
        std::function<void()> arrange;
        std::map<int, bool> expected;
    };
    // Filled by the second row and used by the in-place editing row, hence the captures by
    // reference. The object must stay on the label until that editor is removed again.
    TRectangle* first = nullptr;
    const std::vector<Row> rows = {
        {"empty label", [] {},
         {{601, false}, {602, false}, {117, false}, {24322, false}, {24325, false}, {107, false}, {141, false},
          {103, true}, {114, true}, {142, true}, {186, true}, {201, true}, {207, true}, {188, false}}},
        {"a selection", [&] { first = box({500, 500, 1500, 1500}, true); },
         {{601, true}, {602, true}, {117, true}, {24322, true}, {24323, true}, {24325, true}, {107, true},
          {108, true}, {141, true}, {24321, false}, {24329, false}}},
        {"page view", [&] { run(105); },
         {{105, true}, {24325, false}, {201, false}, {120, false}, {121, false}, {601, false}, {103, true}}},
        {"read-only label", [&] { run(105); lbl().Settings.bReadOnlyLabel = true; },
         {{105, false}, {24325, false}, {601, false}, {207, false}, {113, true}}},
        {"printing", [&] { lbl().Settings.bReadOnlyLabel = false; app.Printing = true; },
         {{24325, false}, {601, false}, {204, false}, {103, true}}},
        {"in-place editing",
         [&] { app.Printing = false; lbl().SetInPlaceEditor(std::make_unique<PlacedEditor>(*first)); },
         {{24325, true}, {107, true}, {24322, false}, {108, false}}},
        {"on-label prompting", [&] { lbl().SetInPlaceEditor(nullptr); view->SetMode(vordView::ModePrompting); },
         {{201, false}, {120, false}, {121, false}, {24325, false}, {105, false}, {115, true}}},
        {"undo position after a change", [&] { view->SetMode(vordView::ModeSelected); run(24325); },
         {{24321, true}, {24329, false}}},
        {"undo position after an undo", [&] { run(24321); }, {{24321, false}, {24329, true}}},
        {"three pages", [&] { lbl().Settings.nPages = 3; }, {{188, true}}},
        {"clipboard with the label format", [&] { run(24323); }, {{24324, true}, {137, true}, {24311, true}}},
        {"clipboard with a text only",
         [&] { QGuiApplication::clipboard()->setText("plain"); },
         {{24324, false}, {137, false}, {24311, false}, {24312, false}, {24313, false}, {24314, false}}},
        {"clipboard with a picture",
         [&] { QImage image(8, 8, QImage::Format_RGB32); image.fill(Qt::black);
               QGuiApplication::clipboard()->setImage(image); },
         {{24324, true}, {24311, true}}},
        {"a printer without pictures, lines, boxes or inverse areas", [&] { InstallOwnDriver(lbl()); },
         {{203, false}, {210, false}, {206, false}, {207, false}, {205, false}, {204, true}, {202, true}}},
    };
    // Command 105 is a toggle: the page view row turns page view on and the read-only row turns it
    // off. Later, 24325 deletes the box and makes the first undo step, and 24321 takes it back.
    // With that single step undone, undo is off and redo is on, and the box is there again for
    // 24323 to copy.
    for (const Row& row : rows) {
        row.arrange();
        // The same ids return in many rows, so a failure has to name both the state and the
        // command.
        for (const auto& [id, on] : row.expected) EXPECT_EQ(enabled(id), on) << row.state << ": command " << id;
    }
}

// The lock is stored with the label: each change of it marks the label changed, so that
// Close asks before it is lost.
TEST_F(ViewCommandsTest, LockPositionChecksWhenAllAreLockedAndMarksTheLabelChanged) {
    TRectangle* a = box({500, 500, 1000, 1000}, true);
    TRectangle* b = box({1500, 500, 2000, 1000}, true);
    // One locked and one unlocked object is the mixed case. It must read as unchecked, and the
    // first command must then lock both rather than flip each, which would only swap them.
    a->LockedPosition = true;
    view->SetMode(vordView::ModeSelected);
    setModified(false);
    EXPECT_EQ(enabler(141).GetCheck(), TCommandEnabler::Unchecked);
    run(141);
    EXPECT_TRUE(a->LockedPosition && b->LockedPosition);
    EXPECT_EQ(enabler(141).GetCheck(), TCommandEnabler::Checked);
    EXPECT_TRUE(modified());
    // Without clearing the flag here, the last check would pass on the mark left by the first
    // command, even if unlocking set none.
    setModified(false);
    // Now that all selected objects are locked, the same command unlocks all of them.
    run(141);
    EXPECT_FALSE(a->LockedPosition || b->LockedPosition);
    EXPECT_TRUE(modified());
}

// Runs commands that would normally change the label, selection, zoom or mode, each with help mode
// on, and then checks once that the starting state is intact.
TEST_F(ViewCommandsTest, InHelpModeEachCommandShowsItsTopicAndDoesNothingElse) {
    TRectangle* a = box({500, 500, 1000, 1000}, true);
    view->SetMode(vordView::ModeSelected);
    const int zoom = lbl().GetZoom();
    for (int id : {24325, 24322, 601, 602, 141, 103, 188, 142, 186, 207, 178}) {
        // The link clears the switch when it shows a topic, so it is set again for each command.
        // Otherwise only the first would be caught and the second would really run.
        app.HelpMode = true;
        run(id);
        EXPECT_EQ(app.Topics.back(), id);
    }
    // A delete or cut that got through would lower this count, and an added box would raise it.
    // The checks below cover the selection, lock, zoom, mode and modified flag in the same way.
    EXPECT_EQ(lbl().GetObjects().size(), 1u);
    EXPECT_EQ(selection(), std::vector<TObject*>{a});
    EXPECT_FALSE(a->LockedPosition);
    EXPECT_EQ(lbl().GetZoom(), zoom);
    EXPECT_EQ(view->GetMouseMode(), vordView::ModeSelected);
    EXPECT_FALSE(modified());
}

// A plain paste puts the objects at their copied places moved by the label's paste
// offset of 2 mm, so that a paste over the originals shows.
TEST_F(ViewCommandsTest, PasteKeepsTheCopiedPlacesAndPasteHereMovesTheGroupsCorner) {
    box({500, 600, 1000, 1000}, true);
    box({1500, 800, 2500, 1400}, true);
    run(24323);
    // The originals are deleted after the copy, so what is counted and measured next can only have
    // come from the clipboard.
    run(24325);
    ASSERT_TRUE(lbl().GetObjects().empty());
    run(24324);
    ASSERT_EQ(lbl().GetObjects().size(), 2u);
    // The copied group spans 500 to 2500 across and 600 to 1400 down. Adding the offset of 200
    // units both ways gives 700, 800, 2700, 1600.
    EXPECT_EQ(lbl().GetSelectionBounds(false), TRect(700, 800, 2700, 1600));
    EXPECT_EQ(view->GetMouseMode(), vordView::ModeSelected);

    // Drops the selection of the first paste, so that the bounds measured below are those of the
    // second paste alone.
    run(602);
    // Making the menu is what gives the view its popup point, and command 137 pastes there. The
    // menu is never shown.
    std::unique_ptr<QMenu> menu = view->MakePopupMenu(at(3000, 1500));
    ASSERT_TRUE(menu);
    run(137);
    const TRect pasted = lbl().GetSelectionBounds(false);
    // The point went to whole pixels and back, so the corner may be off by up to 10 units, a tenth
    // of a millimetre. The width involves no such rounding and must be exactly 2500 - 500 = 2000.
    EXPECT_NEAR(pasted.left, 3000, 10);
    EXPECT_NEAR(pasted.top, 1500, 10);
    EXPECT_EQ(pasted.Width(), 2000);
    EXPECT_TRUE(modified());
}

TEST_F(ViewCommandsTest, PasteWithoutTheLabelFormatInsertsThePicture) {
    QImage image(40, 20, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before use.
    image.fill(Qt::black);
    QGuiApplication::clipboard()->setImage(image);
    run(24324);
    ASSERT_EQ(lbl().GetObjects().size(), 1u);
    EXPECT_EQ(lbl().GetObjects()[0]->Kind, TObject::KindPicture);
    EXPECT_TRUE(modified());
}

// Pictures dropped from another program: what each drop offers, where the picture lands
// and what it keeps of its file.
TEST_F(ViewCommandsTest, APictureDroppedFromAnotherProgramLandsAtTheDropPoint) {
    testing_support::TempDir dir;
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    const std::string bmp = dir.file("logo.bmp");
    ASSERT_TRUE(image.save(QString::fromStdString(bmp), "BMP"));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Has a bitmap's file name and its two opening letters, but no bitmap behind them. The drag is
    // therefore accepted by what it offers, and the failure comes when the file is read.
    const std::string broken = dir.file("broken.bmp");
    testing_support::WriteFile(broken, "BM not a bitmap");
    testing_support::WriteFile(dir.file("notes.txt"), "text");
    // Returns data the caller owns: the table's entries are deleted after the loop, and the last
    // one goes into a unique_ptr.
    const auto fileUrl = [&](const char* name) {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(QString::fromStdString(dir.file(name)))});
        return data;
    };
    struct Row {
        const char* what;
        QMimeData* data;
        bool accepted;
        std::string fileName;  // the picture's file; empty for a picture kept inside the label
        int form = 1;          // 1 a bitmap, 2 a metafile
    };
    const Row rows[] = {
        {"a picture file", fileUrl("logo.bmp"), true, bmp},
        {"Qt's image",
         [&] {
             // Offers the image without any file, so the picture must be kept inside the label
             // with an empty file name.
             auto* data = new QMimeData;
             data->setImageData(image);
             return data;
         }(),
         true, ""},
        {"PNG bytes",
         [&] {
             auto* data = new QMimeData;
             data->setData("image/png", png);
             return data;
         }(),
         true, ""},
        {"a metafile",
         [] {
             auto* data = new QMimeData;
             data->setData(TGraphics::MetaFileMimeType,
                           QByteArray::fromStdString(
                               testing_support::ReadFile(testing_support::TestDataFolder() + "/pictures/drawing.wmf")));
             return data;
         }(),
         true, "", 2},
        {"a file that is no picture", fileUrl("notes.txt"), false, ""},
        {"text",
         [] {
             // The text spells the name of a picture file that does exist in the folder, but plain
             // text is not a file URL and must be refused.
             auto* data = new QMimeData;
             data->setText("logo.bmp");
             return data;
         }(),
         false, ""},
    };
    // The drag enters the view, then drops: whether the view took it.
    const auto drop = [this](const QMimeData* data, const QPoint& point) {
        // The events go to the viewport, which receives the mouse and drag events of a scroll
        // area. The drop is sent even when the enter was refused, so the refused rows also show
        // that a stray drop changes nothing. The result tells only about the enter event.
        QDragEnterEvent enter(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &enter);
        QDropEvent dropped(QPointF(point), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &dropped);
        return enter.isAccepted();
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        while (!lbl().GetObjects().empty()) lbl().RemoveObject(lbl().GetObjects()[0], true);
        // Cleared after the previous row's picture has been removed, so the flag speaks for this
        // drop alone.
        setModified(false);
        const QPoint point(120, 80);
        EXPECT_EQ(drop(row.data, point), row.accepted);
        if (!row.accepted) {
            EXPECT_TRUE(lbl().GetObjects().empty());
            EXPECT_FALSE(modified());
            continue;
        }
        ASSERT_EQ(lbl().GetObjects().size(), 1u);
        auto* picture = dynamic_cast<TGraphics*>(lbl().GetObjects()[0]);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->FileName, row.fileName);
        EXPECT_EQ(picture->GFormat, row.form);
        // Takes the picture's corner back to window pixels to compare it with the drop point. Two
        // pixels are allowed for rounding to label units and back.
        const TPoint corner = at(picture->GetRect().left, picture->GetRect().top);
        EXPECT_NEAR(corner.x, point.x(), 2);
        EXPECT_NEAR(corner.y, point.y(), 2);
        EXPECT_TRUE(picture->IsSelected());
        EXPECT_EQ(view->GetMouseMode(), vordView::ModeSelected);
        EXPECT_TRUE(modified());
        SaveGrab(*view, "documents", "view_drop_picture");
    }
    // The events only borrowed the data, so the table frees it here.
    for (const Row& row : rows) delete row.data;

    // A picture file that cannot be read: the picture message, and nothing changes.
    TText* kept = text(500, 500, true);
    setModified(false);
    // A local recorder for the label's messages. It has to be taken off the label before the test
    // ends, since it dies with this scope.
    RecordingQuestions asked;
    lbl().SetQuestions(&asked);
    std::unique_ptr<QMimeData> data(fileUrl("broken.bmp"));
    // True here means that the drag was accepted, not that the picture was read. The message and
    // the untouched label below show that the reading failed.
    EXPECT_TRUE(drop(data.get(), QPoint(120, 80)));
    EXPECT_EQ(asked.asked, std::vector<int>{1013});
    EXPECT_EQ(selection(), std::vector<TObject*>{kept});
    EXPECT_EQ(lbl().GetObjects().size(), 1u);
    EXPECT_FALSE(modified());
    lbl().SetQuestions(nullptr);
}

TEST_F(ViewCommandsTest, ADeleteTheLabelRefusesLeavesTheAreaAndTheModifiedFlag) {
    auto* input = new TPromptVar(&lbl(), 1);
    input->Name = "Input";
    lbl().GetVariables().Add(input);
    auto* function = new TConcOperator(&lbl(), 1, lbl().GetVariables(), true);
    // The link between function and variable is set up from both sides: the function lists its
    // input, and the variable lists the function that uses it. This use is what makes the label
    // refuse to delete the text showing the variable.
    function->Inputs = {input};
    input->GetFunctions().Add(function);
    lbl().GetFunctions().Add(function);
    TText* shown = text(500, 500, true);
    shown->Var = input;
    // The variable was assigned directly, so its use is counted by hand.
    ++input->UseCount;
    view->SetMode(vordView::ModeSelected);
    setModified(false);
    run(24325);
    EXPECT_EQ(lbl().GetObjects().size(), 1u);
    EXPECT_EQ(selection(), std::vector<TObject*>{shown});
    EXPECT_FALSE(modified());
}

// The selection holds two texts and a box. The old box is replaced, not framed itself, and the new
// boxes match the texts' rectangles in the order of the label's objects.
TEST_F(ViewCommandsTest, BoxAroundEachReplacesTheBoxesByOneAroundEachOtherObject) {
    TText* a = text(500, 500, true);
    TText* b = text(2500, 1500, true);
    box({200, 200, 4000, 2500}, true);
    view->SetMode(vordView::ModeSelected);
    const auto boxRects = [&] {
        std::vector<TRect> boxes;
        for (TObject* object : lbl().GetObjects())
            if (object->Kind == TObject::KindBox) boxes.push_back(object->GetRect());
        return boxes;
    };
    // Taken before the command, so the check measures what it adds: removing one box and adding
    // two must count as a single step.
    const int steps = lbl().GetUndoCount();
    run(186);
    EXPECT_EQ(boxRects(), (std::vector<TRect>{a->GetRect(), b->GetRect()}));
    EXPECT_EQ(view->GetMouseMode(), vordView::ModePointer);
    EXPECT_TRUE(modified());
    EXPECT_EQ(lbl().GetUndoCount(), steps + 1) << "one command, one step";

    // One Undo brings the old box back and takes both new ones; one Redo does it again.
    run(24321);
    EXPECT_EQ(boxRects(), (std::vector<TRect>{TRect(200, 200, 4000, 2500)}));
    // The two texts and the old box.
    EXPECT_EQ(lbl().GetObjects().size(), 3u);
    run(24329);
    EXPECT_EQ(boxRects(), (std::vector<TRect>{a->GetRect(), b->GetRect()}));

    // The selection is rebuilt with the texts only, so that command 142 frames these two and
    // leaves the boxes out.
    run(602);
    lbl().SelectObject(a, true);
    lbl().SelectObject(b, true);
    run(142);
    // Two texts, the two boxes from the redo, and the new one. Unlike 186, this command removes no
    // box already on the label.
    EXPECT_EQ(lbl().GetObjects().size(), 5u);
    // A new object goes to the end of the list, so the last entry is the box just made.
    const TRect around = lbl().GetObjects()[lbl().GetObjects().size() - 1]->GetRect();
    // Text a lies above and to the left of b, so the common frame takes its left and top from a
    // and its right and bottom from b.
    EXPECT_EQ(around, TRect(a->GetRect().left, a->GetRect().top, b->GetRect().right, b->GetRect().bottom));
}

// A box around frames the selection to the label unit, whatever the grid and the zoom.
TEST_F(ViewCommandsTest, BoxesAroundFrameTheSelectionExactlyAndIgnoreTheGrid) {
    struct Case {
        const char* what;
        bool grid;
        int zoom;
        int command;
    };
    // The grid of 100 units would pull a corner at 1234 to a multiple of 100, and at a zoom of 137
    // a trip through whole pixels would shift it by a few units. Either would make the frame
    // differ from the text's rectangle.
    for (const Case c : {Case{"1 mm grid, around", true, 200, 142}, Case{"1 mm grid, each", true, 200, 186},
                         Case{"no grid, odd zoom, around", false, 137, 142}}) {
        // Walks over a copy, because RemoveObject changes the label's own list during the loop.
        for (TObject* object : std::vector<TObject*>(lbl().GetObjects().begin(), lbl().GetObjects().end()))
            lbl().RemoveObject(object, true);
        // The grid belongs to the desktop and would carry over from the pass before, so each case
        // sets it one way or the other.
        if (c.grid)
            SetGrid(0, 100);
        else
            DeskTop().SnapToGrid = false;
        lbl().SetZoom(c.zoom);
        // From 12.34 mm across and 5.67 mm down.
        TText* framed = text(1234, 567);
        // Laid out for the printer, as the label shows it.
        lbl().CheckObjects();
        // Guards the premise: if the text itself had been moved to the grid, a snapped box would
        // match it and the test would prove nothing.
        ASSERT_EQ(framed->GetRect().left, 1234);
        lbl().SelectObject(framed, true);
        view->SetMode(vordView::ModeSelected);
        run(c.command);
        std::vector<TRect> boxes;
        for (TObject* object : lbl().GetObjects())
            if (object != framed) boxes.push_back(object->GetRect());
        EXPECT_EQ(boxes, std::vector<TRect>{framed->GetRect()}) << c.what;
    }
}

// A cut whose copy fails (message 1113) keeps the selection and the clipboard as they were.
TEST_F(ViewCommandsTest, ACutWhoseCopyFailsDeletesNothing) {
    lbl().SetQuestions(&questions);
    auto* huge = new TPromptVar(&lbl(), 1);
    huge->Name = "Huge";
    huge->InputType = TVar::Prompted;
    // The text's variable carries a default value of 40000 characters, which is what makes the
    // copy fail.
    huge->DefaultValue = std::string(40000, 'x');
    lbl().GetVariables().Add(huge);
    TText* shown = text(500, 500, true);
    shown->Var = huge;
    ++huge->UseCount;
    view->SetMode(vordView::ModeSelected);
    setModified(false);
    // A known text on the clipboard shows afterwards whether the failed cut replaced it.
    QGuiApplication::clipboard()->setText("kept");
    // The enabler does not foresee the failure: the cut is offered, and it is the command itself
    // that has to stop before deleting.
    ASSERT_TRUE(enabled(24322));
    run(24322);
    EXPECT_EQ(questions.asked, std::vector<int>{1113});
    EXPECT_EQ(lbl().GetObjects().size(), 1u);
    EXPECT_EQ(selection(), std::vector<TObject*>{shown});
    EXPECT_FALSE(modified());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
    // The fixture adds objects without undo steps, so zero means that the failed cut left none
    // either.
    EXPECT_EQ(lbl().GetUndoCount(), 0);
}

TEST_F(ViewCommandsTest, NextPageWrapsAndZoomCommandsFollowTheirResults) {
    lbl().Settings.nPages = 3;
    lbl().Settings.CurrentPage = 3;
    // From page 3 of 3 the command goes round to page 1.
    run(188);
    EXPECT_EQ(lbl().Settings.CurrentPage, 1);

    // The expected zoom is a function, because for the fitting answers it is found by fitting the
    // label again, which changes the zoom.
    struct Case {
        int result, percent;
        std::function<int()> expected;
    };
    // Gives the objects answer something to fit, and makes the dialog hear that objects exist.
    box({500, 500, 1000, 1000});
    const std::vector<Case> cases = {
        {TViewDialogs::ZoomOk, 250, [] { return 250; }},
        {TViewDialogs::Zoom100, 0, [] { return 100; }},
        {TViewDialogs::ZoomLabel, 0, [&] { lbl().ZoomToFit(1); return lbl().GetZoom(); }},
        {TViewDialogs::ZoomPage, 0, [&] { lbl().ZoomToFit(2); return lbl().GetZoom(); }},
        {TViewDialogs::ZoomObjects, 0, [&] { lbl().ZoomToFit(3); return lbl().GetZoom(); }},
    };
    for (const Case& c : cases) {
        // Each case starts from the same zoom, one that no fixed answer gives, so a command that
        // did nothing would show. It is also the percent the dialog must be told.
        lbl().SetZoom(40);
        viewDialogs.Zoom = {c.result, c.percent};
        run(114);
        // Read before expected() runs, since that call sets the zoom itself and would otherwise
        // hide a wrong result.
        const int zoomed = lbl().GetZoom();
        EXPECT_EQ(zoomed, c.expected()) << c.result;
    }
    EXPECT_EQ(viewDialogs.Asked.back(), std::make_pair(40, true));

    // Back: the zoom stack first, else out by a fifth.
    lbl().SetZoom(100);
    // The stack has nothing to give here, so the zoom goes out by a fifth: 100 - 20 = 80.
    run(121);
    EXPECT_EQ(lbl().GetZoom(), 80);
}

TEST_F(ViewCommandsTest, RotateKeepsTheEditorsModeAndEmbeddingAsksFirst) {
    TText* a = text(500, 500, true);
    lbl().SetInPlaceEditor(std::make_unique<PlacedEditor>(*a));
    run(107);
    EXPECT_EQ(view->GetMouseMode(), vordView::ModeEditing);
    // The editor goes before the second half, which works on a picture with no editing under way.
    lbl().SetInPlaceEditor(nullptr);

    QMimeData data;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    data.setImageData(image);
    auto* picture = add(new TGraphics(&lbl(), lbl().IncLastObjectId(), 0, 0, data, TGraphics::BitmapFormat));
    // A file name marks the picture as linked to a file; embedding it means clearing that name.
    // The image itself came from the data above, so no such file is needed.
    picture->FileName = "logo.bmp";
    setModified(false);
    int answer = platform::IDNO;
    std::vector<std::string> asked;
    // The answerer captures answer by reference, so changing the variable between two runs changes
    // the reply. TearDown removes it.
    platform::SetMessageAnswerer([&](const std::string&, const std::string& text, unsigned) {
        asked.push_back(text);
        return answer;
    });
    run(138);
    EXPECT_EQ(picture->FileName, "logo.bmp");
    EXPECT_FALSE(modified());
    answer = platform::IDYES;
    run(138);
    EXPECT_TRUE(picture->FileName.empty());
    EXPECT_TRUE(modified());
    // One question for each run, the refused one included.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], LoadResString(6506));
}

TEST_F(ViewCommandsTest, ForwardedCommandsReachTheClientAndTheDatabaseBarUnchanged) {
    for (int id : {122, 123, 165, 166}) run(id);
    EXPECT_EQ(app.Client.Commands, (std::vector<int>{122, 123, 165, 166}));
    // 164 is only asked about here, not run. The answer is true because the recording client
    // switches on each enabler that reaches it.
    for (int id : {122, 123, 164, 165, 166}) EXPECT_TRUE(enabled(id));
    EXPECT_EQ(app.Client.Enablers, (std::vector<int>{122, 123, 164, 165, 166}));
    run(503);
    run(506);
    EXPECT_EQ(app.DatabaseBar.Commands, (std::vector<int>{503, 506}));
}

// 408 asks for a selected popup object whose variable is not a function's own; it hands
// the variables window the enabler of its refresh, then its show command.
TEST_F(ViewCommandsTest, ShowVariableGoesToTheVariablesWindowForASelectedObjectsVariable) {
    TText* plain = text(500, 500);
    TText* shown = text(500, 1500);
    auto* var = new TVar(&lbl(), NextFreeVarId(lbl().GetVariables(), 1));
    var->Name = "COUNT";
    lbl().GetVariables().Add(var);
    shown->Var = var;
    // No menu has been made yet, so the view has no popup object and the command has nothing to
    // act on.
    EXPECT_FALSE(enabled(408)) << "no popup object";
    struct Case {
        const char* state;
        TText* object;
        bool selected;
        int kind;
        bool enabled;
    } cases[] = {
        {"no variable", plain, true, TVar::Prompted, false},
        {"not selected", shown, false, TVar::Prompted, false},
        {"prompted", shown, true, TVar::Prompted, true},
        {"database field", shown, true, TVar::DatabaseField, true},
        {"a function's own", shown, true, TVar::FunctionOnly, false},
    };
    // The cases share one variable and change its kind in place, so each sets the selection and
    // the kind again before making a menu.
    for (const Case& c : cases) {
        lbl().DeselectAll();
        lbl().SelectObject(c.object, c.selected);
        var->InputType = c.kind;
        // The menu is destroyed at the end of this statement, but the view keeps the popup object,
        // which the checks below read.
        ASSERT_TRUE(view->MakePopupMenu(centre(c.object))) << c.state;
        EXPECT_EQ(view->GetPopupObject(), c.object) << c.state;
        EXPECT_EQ(enabled(408), c.enabled) << c.state;
    }
    // Asking whether 408 is enabled must not send the variables window any command.
    EXPECT_TRUE(app.Variables.Commands.empty());

    // The last case left a function's own kind, for which 408 is off. The text is still selected
    // and still the popup object from that case.
    var->InputType = TVar::Prompted;
    run(408);
    EXPECT_EQ(app.Variables.Enablers, (std::vector<int>{402}));
    EXPECT_EQ(app.Variables.Commands, (std::vector<int>{403}));
    EXPECT_TRUE(shown->IsSelected());
    // Running the command uses up the popup object, so a later command cannot act on it by
    // accident.
    EXPECT_EQ(view->GetPopupObject(), nullptr);
}

TEST_F(ViewCommandsTest, PopupsFollowWhatLiesUnderThePoint) {
    TRectangle* frame = box({500, 500, 1500, 1200});
    TRectangle* line = box({2000, 500, 3500, 520}, false, 1);
    TBarcode* code = barcode(2000, 1500);
    // The frame is touched on its left edge, at x 500, because its inside does not count as a hit.
    // The line is 20 units thick, from 500 to 520, so y 510 is inside it.
    const TPoint onFrame = at(500, 800), onLine = at(2500, 510), onCode = centre(code), empty = at(4800, 200);
    // Makes sure the empty spot really is empty. ObjectAt takes unscrolled pixels, so the origin
    // that at() took off is added back.
    ASSERT_EQ(lbl().ObjectAt(TPoint(empty.x + view->GetScrollOrigin().x, empty.y + view->GetScrollOrigin().y)),
              nullptr);
    // With the barcode selected and the frame not, the first entry can be seen both ways: 603
    // selects an unselected object and 604 deselects a selected one.
    lbl().SelectObject(code, true);

    std::unique_ptr<QMenu> menu = view->MakePopupMenu(onFrame);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menuIds(*menu), (std::vector<int>{603, 0, 24322, 24323, 24325, 0, 141, 186, 408, 0, 136}));
    EXPECT_EQ(menu->actions()[0]->text(), QString::fromStdString(LoadResString(7586)));
    EXPECT_EQ(view->GetPopupObject(), frame);
    run(603);
    EXPECT_TRUE(frame->IsSelected());
    EXPECT_EQ(view->GetPopupObject(), nullptr);

    // The same point again, now with the frame selected: the first entry changes its command and
    // its text. The menu has to be made anew because running 603 cleared the popup object.
    menu = view->MakePopupMenu(onFrame);
    EXPECT_EQ(menu->actions()[0]->data().toInt(), 604);
    EXPECT_EQ(menu->actions()[0]->text(), QString::fromStdString(LoadResString(7587)));
    run(604);
    EXPECT_FALSE(frame->IsSelected());

    menu = view->MakePopupMenu(onLine);
    // A line's menu leaves out 186 and 408, which the box's menu has.
    EXPECT_EQ(menuIds(*menu), (std::vector<int>{603, 0, 24322, 24323, 24325, 0, 141, 0, 136}));
    EXPECT_EQ(view->GetPopupObject(), line);

    menu = view->MakePopupMenu(onCode);
    EXPECT_EQ(menuIds(*menu).back(), 158);
    EXPECT_EQ(menu->actions()[0]->data().toInt(), 604);
    EXPECT_TRUE(menu->actions().back()->isEnabled());
    std::vector<unsigned char> barcodeOption;
    // Stands in for the barcode dialog: it notes the call and cancels, so the barcode stays as it
    // is and no window opens.
    dialogs.onBarcode = [&](TBarcode&) {
        barcodeOption.push_back(1);
        return TLabelDialogs::IdCancel;
    };
    run(158);
    EXPECT_EQ(barcodeOption.size(), 1u) << "158 opens the barcode's definition";
    EXPECT_EQ(view->GetPopupObject(), nullptr);

    menu = view->MakePopupMenu(empty);
    EXPECT_EQ(menuIds(*menu).front(), 137);
    EXPECT_EQ(view->GetPopupObject(), nullptr);
    // The point is kept in window coordinates, just as it was passed in; 137, first in this menu,
    // pastes there.
    EXPECT_EQ(view->GetPopupPoint(), empty);
}

// From the keyboard (Shift+F10, the menu key) the menu is the selected object's, shown on
// it, unless the pointer lies on a selected object; with nothing selected it is the menu of
// what lies under the pointer. A box is hit only on its edges: its middle, empty or on
// another object, still gives the box's menu.
TEST_F(ViewCommandsTest, TheKeyboardsMenuIsTheSelectedObjects) {
    TText* a = text(500, 500);
    TText* b = text(2500, 500);
    const TRect ra = a->GetRect();
    // Reaches 300 units beyond the text on each side, so both have the same centre. A hit test
    // there finds the text, and the keyboard's menu must still be the box's.
    TRectangle* aroundA = box({ra.left - 300, ra.top - 300, ra.right + 300, ra.bottom + 300});
    TRectangle* hollow = box({3000, 2000, 4500, 3000});
    const TPoint empty = at(4800, 200);
    ASSERT_EQ(lbl().ObjectAt(TPoint(centre(aroundA).x + view->GetScrollOrigin().x,
                                    centre(aroundA).y + view->GetScrollOrigin().y)),
              a);
    // The last field is the object whose menu is expected, with nullptr for the menu of an empty
    // spot.
    const struct {
        const char* name;
        TObject* selected;
        TPoint pointer;
        int key;
        TObject* menu;
    } cases[] = {
        {"pointer on another object", b, centre(a), Qt::Key_F10, b},
        {"pointer off the label's objects", b, empty, Qt::Key_F10, b},
        {"menu key", b, empty, Qt::Key_Menu, b},
        {"pointer on the selected object", b, centre(b), Qt::Key_F10, b},
        {"a box, its middle empty", hollow, empty, Qt::Key_F10, hollow},
        {"a box, a text at its middle", aroundA, empty, Qt::Key_Menu, aroundA},
        {"nothing selected, pointer on an object", nullptr, centre(a), Qt::Key_F10, a},
        {"nothing selected, pointer off", nullptr, empty, Qt::Key_F10, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lbl().DeselectAll();
        if (c.selected) lbl().SelectObject(c.selected, true);
        view->SetMode(c.selected ? vordView::ModeSelected : vordView::ModePointer);
        // The key event carries no position, so the pointer has to be put in place before the key
        // is pressed.
        QTest::mouseMove(view->viewport(), QPoint(c.pointer.x, c.pointer.y));
        bool shown = false;
        TObject* menuObject = nullptr;
        // The menu runs its own event loop, so keyClick does not return until it is closed. The
        // timer is set beforehand and fires inside that loop, where it reads the popup object
        // while the menu is open and then closes it.
        QTimer::singleShot(0, [&] {
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup) return;
            shown = true;
            menuObject = view->GetPopupObject();
            popup->close();
        });
        QTest::keyClick(view, Qt::Key(c.key), c.key == Qt::Key_F10 ? Qt::ShiftModifier : Qt::NoModifier);
        // Needed beside the object check: in the last case the expected object is nullptr, which
        // would also be the result if no menu had come up at all.
        EXPECT_TRUE(shown);
        EXPECT_EQ(menuObject, c.menu);
    }
}

// The three menus as a right click shows them.
TEST_F(ViewCommandsTest, RightClicksShowThePopups) {
    box({500, 500, 1500, 1200});
    TBarcode* code = barcode(2000, 1500);
    const std::vector<std::pair<TPoint, const char*>> clicks = {
        {at(500, 800), "view_popup_object"}, {centre(code), "view_popup_barcode"}, {at(4800, 200), "view_popup_empty"}};
    for (const auto& [point, name] : clicks) {
        bool shown = false;
        // The name is copied by an initialiser because C++17 does not let a lambda capture a
        // structured binding directly.
        QTimer::singleShot(0, [&shown, name = name] {
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup) return;
            shown = true;
            SaveGrab(*popup, "documents", name);
            popup->close();
        });
        // Calls the handler directly with a window point. It returns after the timer has closed
        // the menu, so shown is settled by the next line.
        view->EvRButtonUp(0, point);
        EXPECT_TRUE(shown) << name;
    }
}

}  // namespace
