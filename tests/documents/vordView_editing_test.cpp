// Editing in the label view with the mouse and the keyboard: presses, moves, releases
// and keys sent to a real view's viewport, the label read back afterwards.
#include "documents/vordView.h"

#include "EditingSupport.h"
#include "TestSupport.h"
#include "services/TDeskTop.h"
#include "documents/TChildLink.h"
#include "documents/TDocument.h"
#include "documents/application_link.h"
#include "tests/documents/IdleApplicationLink.h"
#include "documents/doc_manager_setup.h"
#include "documents/vordDocManager.h"
#include "label/TInPlaceEditor.h"
#include "label/TRectangle.h"
#include "label/TText.h"
#include "label/label_modes.h"
#include "platform/global_memory.h"
#include "platform/paths.h"
#include "variables/TVar.h"
#include "variables/TVars.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::SaveGrab;

namespace {

class ToolboxApplication : public IdleApplicationLink {
public:
    int GetPrintsRunning() const override { return Printing ? 1 : 0; }
    bool IsPrinting() const override { return Printing; }
    void PressPointerTool() override { Pressed.push_back("pointer"); }
    void PressRectangleTool() override { Pressed.push_back("rectangle"); }
    void PressLineTool() override { Pressed.push_back("line"); }
    void PressInverseTool() override { Pressed.push_back("inverse"); }
    void PressTextTool() override { Pressed.push_back("text"); }
    void PressSpareTool() override { Pressed.push_back("paragraph"); }
    void PressPictureTool() override { Pressed.push_back("picture"); }
    void PressBarcodeTool() override { Pressed.push_back("barcode"); }
    void NotifyZoomTool() override { Pressed.push_back("zoom"); }

    bool Printing = false;
    std::vector<std::string> Pressed;
};

// The child window's status bar and rulers, as the view writes into them.
class RecordingChild : public TChildLink {
public:
    void SetLabel(TLabel*) override {}
    void SetPrinterText(const char*) override {}
    void SetDocumentText(const char*) override {}
    void SetHintText(const char*) override {}
    void ShowModified(bool modified) override { Modified = modified; }
    void ShowPosition(double x, double y, int unit) override { Positions.push_back({x, y, double(unit)}); }
    void InvalidateRulers() override {}
    void ClearRulerTracking() override { ++Cleared; }
    void MarkRulers(const TRect& extent) override { Marked = extent; }
    void ScrollRulers(const TPoint& position) override { Scrolled = position; }

    bool Modified = false;
    std::vector<std::vector<double>> Positions;
    int Cleared = 0;
    TRect Marked;
    TPoint Scrolled;
};

// The in-place editor as the view drives it: where the caret went and what it was sent.
class ScriptedEditor : public TInPlaceEditor {
public:
    explicit ScriptedEditor(TObject& object) : Object(object) {}
    TObject* GetObject() const override { return &Object; }
    int GetMode() const override { return 0; }
    void HideCursor() override {}
    void ShowCursor() override {}
    int GetState() const override { return 1; }
    void SetState(int) override {}
    void RefreshLines() override {}
    int SetCaretFromPoint(const TPoint& labelPoint) override {
        Carets.push_back(labelPoint);
        return Object.GetRect().Contains(labelPoint) ? 1 : 0;
    }
    int HandleKey(int key, unsigned, bool character) override {
        if (character) Typed += char(key);
        return key == Qt::Key_Escape ? 0 : 1;
    }
    void SyncFromText() override {}

