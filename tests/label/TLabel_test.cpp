// The label core: selection and hit tests, the undo ring, zoom and its history, the
// status texts, and embedded objects bound to the document's parts.
#include <gtest/gtest.h>

#include "LabelTestSupport.h"
#include "services/TVordError.h"
#include "services/messages.h"
#include "label/TOcPart.h"
#include "label/TOleObject.h"
#include "label/TRectangle.h"
#include "label/TUndoData.h"
#include "platform/TOutwardText.h"
#include "variables/TVar.h"

namespace {

// A label on a 1:1 screen scale (one dot per label unit), so that screen points are label units.
void UseUnitScreen(TLabel& label) {
    TDeviceScale& screen = label.GetScreenScale();
    screen.ScaleX = screen.ScaleY = 100;
    // An inch is 25.4 mm, or 2540 label units of 0.01 mm, so this resolution gives one dot per
    // unit.
    screen.ResolutionX = screen.ResolutionY = 2540;
}

// Adds an unselected box and records no undo step. The thickness matters for hit tests: it is the
// width of the border that can be hit, and what lies inside it counts as a hole.
TRectangle* AddBox(TLabel& label, TRect r, int thickness = 0) {
    auto* box = new TRectangle(&label, label.IncLastObjectId(), r.left, r.top, r.Width(), r.Height(), false, false);
    box->Thickness_X = box->Thickness_Y = thickness;
    label.AddObject(box, false);
    return box;
}

// Uses the same class as AddBox with the first flag set. Such an object has no hole, so a point
// anywhere in its rectangle hits it.
TRectangle* AddLine(TLabel& label, TRect r) {
    auto* line = new TRectangle(&label, label.IncLastObjectId(), r.left, r.top, r.Width(), r.Height(), true, false);
    label.AddObject(line, false);
    return line;
}

}  // namespace

class TLabelTest : public LabelTest {};

TEST_F(TLabelTest, AClickSelectsTheSmallestObjectABandAllItMeets) {
    auto label = MakeLabel();
    UseUnitScreen(*label);
    TRectangle* big = AddLine(*label, {0, 0, 1000, 1000});
    TRectangle* small = AddLine(*label, {100, 100, 300, 300});
    TRectangle* frame = AddBox(*label, {2000, 0, 3000, 1000}, 100);
    // An empty rectangle stands for a click. The point 150, 150 lies in both lines, and the one of
    // 200 by 200 wins over the one of 1000 by 1000.
    EXPECT_EQ(label->SelectInRect(TRect(150, 150, 150, 150), false), 1);
    EXPECT_TRUE(small->IsSelected());
    EXPECT_FALSE(big->IsSelected());

    label->DeselectAll();
    // With a border of 100 the hole reaches from 2100 to 2900 across and from 100 to 900 down, so
    // this band touches no part of the frame.
    EXPECT_EQ(label->SelectInRect(TRect(2200, 200, 2800, 800), false), 0) << "a band inside the box's hole";
    EXPECT_FALSE(frame->IsSelected());
    // This band meets both lines and the frame's left border, which lies between 2000 and 2100.
    EXPECT_EQ(label->SelectInRect(TRect(50, 50, 2500, 500), false), 3) << "a band across the frame";
    EXPECT_TRUE(frame->IsSelected());
    // Adding toggles.
    EXPECT_EQ(label->SelectInRect(TRect(2050, 50, 2060, 60), true), 0);
    EXPECT_FALSE(frame->IsSelected());
    // Both lines are still selected although the call returned 0: the result counts what the call
    // selected, not the size of the selection.
    EXPECT_EQ(label->GetSelection().size(), 2u);
}