    TObject& Object;
    std::vector<TPoint> Carets;
    std::string Typed;
};

class ViewEditingTest : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        RegisterDocTemplates(manager);
        SetApplicationLink(&app);
        vordView::SetEditorFactory([this](TLabel&, TObject& object, int, bool) {
            auto made = std::make_unique<ScriptedEditor>(object);
            editor = made.get();
            return made;
        });
        view = open();
        box = addBox(*view, TRect(500, 500, 2000, 1300));
        other = addBox(*view, TRect(2500, 1600, 4000, 2400));
        QApplication::processEvents();
    }
    void TearDown() override {
        if (DeskTop().ClipboardData) DeskTop().ClipboardData = GlobalFree(DeskTop().ClipboardData);
        vordView::SetEditorFactory(nullptr);
        SetApplicationLink(nullptr);
        for (TDocument* doc : manager.GetDocuments()) manager.CloseDoc(*doc);
        NewObjectVariableKind = -1;
        EditingTest::TearDown();
    }

    // A new label of 50 x 30 mm in a view of 600 x 400 pixels at 200 percent.
    vordView* open() {
        manager.CmFileNew();
        auto* made = dynamic_cast<vordView*>(manager.GetCurrentDoc()->GetFirstView());
        made->resize(600, 400);
        made->show();
        made->RefreshLabel();
        TLabel& l = *made->GetLabel();
        l.Settings.LabelSizeX = 5000;
        l.Settings.LabelSizeY = 3000;
        l.SetZoom(200);
        l.SetupScroller(1);
        made->AttachToChild(child);
        return made;
    }
    static TRectangle* addBox(vordView& v, const TRect& r) {
        TLabel& l = *v.GetLabel();
        auto* made = new TRectangle(&l, l.IncLastObjectId(), r.left, r.top, r.Width(), r.Height(), false, false);
        l.AddObject(made, false);
        made->SetupUnits();
        return made;
    }
    TLabel& lbl() { return *view->GetLabel(); }

    // A point in label units as a window point of `v`.
    static TPoint at(vordView& v, int x, int y) {
        const TPoint p = v.GetLabel()->GetScreenScale().LabelToDevicePoint(x, y);
        const TPoint origin = v.GetScrollOrigin();
        return TPoint(p.x - origin.x, p.y - origin.y);
    }
    TPoint at(int x, int y) { return at(*view, x, y); }
    int pixels(int units) { return lbl().GetScreenScale().LabelToDevice(units, true); }

    static void send(vordView& v, QEvent::Type type, TPoint p, Qt::KeyboardModifiers mods = {},
                     Qt::MouseButton button = Qt::LeftButton) {
        const QPointF local(p.x, p.y);
        const QPointF global = v.viewport()->mapToGlobal(local);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, local, global, type == QEvent::MouseMove ? Qt::NoButton : button, held, mods);
        QApplication::sendEvent(v.viewport(), &event);
    }
    void press(TPoint p, Qt::KeyboardModifiers mods = {}) { send(*view, QEvent::MouseButtonPress, p, mods); }
    void move(TPoint p, Qt::KeyboardModifiers mods = {}) { send(*view, QEvent::MouseMove, p, mods); }
    void release(TPoint p, Qt::KeyboardModifiers mods = {}) { send(*view, QEvent::MouseButtonRelease, p, mods); }
    void click(TPoint p, Qt::KeyboardModifiers mods = {}) {
        press(p, mods);
        release(p, mods);
    }
    void key(int k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(view, Qt::Key(k), mods); }
    void selectOnly(TObject* object) {
        lbl().DeselectAll();
        lbl().SelectObject(object, true);
        view->SetMode(vordView::ModeSelected);
    }

    vordDocManager manager;
    ToolboxApplication app;
    RecordingChild child;
    vordView* view = nullptr;
    TRectangle* box = nullptr;
    TRectangle* other = nullptr;
    ScriptedEditor* editor = nullptr;
};