TEST_F(TLabelTest, HitTestsAndBoundsInScreenPoints) {
    auto label = MakeLabel();
    UseUnitScreen(*label);
    TRectangle* frame = AddBox(*label, {0, 0, 1000, 1000}, 50);
    TRectangle* line = AddLine(*label, {400, 400, 600, 450});
    // The line lies within the frame's hole, which runs from 50 to 950, so the frame does not
    // compete for this point. The next point, at x 20, is on its left border.
    EXPECT_EQ(label->ObjectAt(TPoint(500, 420)), line);
    EXPECT_EQ(label->ObjectAt(TPoint(20, 500)), frame);
    EXPECT_EQ(label->ObjectAt(TPoint(200, 200)), nullptr) << "inside the hole of the frame";

    label->SelectObject(frame, true);
    label->SelectObject(line, true);
    EXPECT_EQ(label->GetSelectionBounds(false), TRect(0, 0, 1000, 1000));
    frame->LockedPosition = true;
    // With true, objects locked in position are left out, and the line alone remains.
    EXPECT_EQ(label->GetSelectionBounds(true), TRect(400, 400, 600, 450));
    // The screen rectangle is 6 dots larger on each side to take in the handles. Here the locked
    // frame still counts, although true is passed as well.
    EXPECT_EQ(label->GetSelectionScreenRect(true), TRect(-6, -6, 1006, 1006));
    // The last argument chooses the rule: with true it is enough that the rectangles meet, with
    // false the second must lie within the first. 5 to 20 sticks out of 0 to 10, 2 to 8 does not.
    EXPECT_TRUE(TLabel::TestRect(TRect(0, 0, 10, 10), TRect(5, 5, 20, 20), true));
    EXPECT_FALSE(TLabel::TestRect(TRect(0, 0, 10, 10), TRect(5, 5, 20, 20), false));
    EXPECT_TRUE(TLabel::TestRect(TRect(0, 0, 10, 10), TRect(2, 2, 8, 8), false));
}

TEST_F(TLabelTest, NextObjectWrapsAroundTheList) {
    auto label = MakeLabel();
    RecordingView view;
    // The view takes the place of the window and keeps the status text and the count of notes to
    // the control bars, both checked at the end.
    label->SetWindow(&view);
    TRectangle* first = AddLine(*label, {0, 0, 100, 10});
    TRectangle* second = AddLine(*label, {0, 0, 200, 10});
    TRectangle* third = AddLine(*label, {0, 0, 300, 10});
    label->SelectNextObject(false);
    EXPECT_TRUE(first->IsSelected()) << "nothing selected: the first object";
    // True walks backwards, so from the first object the selection wraps to the last; the forward
    // step after it wraps the other way.
    label->SelectNextObject(true);
    EXPECT_TRUE(third->IsSelected());
    EXPECT_FALSE(first->IsSelected());
    label->SelectNextObject(false);
    EXPECT_TRUE(first->IsSelected());
    label->SelectNextObject(false);
    EXPECT_TRUE(second->IsSelected());
    EXPECT_EQ(view.barNotes, 0) << "lines do not tell the control bars";
    EXPECT_EQ(view.statusText, LoadResString(7615));
}

TEST_F(TLabelTest, TheAnchorPointGoesToTheHandleClicked) {
    auto label = MakeLabel();
    UseUnitScreen(*label);
    TRectangle* box = AddBox(*label, {100, 100, 300, 200});
    label->SelectObject(box, true);
    // The box ends at 300, 200, so the point is 3 dots beyond the corner. The handle reaches
    // outside the box, and a test against the rectangle alone would miss it.
    label->SetAnchorPointAt(TPoint(303, 203));  // the bottom-right handle, outside the rectangle
    EXPECT_EQ(box->nAnchorPoint, 8);
    label->SetAnchorPointAt(TPoint(200, 150));  // inside: no handle
    // A click that meets no handle leaves the anchor as it was instead of resetting it.
    EXPECT_EQ(box->nAnchorPoint, 8);
}