TEST_F(ViewEditingTest, AClickSelectsThroughAZeroSizeBandAndShiftAddsWithoutMoving) {
    // A box is hit on its frame.
    const TPoint empty = at(4500, 300), onBox = at(510, 900), onOther = at(2510, 2000);
    struct Step {
        TPoint point;
        Qt::KeyboardModifiers mods;
        int whileHeld, after;
        std::vector<TObject*> selected;
    };
    const std::vector<Step> steps = {
        {empty, {}, vordView::ModeBand, vordView::ModePointer, {}},
        {onBox, {}, vordView::ModeBand, vordView::ModeSelected, {box}},
        {onOther, Qt::ShiftModifier, vordView::ModeAddBand, vordView::ModeSelected, {box, other}},
        // Shift on a selected object starts no move: the band takes it out again.
        {onBox, Qt::ShiftModifier, vordView::ModeAddBand, vordView::ModeSelected, {other}},
        {empty, {}, vordView::ModeBand, vordView::ModePointer, {}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        press(s.point, s.mods);
        EXPECT_EQ(view->GetMouseMode(), s.whileHeld) << "step " << i;
        release(s.point, s.mods);
        EXPECT_EQ(view->GetMouseMode(), s.after) << "step " << i;
        const auto& selection = lbl().GetSelection();
        EXPECT_EQ(std::vector<TObject*>(selection.begin(), selection.end()), s.selected) << "step " << i;
    }
    EXPECT_EQ(box->GetRect(), TRect(500, 500, 2000, 1300)) << "nothing moved";
}

TEST_F(ViewEditingTest, ABandDraggedOverObjectsSelectsThemAndIsDrawnOverTheLabel) {
    press(at(300, 300));
    move(at(2200, 1400));
    EXPECT_EQ(view->GetMouseMode(), vordView::ModeBand);
    EXPECT_EQ(child.Marked.Width(), at(2200, 0).x - at(300, 0).x) << "the rulers show the band";
    const QImage before = view->viewport()->grab().toImage();
    SaveGrab(*view, "documents", "view_band_half_drawn");
    release(at(2200, 1400));
    EXPECT_EQ(view->GetMouseMode(), vordView::ModeSelected);
    ASSERT_EQ(lbl().GetSelection().size(), 1u);
    EXPECT_EQ(lbl().GetSelection()[0], box);
    SaveGrab(*view, "documents", "view_selection_handles");
    EXPECT_NE(view->viewport()->grab().toImage(), before) << "the band is gone, the handles shown";
}

TEST_F(ViewEditingTest, MovingFollowsTheMouseAndCtrlKeepsTheLongerAxis) {
    selectOnly(box);
    const TPoint start = at(1000, 900);
    press(start);
    EXPECT_EQ(view->GetMouseMode(), vordView::ModeMoving);
    EXPECT_TRUE(view->IsDocumentModified());
    // Ctrl: 30 pixels across against 6 down moves across only.
    move(TPoint(start.x + 30, start.y + 6), Qt::ControlModifier);
    const TRect locked = box->GetRect();
    EXPECT_EQ(locked.top, 500);
    EXPECT_GT(locked.left, 500);
    // Releasing Ctrl frees both axes.
    move(TPoint(start.x + 30, start.y + 6));
    EXPECT_GT(box->GetRect().top, 500);
    release(TPoint(start.x + 30, start.y + 6));
    EXPECT_EQ(view->GetMouseMode(), vordView::ModeSelected);
    const TRect moved = box->GetRect();
    EXPECT_NEAR(moved.left - 500, lbl().GetScreenScale().DeviceToLabel(30, true), 20);
    EXPECT_NEAR(moved.top - 500, lbl().GetScreenScale().DeviceToLabel(6, false), 20);
    EXPECT_EQ(moved.Width(), 1500);
    const int32_t id = box->ID;
    lbl().Undo(true);
    ASSERT_NE(lbl().FindObject(id), nullptr);
    EXPECT_EQ(lbl().FindObject(id)->GetRect(), TRect(500, 500, 2000, 1300)) << "one undo step";
}

// A box the label lets move no farther right than 40 label units.
class FencedBox : public TRectangle {
public:
    using TRectangle::TRectangle;
    bool CanMove(const TPoint& delta) override { return delta.x <= 40; }
};

TEST_F(ViewEditingTest, AMoveTheLabelRefusesStaysAtTheLastAllowedPlace) {
    auto* fenced = new FencedBox(&lbl(), lbl().IncLastObjectId(), 500, 1500, 1000, 500, false, false);
    lbl().AddObject(fenced, false);
    selectOnly(fenced);
    const TPoint start = at(1000, 1700);
    press(start);
    move(TPoint(start.x + 1, start.y));
    const TRect allowed = fenced->GetRect();
    EXPECT_GT(allowed.left, 500);
    move(TPoint(start.x + 40, start.y));
    EXPECT_EQ(fenced->GetRect(), allowed) << "the frames stay";
    release(TPoint(start.x + 1, start.y));
    EXPECT_EQ(fenced->GetRect().left, allowed.left);
}

TEST_F(ViewEditingTest, TheBoxToolSizesTheNewBoxWithTheHeldButtonAndLeavesOneUndoStep) {
    for (bool sticky : {false, true}) {
        const size_t count = lbl().GetObjects().size();
        const int undo = lbl().GetUndoCount() - lbl().GetUndoneCount();
        view->ChooseTool(207, sticky);
        EXPECT_EQ(view->GetMouseMode(), vordView::ModeBoxTool);
        EXPECT_EQ(view->GetStickyTool(), sticky ? vordView::ModeBoxTool : 0);
        app.Pressed.clear();
        const TPoint p = at(300, 2000);
        press(p);
        ASSERT_EQ(lbl().GetObjects().size(), count + 1);
        TObject* made = lbl().GetSelection()[0];
        EXPECT_EQ(view->GetMouseMode(), vordView::ModeResizing);
        const TRect screen = lbl().GetScreenScale().LabelToDeviceRect(made->GetRect().left, made->GetRect().top,
                                                                      made->GetRect().right, made->GetRect().bottom);
        EXPECT_EQ(view->GetDragPoint(), TPoint(p.x + screen.Width() + 2, p.y + screen.Height() + 2))
            << "2 pixels beyond the corner";
        if (!sticky) {
            EXPECT_EQ(app.Pressed, std::vector<std::string>{"pointer"});
        }
        const TPoint corner = view->GetDragPoint();
        move(TPoint(corner.x + 20, corner.y + 10));
        if (!sticky) SaveGrab(*view, "documents", "view_box_being_sized");
        release(TPoint(corner.x + 20, corner.y + 10));
        EXPECT_EQ(view->GetMouseMode(), sticky ? vordView::ModeBoxTool : vordView::ModeSelected);
        EXPECT_NEAR(made->GetRect().Width(), lbl().GetScreenScale().DeviceToLabel(screen.Width() + 20, true), 30);
        EXPECT_EQ(lbl().GetUndoCount() - lbl().GetUndoneCount(), undo + 1);
        lbl().Undo(true);
        EXPECT_EQ(lbl().GetObjects().size(), count) << "the one step takes the box away";
    }
}

TEST_F(ViewEditingTest, AToolWhoseWizardIsCancelledLeavesNoObject) {
    struct Case {
        int command, mode;
    };
    for (const Case& c : {Case{204, vordView::ModeTextTool}, Case{202, vordView::ModeBarcodeTool},
                          Case{208, vordView::ModeTextVarTool}}) {
        const size_t count = lbl().GetObjects().size();
        view->ChooseTool(c.command, false);
        EXPECT_EQ(view->GetMouseMode(), c.mode);
        click(at(4500, 200));
        EXPECT_EQ(lbl().GetObjects().size(), count) << c.command;
        EXPECT_EQ(view->GetMouseMode(), vordView::ModePointer) << c.command;
    }
    view->ChooseTool(415, true);
    EXPECT_EQ(NewObjectVariableKind, 3);
    EXPECT_EQ(view->GetMouseMode(), vordView::ModeTextVarTool);
    EXPECT_EQ(view->GetStickyTool(), vordView::ModeTextVarTool);
    click(at(4500, 200));
    EXPECT_EQ(view->GetMouseMode(), vordView::ModeTextVarTool) << "a sticky tool stays";
    view->ChooseTool(vordView::CmPointerId, false);
    EXPECT_EQ(view->GetStickyTool(), 0);
}

TEST_F(ViewEditingTest, TheTextToolEditsAPlainTextInPlaceWithTheCaretAtTheClick) {
    auto* text = new TText(&lbl(), lbl().IncLastObjectId(), 2500, 300);
    text->Contents = "Hello";
    lbl().AddObject(text, false);
    text->UpdateContents();
    text->SetupUnits();
    const TRect r = text->GetRect();
    view->ChooseTool(204, false);
    const TPoint p = at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    click(p);
    ASSERT_EQ(view->GetMouseMode(), vordView::ModeEditing);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(lbl().GetInPlaceEditor(), editor);
    ASSERT_FALSE(editor->Carets.empty());
    const TPoint expected = lbl().GetScreenScale().DeviceToLabelPoint(p.x + view->GetScrollOrigin().x,
                                                                      p.y + view->GetScrollOrigin().y);
    EXPECT_EQ(editor->Carets.front(), expected);
    QTest::keyClicks(view, "ab");
    EXPECT_EQ(editor->Typed, "ab");
    key(Qt::Key_Escape);
    EXPECT_EQ(lbl().GetInPlaceEditor(), nullptr) << "Esc ends the edit";
    EXPECT_EQ(view->GetMouseMode(), vordView::ModePointer);
}

TEST_F(ViewEditingTest, TheZoomToolZoomsByAStepOnASmallRectangleElseToTheRectangle) {
    struct Case {
        TSize drag;
        Qt::KeyboardModifiers mods;
        int zoomAfter;  // -1: larger than the step
        int mode;
    };
    const Case cases[] = {
        {{3, 10}, {}, 250, vordView::ModeZoomTool},
        {{3, 10}, Qt::ControlModifier, 160, vordView::ModeZoomTool},
        {{120, 80}, {}, -1, vordView::ModePointer},
    };
    for (const Case& c : cases) {
        lbl().SetZoom(200);
        lbl().DeselectAll();
        view->ChooseTool(vordView::CmZoomToolId, false);
        const TPoint p = at(1000, 1000);
        press(p, c.mods);
        EXPECT_EQ(view->GetMouseMode(), vordView::ModeZoomBand);
        move(TPoint(p.x + c.drag.cx, p.y + c.drag.cy), c.mods);
        release(TPoint(p.x + c.drag.cx, p.y + c.drag.cy), c.mods);
        if (c.zoomAfter > 0)
            EXPECT_EQ(lbl().GetZoom(), c.zoomAfter) << c.drag.cx;
        else
            EXPECT_GT(lbl().GetZoom(), 250);
        EXPECT_EQ(view->GetMouseMode(), c.mode);
    }
}

TEST_F(ViewEditingTest, KeysMoveResizeWalkAndDelete) {
    selectOnly(box);
    const int px = lbl().GetScreenScale().DeviceToLabel(1, true);
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        bool grid;  // Alt inverts the grid setting while objects move
        int times;
        int dLeft, dWidth;  // in pixels
    };
    const Case cases[] = {
        {Qt::Key_Right, Qt::ControlModifier, false, 1, 1, 0},
        {Qt::Key_Right, Qt::ControlModifier | Qt::AltModifier, true, 1, 15, 0},
        {Qt::Key_Right, Qt::ShiftModifier, false, 3, 0, 3},
        {Qt::Key_Left, Qt::ShiftModifier, false, 1, 0, -1},
        {Qt::Key_Right, {}, false, 1, 0, 0},
    };
    for (const Case& c : cases) {
        DeskTop().SnapToGrid = c.grid;
        const TRect before = box->GetRect();
        const int undo = lbl().GetUndoCount();
        for (int i = 0; i < c.times; ++i) key(c.key, c.mods);
        EXPECT_NEAR(box->GetRect().left - before.left, c.dLeft * px, px / 2 + 1) << c.key << " " << c.mods;
        EXPECT_NEAR(box->GetRect().Width() - before.Width(), c.dWidth * px, px / 2 + 1) << c.key << " " << c.mods;
        EXPECT_EQ(lbl().GetUndoCount() - undo, (c.dLeft || c.dWidth) ? c.times : 0) << "one undo step per key";
    }
    DeskTop().SnapToGrid = false;

    key(Qt::Key_Tab);
    ASSERT_EQ(lbl().GetSelection().size(), 1u);
    TObject* next = lbl().GetSelection()[0];
    EXPECT_NE(next, box);
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(lbl().GetSelection()[0], box) << "Shift+Tab walks back";

    const size_t count = lbl().GetObjects().size();
    key(Qt::Key_Delete);
    EXPECT_EQ(lbl().GetObjects().size(), count - 1);
    EXPECT_EQ(view->GetMouseMode(), vordView::ModePointer);

    view->ChooseTool(207, false);
    key(Qt::Key_Escape);
    EXPECT_EQ(view->GetMouseMode(), vordView::ModePointer) << "Esc picks the pointer";
    view->DispatchCommand(vordView::CmPageViewId);
    key(Qt::Key_Escape);
    EXPECT_FALSE(lbl().PageView) << "Esc leaves page view";
}