TEST_F(TLabelTest, TheRingKeepsTwentyStepsAndDropsWhatCouldBeRedone) {
    auto label = MakeLabel();
    TRectangle* box = AddBox(*label, {0, 0, 100, 100});
    for (int i = 0; i < 21; ++i) {
        // The order counts: open the step, record the object, then change it, since the step has
        // to keep the state from before the change.
        label->BeginUndoStep(1);
        label->RecordUndo(TUndoData::Change, box);
        box->Rect = box->Rect.OffsetBy(10, 0);
    }
    EXPECT_EQ(label->GetUndoCount(), 20);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(label->Undo(true));
    EXPECT_FALSE(label->Undo(true)) << "the first step is gone";
    // 21 moves of 10 lead to 210. The ring has lost the oldest step, so 20 undos come back to 10,
    // not to 0.
    EXPECT_EQ(label->FindObject(box->ID)->Rect, TRect(10, 0, 110, 100));

    // Two redos bring the box from 10 to 30 and leave 18 steps that could still be redone.
    EXPECT_TRUE(label->Redo());
    EXPECT_TRUE(label->Redo());
    TObject* moved = label->FindObject(box->ID);
    label->BeginUndoStep(1);
    label->RecordUndo(TUndoData::Change, moved);
    moved->Rect = moved->Rect.OffsetBy(0, 10);
    EXPECT_FALSE(label->Redo()) << "a new step drops the undone ones";
    // The two redone steps and the new one; the 18 undone ones are gone.
    EXPECT_EQ(label->GetUndoCount(), 3);

    // A label without any step answers false to both, without failing.
    auto fresh = MakeLabel();
    EXPECT_FALSE(fresh->Undo(true));
    EXPECT_FALSE(fresh->Redo());
}

// A step keeps a variable the binary form cannot hold (a name past twelve characters) as it
// is; the probe that finds it so leaves the error stack as it was, so that no later message
// names the variable once it is gone.
TEST_F(TLabelTest, AStepOfAVariableTheFileCannotHoldLeavesTheErrorStackAsItWas) {
    auto label = MakeLabel();
    auto* var = new TVar(label.get(), 1);
    // Seventeen characters, five more than the binary form takes.
    var->Name = "FAR_TOO_LONG_NAME";
    label->GetVariables().Add(var);
    // The error stack is shared by the whole program, so it is emptied first. The one string
    // pushed next must be all that is there at the end.
    ErrorStack().Clear();
    ErrorStack().PushString("before");
    label->BeginUndoStep(1);
    // Ends the label and its undo steps before the text is built, so an entry that still named the
    // variable would show up now.
    label.reset();
    platform::TOutwardText text;
    ErrorStack().GetText(text);
    EXPECT_EQ(ErrorStack().GetCount(), 1);
    EXPECT_EQ(text.Text().find("FAR_TOO_LONG"), std::string::npos) << text.Text();
    // Leaves nothing behind for the tests that follow.
    ErrorStack().Clear();
}

TEST_F(TLabelTest, UndoOfADeletionReinsertsCopiesAndRedoDeletesThemAgain) {
    auto label = MakeLabel();
    TRectangle* box = AddBox(*label, {0, 0, 100, 100}, 10);
    TRectangle* locked = AddBox(*label, {0, 0, 200, 200}, 10);
    // The locked box is part of the selection handed to RecordUndo, but a deletion step passes it
    // over.
    locked->LockedPosition = true;
    label->SelectObject(box, true);
    label->SelectObject(locked, true);
    label->BeginUndoStep(1);
    label->RecordUndo(TUndoData::Delete, label->GetSelection());
    // The id is read before the removal, because the box must not be used after it.
    const int32_t id = box->ID;
    label->RemoveObject(box, true);
    EXPECT_EQ(label->GetObjects().size(), 1u);

    // The second round shows that a redo leaves the step fit to be undone again.
    for (int cycle = 0; cycle < 2; ++cycle) {
        ASSERT_TRUE(label->Undo(true));
        ASSERT_EQ(label->GetObjects().size(), 2u) << "only the unlocked box was recorded";
        TObject* back = label->FindObject(id);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->IsSelected());
        // The thickness belongs to TRectangle, so its return shows that the whole object was
        // copied and not just its TObject part.
        EXPECT_EQ(static_cast<TRectangle*>(back)->Thickness_X, 10);
        ASSERT_TRUE(label->Redo());
        EXPECT_EQ(label->FindObject(id), nullptr);
    }
}