TEST_F(ViewEditingTest, EnterOpensThePropertiesOfTheSelection) {
    selectOnly(box);
    int edited = 0;
    dialogs.onBox = [&](TRectangle&) {
        ++edited;
        return TLabelDialogs::IdCancel;
    };
    move(at(1000, 900));
    key(Qt::Key_Return);
    EXPECT_EQ(edited, 1);
}

TEST_F(ViewEditingTest, DraggingADimensionInPageViewSetsItAndAClickOpensTheSetUp) {
    view->DispatchCommand(vordView::CmPageViewId);
    ASSERT_TRUE(lbl().PageView);
    lbl().SetupScroller(2);
    QApplication::processEvents();
    // The width marker: the first of its places.
    const TPoint marker = lbl().DimensionMarkerPlaces(3)[0];
    const TPoint p = at(marker.x, marker.y);
    ASSERT_EQ(lbl().DimensionAt(TPoint(p.x + view->GetScrollOrigin().x, p.y + view->GetScrollOrigin().y)), 3);
    view->GetDocument().SetDirty(false);
    const int width = lbl().Settings.LabelSizeX;
    press(p);
    move(TPoint(p.x + 20, p.y));
    SaveGrab(*view, "documents", "view_page_view_marker");
    release(TPoint(p.x + 20, p.y));
    EXPECT_GT(lbl().Settings.LabelSizeX, width);
    EXPECT_TRUE(view->IsDocumentModified());

    const TPoint again = at(lbl().DimensionMarkerPlaces(3)[0].x, lbl().DimensionMarkerPlaces(3)[0].y);
    click(again);
    EXPECT_EQ(dialogs.setupCaptions.size(), 1u) << "a click without moving opens the set-up";
}

TEST_F(ViewEditingTest, TheWheelZoomsWithCtrlAndScrollsAcrossWithShift) {
    lbl().SetZoom(400);
    const int zoom = lbl().GetZoom();
    const auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
        const QPointF p(100, 100);
        QWheelEvent event(p, view->viewport()->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &event);
    };
    child.Cleared = 0;
    wheel(120, Qt::ControlModifier);
    EXPECT_GT(lbl().GetZoom(), zoom);
    EXPECT_LT(lbl().GetZoom(), zoom * 5 / 4) << "the fine step";
    EXPECT_GT(child.Cleared, 0);
    ASSERT_GE(view->horizontalScrollBar()->maximum(), 13);
    view->horizontalScrollBar()->setValue(10);
    wheel(-120, Qt::ShiftModifier);
    EXPECT_EQ(view->horizontalScrollBar()->value(), 13);
    EXPECT_EQ(child.Scrolled.x, 130) << "the rulers follow the scroll";
}

TEST_F(ViewEditingTest, TheMaximumSizeIsLargeWhilePrinting) {
    app.Printing = true;
    view->resize(610, 400);
    EXPECT_EQ(view->maximumSize(), QSize(vordView::PrintingMaxSize, vordView::PrintingMaxSize));
    app.Printing = false;
    view->resize(600, 400);
    EXPECT_EQ(view->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

TEST_F(ViewEditingTest, TheStatusBarShowsTheMouseAndTheSelectionCornerWhileMoving) {
    selectOnly(box);
    view->SetUnit(0);
    child.Positions.clear();
    move(at(3000, 2000));
    ASSERT_FALSE(child.Positions.empty());
    EXPECT_NEAR(child.Positions.back()[0], 3.0, 0.05) << "centimetres";
    press(at(1000, 900));
    move(at(1200, 900));
    EXPECT_NEAR(child.Positions.back()[0], box->GetRect().left * 0.001, 0.001) << "the selection's corner";
    release(at(1200, 900));
}

QString cursorFile(const char* name) {
    return QString::fromStdString(platform::JoinPath(platform::ProgramFolder(), "resources/cursors/")) + name + ".png";
}

// Dragging the selection out of one label view into another.
TEST_F(ViewEditingTest, AnAltDragOutMovesOrCopiesIntoAnotherViewOrDeletes) {
    vordView* target = open();
    view->move(0, 0);
    target->move(700, 0);
    QApplication::processEvents();
    // A point of the target's label as a window point of the source view.
    const auto onTarget = [&](int x, int y) {
        const TPoint p = at(*target, x, y);
        const QPoint local = view->viewport()->mapFromGlobal(target->viewport()->mapToGlobal(QPoint(p.x, p.y)));
        return TPoint(local.x(), local.y());
    };
    struct Case {
        const char* what;
        TObject* dragged;
        Qt::KeyboardModifiers mods;
        bool toTarget;
        int state;
        size_t sourceAfter, targetAfter;
    };
    const Case cases[] = {
        {"copy", box, Qt::AltModifier | Qt::ControlModifier, true, vordView::DragCopy, 2, 1},
        {"move", box, Qt::AltModifier, true, vordView::DragMove, 1, 2},
        {"delete", other, Qt::AltModifier, false, vordView::DragDelete, 0, 2},
    };
    for (const Case& c : cases) {
        selectOnly(c.dragged);
        const TRect r = c.dragged->GetRect();
        // The mouse 500 across and 400 down from the corner, dropped on the same row.
        const TPoint start = at(r.left + 500, r.top + 400);
        press(start, c.mods);
        const TPoint drop = c.toTarget ? onTarget(1500, r.top + 400) : TPoint(start.x, 2000);
        move(drop, c.mods);
        EXPECT_EQ(view->GetDragDropState(), c.state) << c.what;
        release(drop, c.mods);
        EXPECT_EQ(lbl().GetObjects().size(), c.sourceAfter) << c.what;
        EXPECT_EQ(target->GetLabel()->GetObjects().size(), c.targetAfter) << c.what;
        EXPECT_EQ(view->GetDragDropState(), vordView::DragNone);
    }
    // The copies keep their place relative to the mouse.
    for (TObject* copy : target->GetLabel()->GetObjects()) {
        EXPECT_NEAR(copy->GetRect().left, 1000, 30);
        EXPECT_NEAR(copy->GetRect().top, 500, 30);
    }
    EXPECT_TRUE(target->IsDocumentModified());
}

// A move whose paste the target refuses (a carried variable clashes with one of its own:
// message 1124) leaves the object in the source.
TEST_F(ViewEditingTest, AMoveTheTargetRefusesLeavesTheObjectInTheSource) {
    vordView* target = open();
    view->move(0, 0);
    target->move(700, 0);
    QApplication::processEvents();
    target->GetLabel()->SetQuestions(&questions);
    // The sample's barcode shows a concatenation of a prompted variable; the target has a
    // clock of that variable's name.
    std::unique_ptr<TLabel> sample = MakeSampleLabel();
    sample->DeselectAll();
    for (TObject* object : sample->GetObjects())
        if (object->Kind == TObject::KindBarcode) sample->SelectObject(object, true);
    ASSERT_TRUE(sample->Copy());
    lbl().DeselectAll();
    ASSERT_TRUE(lbl().Paste(nullptr));
    ASSERT_EQ(lbl().GetSelection().size(), 1u);
    TObject* moved = lbl().GetSelection()[0];
    auto* clash = new TVar(target->GetLabel(), 1);
    for (TVar* var : lbl().GetVariables())
        if (var->InputType == TVar::Prompted) clash->Name = var->Name;
    ASSERT_FALSE(clash->Name.empty());
    clash->InputType = TVar::ComputerClock;
    target->GetLabel()->GetVariables().Add(clash);
    const size_t before = lbl().GetObjects().size();
    selectOnly(moved);
    const TRect r = moved->GetRect();
    press(at(r.left + 100, r.top + 100), Qt::AltModifier);
    const TPoint p = at(*target, 1500, 1000);
    const QPoint local = view->viewport()->mapFromGlobal(target->viewport()->mapToGlobal(QPoint(p.x, p.y)));
    move(TPoint(local.x(), local.y()), Qt::AltModifier);
    ASSERT_EQ(view->GetDragDropState(), vordView::DragMove);
    release(TPoint(local.x(), local.y()), Qt::AltModifier);
    EXPECT_EQ(questions.asked, std::vector<int>{1124});
    EXPECT_TRUE(target->GetLabel()->GetObjects().empty());
    EXPECT_EQ(lbl().GetObjects().size(), before);
    EXPECT_EQ(lbl().FindObject(moved->ID), moved);
    EXPECT_FALSE(target->IsDocumentModified());
}

TEST_F(ViewEditingTest, WhileDraggingOutCtrlSwitchesTheCursorWithoutAMoveAndTheSameViewRefuses) {
    vordView* target = open();
    view->move(0, 0);
    target->move(700, 0);
    selectOnly(box);
    const TPoint start = at(1000, 900);
    press(start, Qt::AltModifier);
    const QPoint global = target->viewport()->mapToGlobal(QPoint(50, 50));
    const QPoint local = view->viewport()->mapFromGlobal(global);
    move(TPoint(local.x(), local.y()), Qt::AltModifier);
    EXPECT_EQ(view->GetDragDropState(), vordView::DragMove);
    // Alt stays held: the key events carry it, and the state before the key, which a key
    // event of Ctrl itself turns over.
    const auto ctrlKey = [&](QEvent::Type type, Qt::KeyboardModifiers mods) {
        QKeyEvent event(type, Qt::Key_Control, mods);
        QApplication::sendEvent(view, &event);
    };
    ctrlKey(QEvent::KeyPress, Qt::AltModifier);
    EXPECT_EQ(view->GetDragDropState(), vordView::DragCopy);
    EXPECT_EQ(view->GetCurrentCursor().pixmap().toImage(), QPixmap(cursorFile("IDC_DDCOPY")).toImage());
    ctrlKey(QEvent::KeyRelease, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(view->GetDragDropState(), vordView::DragMove);
    EXPECT_EQ(view->GetCurrentCursor().pixmap().toImage(), QPixmap(cursorFile("IDC_DDMOVE")).toImage());
    // Outside the target's client area (on its scroll bar) nothing can be dropped.
    const QPoint bar = target->mapToGlobal(QPoint(target->width() - 3, 50));
    const QPoint onBar = view->viewport()->mapFromGlobal(bar);
    move(TPoint(onBar.x(), onBar.y()), Qt::AltModifier);
    EXPECT_EQ(view->GetDragDropState(), vordView::DragRefused);
    move(TPoint(-5, 50), Qt::AltModifier);
    release(TPoint(-5, 50), Qt::AltModifier);
    EXPECT_EQ(lbl().GetObjects().size(), 1u) << "dropped beside the view: deleted";
    lbl().Undo(true);
    EXPECT_EQ(lbl().GetObjects().size(), 2u) << "the deletion is undone";
}

}  // namespace