TEST_F(TLabelTest, UndoAndRedoOfAChangeRestoreObjectsAndDrawingOrder) {
    auto label = MakeLabel();
    TRectangle* a = AddBox(*label, {0, 0, 100, 100});
    // The changed box is the middle one of three. If undo simply appended the restored object, its
    // ZOrder would be 2 instead of 1.
    TRectangle* b = AddBox(*label, {0, 0, 50, 50});
    TRectangle* c = AddBox(*label, {0, 0, 70, 70});
    label->SelectObject(b, true);
    label->BeginUndoStep(1);
    // Recorded while the box still has its old rectangle and colour; both changes below fall into
    // the same step.
    label->RecordUndo(TUndoData::Change, label->GetSelection());
    b->Rect = TRect(500, 500, 900, 900);
    b->Color = TColor(255, 0, 0);

    ASSERT_TRUE(label->Undo(true));
    TObject* restored = label->FindObject(b->ID);
    EXPECT_EQ(restored->Rect, TRect(0, 0, 50, 50));
    EXPECT_EQ(restored->Color, TColor::Black);
    EXPECT_EQ(restored->ZOrder, 1);
    EXPECT_EQ(label->GetZOrder()[1], restored);
    EXPECT_TRUE(restored->IsSelected());

    ASSERT_TRUE(label->Redo());
    TObject* again = label->FindObject(b->ID);
    // Redo has to bring back the changed state, and the object keeps its place between a and c.
    EXPECT_EQ(again->Rect, TRect(500, 500, 900, 900));
    EXPECT_EQ(label->GetZOrder()[0], a);
    EXPECT_EQ(label->GetZOrder()[1], again);
    EXPECT_EQ(label->GetZOrder()[2], c);
}

TEST_F(TLabelTest, UndoOfAnInsertRemovesTheNewObjectsAndReselects) {
    auto label = MakeLabel();
    TRectangle* old = AddBox(*label, {0, 0, 100, 100});
    label->SelectObject(old, true);
    // The step is opened while the old box is still selected, which lets undo select it again.
    label->BeginUndoStep(1);
    label->DeselectAll();
    TRectangle* added = AddBox(*label, {0, 0, 300, 300});
    label->SelectObject(added, true);
    // Unlike a change or a deletion, an insertion is recorded after the event, when the new object
    // is already in the label.
    label->RecordUndo(TUndoData::Insert, label->GetSelection());
    ASSERT_TRUE(label->Undo(true));
    EXPECT_EQ(label->GetObjects().size(), 1u);
    EXPECT_TRUE(old->IsSelected());
    ASSERT_TRUE(label->Redo());
    EXPECT_EQ(label->GetObjects().size(), 2u);
}

TEST_F(TLabelTest, ZoomStepsAndLimits) {
    auto label = MakeLabel();
    RecordingView view;
    label->SetWindow(&view);
    // A sheet large enough that even 3 percent covers the window.
    label->Settings.PhysicalPageSize = TPoint(100000, 100000);
    // One zoom step: the percentage to start from, the direction, whether the step is fine, and
    // the percentage expected.
    struct Case {
        int from;
        bool in;
        bool fine;
        int to;
    };
    // A coarse step is a factor of 1.25 with the fraction dropped: 125 becomes 156.25 and so 156,
    // and 4 goes down to 3.2 and so 3. Results stay between 3 and 3000; even 5000, stepped in,
    // comes back to 3000.
    for (const Case& c : {Case{100, true, false, 125}, Case{125, true, false, 156}, Case{3000, true, false, 3000},
                          Case{100, false, true, 92}, Case{3, false, false, 3}, Case{4, false, false, 3},
                          Case{5000, true, false, 3000}}) {
        label->SetZoom(c.from);
        EXPECT_EQ(label->GetZoom(), c.from) << "SetZoom takes any value";
        c.in ? label->ZoomIn(c.fine) : label->ZoomOut(c.fine);
        EXPECT_EQ(label->GetZoom(), c.to) << c.from;
        // The screen scale keeps a zoom of its own, which has to follow or the drawing would not
        // match the number reported.
        EXPECT_EQ(int(label->GetScreenScale().Zoom), c.to);
    }
}

TEST_F(TLabelTest, TheWorkAreaCoversTheWindow) {
    auto label = MakeLabel();
    RecordingView view;
    label->SetWindow(&view);
    label->Settings.PhysicalPageSize = TPoint(21000, 29700);
    label->SetZoom(10);
    EXPECT_EQ(label->GetZoom(), 10) << "a large sheet in a small window keeps the zoom";
    // Now the window is large and the sheet small, so 10 percent would leave part of the window
    // bare and the zoom is raised.
    view.client = TSize(4000, 4000);
    label->Settings.PhysicalPageSize = TPoint(1000, 1000);
    label->SetZoom(10);
    // The work area is 15 times the sheet in both directions, hence 15 * 1000 label units.
    const TSize area = label->GetScreenScale().LabelToDeviceSize(15 * 1000, 15 * 1000);
    EXPECT_GE(area.cx, 4000);
    EXPECT_GT(label->GetZoom(), 10);
    label->SetZoom(label->GetZoom() + 50);
    // The scroll range may shrink to nothing but must not turn negative.
    EXPECT_GE(view.range.cx, 0);
    EXPECT_GT(view.rulerMarks, 0);
}

TEST_F(TLabelTest, ZoomToFitDependsOnlyOnTheSizes) {
    auto label = MakeLabel();
    RecordingView view;
    label->SetWindow(&view);
    label->Settings.LabelSizeX = 10000;
    label->Settings.LabelSizeY = 5000;
    // 37 and 400 are two unrelated starting points; fitting from either must end at the same zoom.
    label->SetZoom(37);
    label->ZoomToFit(1);
    const int fitted = label->GetZoom();
    label->SetZoom(400);
    label->ZoomToFit(1);
    EXPECT_EQ(label->GetZoom(), fitted);
    const TSize dots = label->GetScreenScale().LabelToDeviceSize(10000, 5000);
    EXPECT_LE(dots.cx, view.client.cx);

    auto stock = MakeLabel(true);
    stock->SetWindow(&view);
    // The label is 4000 units smaller both ways than above. With the 40 mm a stock adds, the
    // extent is again 10000 by 5000, so the same zoom is expected.
    stock->Settings.LabelSizeX = 10000 - 4000;
    stock->Settings.LabelSizeY = 5000 - 4000;
    stock->ZoomToFit(1);
    EXPECT_EQ(stock->GetZoom(), fitted) << "a stock fits the label and 40 mm more";
}

TEST_F(TLabelTest, TheZoomHistoryIsBounded) {
    auto label = MakeLabel();
    RecordingView view;
    label->SetWindow(&view);
    label->Settings.PhysicalPageSize = TPoint(21000, 29700);
    TRect first(0, 0, 400, 300);
    label->ZoomToRect(first);
    // The argument is taken by reference and grown by 5 on each side, so a caller must not count
    // on its rectangle staying the same.
    EXPECT_EQ(first, TRect(-5, -5, 405, 305)) << "the caller's rectangle comes back inflated";
    const int zoomAfterFirst = label->GetZoom();
    const TPoint centreAfterFirst = label->GetViewCentre();
    TRect second(100, 100, 200, 150);
    label->ZoomToRect(second);
    // Takes back the second rectangle: the zoom and the centre are those the first one led to.
    label->PopZoom();
    EXPECT_EQ(label->GetZoom(), zoomAfterFirst);
    EXPECT_EQ(label->GetViewCentre(), centreAfterFirst);
    label->PopZoom();
    // Two rectangles were pushed and two popped, so the history is empty.
    EXPECT_FALSE(label->CanPopZoom());

    for (int i = 0; i < 25; ++i) {
        // A fresh rectangle in each round, because ZoomToRect enlarges the one it is given.
        TRect r(0, 0, 4000, 3000);
        label->ZoomToRect(r);
    }
    // More rectangles were pushed than the history holds, and its depth stops at the limit.
    EXPECT_EQ(label->GetZoomDepth(), TLabel::MaxZoomStates);
    EXPECT_GE(label->GetZoom(), TLabel::MinZoom);
}

TEST_F(TLabelTest, StatusTextsTellTheSelectionAndThePages) {
    auto label = MakeLabel();
    RecordingView view;
    label->SetWindow(&view);
    TRectangle* a = AddBox(*label, {0, 0, 100, 100});
    TRectangle* b = AddLine(*label, {0, 0, 300, 10});
    label->SelectObject(a, true);
    label->UpdateStatus(true);
    EXPECT_EQ(view.statusText, LoadResString(7612));
    EXPECT_EQ(view.barNotes, 1);
    label->SelectObject(b, true);
    label->UpdateStatus(false);
    // Several objects are told by their number and a common text, not by their kinds.
    EXPECT_EQ(view.statusText, "2 " + LoadResString(7572));
    // A status of 2 adds a second text after a slash to that of the kind.
    a->Status = 2;
    label->DeselectAll();
    label->SelectObject(a, true);
    label->UpdateStatus(false);
    EXPECT_EQ(view.statusText, LoadResString(7612) + " / " + LoadResString(7577));

    label->Settings.FormName = "Letter";
    label->ShowPageInfo();
    EXPECT_EQ(view.positionText, "Letter");
    // The page numbers come before the form name once there is more than one page; with a single
    // page the name stood alone.
    label->Settings.nPages = 3;
    label->Settings.CurrentPage = 2;
    label->ShowPageInfo();
    EXPECT_EQ(view.positionText, "2/3   Letter");
    label->ShowPrinterName();
    EXPECT_EQ(view.printerText, label->Printer.GetSetup().GetDeviceName());
    label->PrinterNotDefined = true;
    label->ShowPrinterName();
    EXPECT_EQ(view.printerText, "none");
}

TEST_F(TLabelTest, EmbeddedObjectsBindToPartsByName) {
    auto label = MakeLabel();
    UseUnitScreen(*label);
    TOcPartList parts;
    TOcPart* chart = parts.Add(std::make_unique<TOcPart>("Part1", TRect(10, 10, 60, 40)));
    TOcPart* sheet = parts.Add(std::make_unique<TOcPart>("Part2", TRect(0, 0, 10, 10)));

    // This object names an existing part, the next one a part the list does not have, so the sync
    // has to keep one and drop the other.
    auto* kept = new TOleObject(label.get(), label->IncLastObjectId());
    kept->PartName = "Part1";
    kept->Rect = TRect(1230, 500, 2000, 900);
    label->AddObject(kept, false);
    auto* orphan = new TOleObject(label.get(), label->IncLastObjectId());
    orphan->PartName = "Gone";
    label->AddObject(orphan, false);
    // With 0, Part2 gets no object although none shows it; the same list with 1 creates one below.
    label->SyncOleParts(parts, 0);
    EXPECT_EQ(label->GetObjects().size(), 1u) << "an object without its part is dropped";
    EXPECT_EQ(kept->GetPart(), chart);
    // The object's place wins over the part's: the left edge 1230 becomes 123 and replaces the
    // part's own 10.
    EXPECT_EQ(chart->GetRect().left, 123) << "part coordinates are label units divided by ten";

    label->SyncOleParts(parts, 1);
    ASSERT_EQ(label->GetObjects().size(), 2u) << "a new part gets an object";
    ASSERT_NE(label->FindOleObject(sheet), nullptr);
    // The object made for the new part is left as the selected one.
    EXPECT_TRUE(label->IsOleObjectSelected());
    EXPECT_EQ(label->GetSelectedOlePart(), sheet);

    // Objects whose parts are gone are dropped; their parts go with them.
    TOcPartList remaining;
    // A different part with the same name is enough to keep the object, since binding goes by name
    // and not by pointer.
    remaining.Add(std::make_unique<TOcPart>("Part1", TRect()));
    label->SyncOleParts(remaining, 2);
    ASSERT_EQ(label->GetObjects().size(), 1u);
    EXPECT_EQ(static_cast<TOleObject*>(label->GetObjects()[0])->PartName, "Part1");
    EXPECT_EQ(parts.size(), 1u);

    // Copies share the part; the part goes with the last of them. (The label above keeps
    // copies in its undo steps.)
    auto other = MakeLabel();
    TOcPartList own;
    auto* shown = new TOleObject(other.get(), other->IncLastObjectId());
    shown->SetPart(own.Add(std::make_unique<TOcPart>("Part1", TRect())));
    other->AddObject(shown, false);
    TObject* copy = shown->Clone();
    other->RemoveObject(shown, true);
    EXPECT_EQ(own.size(), 1u) << "the copy still holds the part";
    // Ending the last object that holds the part takes the part out of its list.
    delete copy;
    EXPECT_EQ(own.size(), 0u);
}

TEST_F(TLabelTest, EmbeddedObjectsNeitherTurnNorTakeClicksNorSaveAsText) {
    auto label = MakeLabel();
    UseUnitScreen(*label);
    TOcPartList parts;
    TOcPart* part = parts.Add(std::make_unique<TOcPart>("Part1", TRect(0, 0, 100, 100)));
    AddLine(*label, {0, 0, 2000, 2000});
    TOleObject* ole = label->InsertOleObject(part);
    ole->Rect = TRect(100, 100, 300, 300);
    // The embedded object covers the point and blocks it: the search ends with nothing instead of
    // falling through to the line. OleObjectAt is the call that finds it.
    EXPECT_EQ(label->ObjectAt(TPoint(150, 150)), nullptr) << "even with a line below";
    EXPECT_EQ(label->OleObjectAt(TPoint(150, 150)), ole);
    // One embedded object is enough to rule out the text form for the whole label.
    EXPECT_FALSE(label->CanSaveAsText());
    // The call is accepted but has no effect on angle or rectangle.
    ole->Rotate(ole->Rect);
    EXPECT_EQ(ole->Rotation, 0);
    EXPECT_EQ(ole->Rect, TRect(100, 100, 300, 300));
}

// A deleted embedded object comes back whole with Undo: the step holds the part, which so
// stays in the document, and Redo takes the object again. The part goes with the step.
TEST_F(TLabelTest, UndoBringsBackADeletedEmbeddedObjectWithItsPart) {
    auto label = MakeLabel();
    UseUnitScreen(*label);
    TOcPartList parts;
    TOcPart* part = parts.Add(std::make_unique<TOcPart>("Part1", TRect(0, 0, 100, 100)));
    TOleObject* ole = label->InsertOleObject(part);
    ole->Rect = TRect(100, 100, 300, 300);
    // Works on the embedded object because inserting it left it selected. It opens and records its
    // own undo step, so none is begun here.
    label->DeleteSelection();
    EXPECT_EQ(label->FindOleObject(part), nullptr);
    EXPECT_EQ(parts.size(), 1u) << "the step holds the part";
    ASSERT_TRUE(label->Undo(true));
    TOleObject* back = label->FindOleObject(part);
    ASSERT_NE(back, nullptr);
    // The returned object must hold the very same part, not a new one of that name.
    EXPECT_EQ(back->GetPart(), part);
    EXPECT_EQ(back->Rect, TRect(100, 100, 300, 300));
    EXPECT_TRUE(back->IsSelected());
    ASSERT_TRUE(label->Redo());
    EXPECT_EQ(label->FindOleObject(part), nullptr);
    ASSERT_TRUE(label->Undo(true));
    ASSERT_NE(label->FindOleObject(part), nullptr);
    // Deleted again and the step dropped by a new one: the part leaves the document.
    label->DeleteSelection();
    ASSERT_TRUE(label->Undo(true));
    label->DeleteSelection();
    // Added without an undo record, so the box can be changed in steps of its own while the
    // deletion stays the step before them.
    TRectangle* box = AddBox(*label, {0, 0, 100, 100});
    label->BeginUndoStep(1);
    label->RecordUndo(TUndoData::Change, box);
    box->Rect = box->Rect.OffsetBy(10, 0);
    label->EndUndoStep();
    EXPECT_EQ(parts.size(), 1u) << "the delete is still in the ring";
    // Together with the box step above this makes one step more than the ring has slots, all newer
    // than the deletion, so the deletion must have been pushed out.
    for (int i = 0; i < TLabel::UndoSlots; ++i) {
        label->BeginUndoStep(1);
        label->RecordUndo(TUndoData::Change, label->FindObject(box->ID));
        label->FindObject(box->ID)->Rect = label->FindObject(box->ID)->Rect.OffsetBy(10, 0);
        label->EndUndoStep();
    }
    EXPECT_EQ(parts.size(), 0u) << "the step that held the part left the ring";
}
