// Editing a label: inserting, editing, dragging, snapping, aligning, deleting and the
// label set-up, with the dialogs answering as a user would.
#include <gtest/gtest.h>

#include <QImage>
#include <QMimeData>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "EditingSupport.h"
#include "TestSupport.h"
#include "controls/TIO.h"
#include "label/TBarcode.h"
#include "label/TGraphics.h"
#include "label/TParagraph.h"
#include "label/TRectangle.h"
#include "label/TText.h"
#include "label/TUndoData.h"
#include "platform/TDC.h"
#include "variables/TConcOperator.h"
#include "variables/TEan128Operator.h"
#include "variables/TEuroOperator.h"
#include "variables/TPromptVar.h"
#include "variables/TVar.h"

namespace {

// Adds a rectangle given by its corners, though the constructor wants a width and a height. Lock
// and selection are set before AddObject, so the object enters the label in its final state.
// Adding it this way records no undo step, which is why the tests can count from zero after
// setting up their boxes.
TRectangle* AddBox(TLabel& label, TRect r, bool selected = true, bool locked = false) {
    auto* box = new TRectangle(&label, label.IncLastObjectId(), r.left, r.top, r.Width(), r.Height(), false, false);
    box->LockedPosition = locked;
    box->SelectState = selected ? 1 : 0;
    label.AddObject(box, false);
    return box;
}

// A scratch canvas for the tracking drawings of a drag.
struct TrackingCanvas {
    // The image has to stay above the canvas: members are built in the order they are declared,
    // and the canvas draws on this image for its whole life.
    QImage image{100, 100, QImage::Format_RGB32};
    TDC dc{image};
};

}  // namespace

// Like the fixtures further down, it adds a suite name to EditingTest, which supplies the label,
// the scripted dialogs and the record of questions asked. Googletest builds a new fixture for each
// test, so what a test does to its label does not reach the next one.
class InsertTest : public EditingTest {};

TEST_F(InsertTest, ATextTakenWithOkIsSelectedAndOneUndoStepRemovesIt) {
    // The handler stands in for the user: it changes the object it is handed and then returns the
    // button pressed.
    dialogs.onText = [](TText& text) {
        text.Contents = "Typed";
        return TLabelDialogs::IdOk;
    };
    const int32_t lastId = label->GetLastObjectId();
    // InsertObject returns 0 here and also when the dialog is cancelled, so its result does not
    // tell whether an object was added. The count has to be checked as well.
    ASSERT_EQ(label->InsertObject(TObject::KindText, {400, 500}, false, false, 0), 0);
    ASSERT_EQ(Count(), 1u);
    TObject* text = label->GetObjects()[0];
    EXPECT_EQ(text->ID, lastId + 1);
    EXPECT_TRUE(text->IsSelected());
    EXPECT_EQ(text->GetLeft(), 400);
    EXPECT_EQ(text->RotateFlag, 255);
    EXPECT_EQ(dialogs.shown, std::vector<int>{7});
    EXPECT_EQ(label->GetUndoCount(), 1);
    label->Undo(true);
    EXPECT_EQ(Count(), 0u);
}

// With no handler and no picture set, the three dialogs end as cancelled. An id is used up by a
// successful insertion, so a cancelled one has to leave the counter at its old value, and the undo
// count at zero.
TEST_F(InsertTest, CancelledDialogsLeaveTheLabelAndItsIdsAsTheyWere) {
    const int32_t lastId = label->GetLastObjectId();
    for (uint32_t kind : {TObject::KindText, TObject::KindBarcode, TObject::KindPicture}) {
        EXPECT_EQ(label->InsertObject(int(kind), {100, 100}, false, false, 0), 0) << kind;
        EXPECT_EQ(Count(), 0u) << kind;
        EXPECT_EQ(label->GetLastObjectId(), lastId) << kind;
        EXPECT_EQ(label->GetUndoCount(), 0) << kind;
    }
}

// Writes a text with the wanted character set into the stored defaults, then inserts a text and
// looks at what the dialog is handed. Hebrew and Arabic defaults must arrive with anchor 2 and
// style 3, the ANSI ones with 0 and 0.
TEST_F(InsertTest, RightToLeftDefaultFontsAnchorNewTextsAtTheRight) {
    struct Case {
        uint8_t charSet;
        int anchor, style;
    };
    const Case cases[] = {{HEBREW_CHARSET, 2, 3}, {ARABIC_CHARSET, 2, 3}, {ANSI_CHARSET, 0, 0}};
    // This is a reference to the shared slot, so the assignments below change what the insertion
    // reads. The slot outlives the test and has to be emptied at the end.
    HGLOBAL& defaults = DeskTop().ObjectDefaults[3];
    for (const Case& c : cases) {
        TText proto(label.get(), 0);
        proto.LogFont.lfCharSet = c.charSet;
        // Releases the block of the round before, or one that was there already; otherwise the
        // next assignment would lose its handle.
        if (defaults) GlobalFree(defaults);
        defaults = GlobalAlloc(GHND, TObject::DefaultsBlockSize);
        {
            // The inner scope ends the writer before the insertion below reads the block it
            // filled.
            TIO io;
            io.SetOutputBlock(&defaults);
            io.Open();
            proto.Write(io, true);
            io.Close();
        }
        // None of the cases expects -1, so a handler that never ran would fail both checks instead
        // of passing on leftover values.
        int anchor = -1, style = -1;
        dialogs.onText = [&](TText& text) {
            anchor = text.nAnchorPoint;
            style = text.Style;
            // Cancel keeps the label empty, so the rounds can share one label.
            return TLabelDialogs::IdCancel;
        };
        label->InsertObject(TObject::KindText, {100, 100}, false, false, 0);
        EXPECT_EQ(anchor, c.anchor) << int(c.charSet);
        EXPECT_EQ(style, c.style) << int(c.charSet);
    }
    GlobalFree(defaults);
    // The handle was just freed. Left in the shared slot, it would be read by a later insertion or
    // freed a second time.
    defaults = 0;
}

// A box, a line and an inverse area are inserted without a dialog and start in the middle of a
// resize. Nothing is recorded until EndResize, so the insertion and the drag that sizes the object
// make one undo step, and one Undo removes the object.
TEST_F(InsertTest, DrawnObjectsWaitForTheDragAndEndResizeRecordsTheInsertion) {
    struct Case {
        uint32_t kind;
        // The handle the drag holds at the start: 8 for the two kinds with an area, 5 for the
        // line.
        int handle;
        int height;  // -1: the default
    };
    const Case cases[] = {{TObject::KindBox, 8, -1}, {TObject::KindLine, 5, 100}, {TObject::KindInverse, 8, -1}};
    for (const Case& c : cases) {
        // A fresh label each round brings the object count and the undo count back to zero.
        label = NewLabel();
        ASSERT_EQ(label->InsertObject(int(c.kind), {200, 300}, false, false, 0), 0);
        ASSERT_EQ(Count(), 1u);
        TObject* object = label->GetObjects()[0];
        EXPECT_EQ(object->Kind, c.kind);
        // SelectState is 3 while the object is being resized; a move uses 2, and 1 is a selected
        // object at rest. EndResize must bring it back to 1.
        EXPECT_EQ(object->SelectState, 3) << c.kind;
        EXPECT_EQ(object->ActiveHandle, c.handle) << c.kind;
        EXPECT_EQ(object->GetWidth(), 1000) << c.kind;
        EXPECT_EQ(object->GetHeight(), c.height < 0 ? 600 : c.height) << c.kind;
        EXPECT_EQ(label->GetUndoCount(), 0) << c.kind;
        TrackingCanvas canvas;
        TSize delta{100, 100};
        label->ResizeSelection(canvas.dc, delta);
        label->EndResize(canvas.dc);
        EXPECT_EQ(object->SelectState, 1) << c.kind;
        EXPECT_EQ(label->GetUndoCount(), 1) << c.kind;
        label->Undo(true);
        EXPECT_EQ(Count(), 0u) << c.kind;
    }
}

// The box around is one step: Undo takes it back with the selection it framed, Redo puts
// it back unselected, and nothing else moves.
TEST_F(InsertTest, ABoxAroundTheSelectionHasAOneDotFrameAndIsOneUndoStep) {
    // The two boxes together span 1000 to 2000 across and 1000 to 1800 down, so the frame must be
    // 1000 wide and 800 high. They overlap and differ in size, so neither could pass for the
    // frame.
    TRectangle* first = AddBox(*label, {1000, 1000, 1500, 1400});
    TRectangle* second = AddBox(*label, {1200, 1300, 2000, 1800});
    ASSERT_EQ(label->InsertObject(TObject::KindBox, {1000, 1000}, true, false, 0), 0);
    ASSERT_EQ(Count(), 3u);
    TRectangle* frame = nullptr;
    // The frame is found by its size, because its place in the object list is not known here. The
    // boxes are 500 by 400 and 800 by 500, so the match is unique.
    for (TObject* object : label->GetObjects())
        if (object->GetWidth() == 1000 && object->GetHeight() == 800) frame = static_cast<TRectangle*>(object);
    ASSERT_NE(frame, nullptr);
    // The id is kept because the pointer may not be used once Undo has taken the frame out. After
    // Redo the frame is looked up again by the same id.
    const int32_t frameId = frame->ID;
    // The expected thickness is one printer dot converted to label units, so the check follows the
    // printer's resolution instead of a fixed number.
    const int dot = label->GetPrinterScale().DeviceToLabel(1, true);
    EXPECT_EQ(frame->Thickness_X, dot);
    EXPECT_EQ(frame->Thickness_Y, dot);
    EXPECT_FALSE(frame->IsSelected());
    EXPECT_EQ(label->GetSelection().size(), 0u);
    EXPECT_EQ(label->GetUndoCount(), 1);
    // CheckIntegrity answers with a text, and an empty one means it found nothing to report.
    EXPECT_EQ(label->CheckIntegrity(), "");

    ASSERT_TRUE(label->Undo(true));
    ASSERT_EQ(Count(), 2u);
    EXPECT_EQ(label->FindObject(frameId), nullptr);
    EXPECT_EQ(label->GetSelection().size(), 2u) << "the selection it framed";
    EXPECT_EQ(first->GetRect(), TRect(1000, 1000, 1500, 1400));
    EXPECT_EQ(second->GetRect(), TRect(1200, 1300, 2000, 1800));
    // A second Undo has nothing left to take back, which shows that the frame and the lost
    // selection were one step.
    EXPECT_FALSE(label->Undo(true));

    ASSERT_TRUE(label->Redo());
    ASSERT_EQ(Count(), 3u);
    TObject* again = label->FindObject(frameId);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetRect(), TRect(1000, 1000, 2000, 1800));
    EXPECT_EQ(static_cast<TRectangle*>(again)->Thickness_X, dot);
    EXPECT_EQ(label->CheckIntegrity(), "");
}

// The dialog handler writes straight into the barcode's data block. After OK the insertion must
// carry byte 13 over to HandleMask and byte 14 to RotateFlag, hence the 0x5A and the 3 expected
// below.
TEST_F(InsertTest, ABarcodeTakesItsTurnsAndHandlesFromItsDefinition) {
    dialogs.onBarcode = [](TBarcode& barcode) {
        auto* bytes = reinterpret_cast<uint8_t*>(&barcode.BarcodeData);
        bytes[13] = 0x5A;
        bytes[14] = 3;
        barcode.Contents = "12345";
        // Contents was assigned directly, so the barcode is told to work from the new text before
        // the dialog closes.
        barcode.UpdateContents();
        return TLabelDialogs::IdOk;
    };
    ASSERT_EQ(label->InsertObject(TObject::KindBarcode, {300, 300}, false, false, 0), 0);
    ASSERT_EQ(Count(), 1u);
    TObject* barcode = label->GetObjects()[0];
    EXPECT_EQ(barcode->RotateFlag, 3);
    EXPECT_EQ(barcode->HandleMask, 0x5A);
    EXPECT_TRUE(barcode->IsSelected());
    EXPECT_EQ(label->GetUndoCount(), 1);
}

TEST_F(InsertTest, APictureThatCannotLoadIsReportedAndNothingIsInserted) {
    testing_support::TempDir folder;
    const std::string broken = folder.path() + "/broken.bmp";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the insertion tries to load it.
    std::ofstream(broken) << "not a bitmap";
    dialogs.picture = broken;
    const int32_t lastId = label->GetLastObjectId();
    EXPECT_EQ(label->InsertObject(TObject::KindPicture, {100, 100}, false, false, 0), 0);
    // A picture that fails while being inserted is reported with message 1013; a failed reload of
    // an existing picture uses 1064. As with Cancel, the id counter must end where it started.
    EXPECT_EQ(questions.asked, std::vector<int>{1013});
    EXPECT_EQ(Count(), 0u);
    EXPECT_EQ(label->GetLastObjectId(), lastId);
}

// Follows a new paragraph through its three stages: InsertObject starts the drag, EndResize hands
// the object to the view for typing, and FinishNewParagraph settles the outcome. With text it
// stays and one step is recorded; left empty, it is removed and the undo count stays 0.
TEST_F(InsertTest, ANewParagraphIsEditedInPlaceAndGoesWhenLeftEmpty) {
    struct EditingView : RecordingView {
        // Returning true tells the label that typing has begun, so the insertion stays open. The
        // object is remembered because the test has to finish the edit itself.
        bool BeginInPlaceEdit(TObject& object) override {
            edited = &object;
            return true;
        }
        TObject* edited = nullptr;
    };
    for (const std::string typed : {"", "Words of a paragraph"}) {
        label = NewLabel();
        EditingView view;
        label->SetWindow(&view);
        ASSERT_EQ(label->InsertObject(TObject::KindParagraph, {100, 100}, false, false, 0), 0);
        TrackingCanvas canvas;
        TSize delta{500, 200};
        label->ResizeSelection(canvas.dc, delta);
        label->EndResize(canvas.dc);
        ASSERT_NE(view.edited, nullptr) << typed;
        EXPECT_EQ(label->GetUndoCount(), 0) << "the insertion waits for the edit";
        // Writes the text directly, as if the editor had done it. After the next call an empty
        // paragraph is no longer in the label, so the pointer is not used again.
        static_cast<TParagraph*>(view.edited)->Contents = typed;
        label->FinishNewParagraph(*view.edited);
        EXPECT_EQ(Count(), typed.empty() ? 0u : 1u) << typed;
        EXPECT_EQ(label->GetUndoCount(), typed.empty() ? 0 : 1) << typed;
        // The view belongs to this round of the loop while the label lives on, so the label has to
        // let go of it first.
        label->SetWindow(nullptr);
    }
}

class EditPropertiesTest : public EditingTest {};

// The click lies far from the one box, so it reaches the label itself and opens the set-up. An
// ordinary label passes caption 0, one constructed with true passes 7502.
TEST_F(EditPropertiesTest, ADoubleClickOnEmptySpaceOpensTheLabelWizard) {
    AddBox(*label, {100, 100, 200, 200});
    label->EditObjectProperties({3000, 2000}, false, 0);
    EXPECT_EQ(dialogs.setupCaptions, std::vector<int>{0});
    auto stock = std::make_unique<TLabel>(true);
    stock->EditObjectProperties({10, 10}, false, 0);
    // The list collects the captions of both calls, so the 0 of the first label is still at the
    // front.
    EXPECT_EQ(dialogs.setupCaptions, (std::vector<int>{0, 7502}));
}

// The text sits between two boxes in the drawing order. If the edit took it out and put it back on
// top, its ZOrder would change.
TEST_F(EditPropertiesTest, ATextChangedWithOkKeepsItsDrawingOrderInOneStep) {
    AddBox(*label, {100, 100, 4000, 2000}, false);
    auto* text = new TText(label.get(), label->IncLastObjectId(), 500, 500);
    text->Contents = "Old";
    text->SelectState = 1;
    label->AddObject(text, false);
    AddBox(*label, {50, 50, 60, 60}, false);
    const int32_t order = text->ZOrder;
    // The handler captures this by reference, so the same handler cancels the first edit and
    // accepts the second. It changes the text both times, which shows that a change followed by
    // Cancel is not recorded.
    int answer = TLabelDialogs::IdCancel;
    dialogs.onText = [&](TText& edited) {
        edited.Contents = "A much longer text than before";
        return answer;
    };
    label->EditObjectProperties({510, 510}, false, 0);
    EXPECT_EQ(label->GetUndoCount(), 0) << "Cancel records nothing";
    answer = TLabelDialogs::IdOk;
    label->EditObjectProperties({510, 510}, false, 0);
    EXPECT_EQ(label->GetUndoCount(), 1);
    EXPECT_EQ(text->ZOrder, order);
    // ZOrder is also the object's index in the drawing list, and the two must still agree after
    // the edit. The old pointer is used here too, so the edit has to keep the same object.
    EXPECT_EQ(label->GetZOrder()[size_t(order)], text);
    EXPECT_TRUE(label->GetObjects().HasMember(text));
}

// Objects change their size in the list unsorted (a value shown, a font from the text bar):
// a dialog left by Cancel or OK without a change then leaves every object where it was, and
// one that changes the size puts the object in its sorted place.
TEST_F(EditPropertiesTest, ADialogKeepsTheListsOrderUnlessTheSizeChanged) {
    struct Case {
        const char* what;
        int answer;
        int grow;
        bool moves;
    };
    const Case cases[] = {{"Cancel", TLabelDialogs::IdCancel, 0, false},
                          {"OK without a change", TLabelDialogs::IdOk, 0, false},
                          {"OK, the box made larger", TLabelDialogs::IdOk, 2000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        label = NewLabel();
        TRectangle* small = AddBox(*label, {100, 100, 200, 200}, false);
        TRectangle* edited = AddBox(*label, {1000, 1000, 1300, 1300}, true);
        AddBox(*label, {2000, 2000, 2500, 2500}, false);
        // The smallest box grows past the one edited without taking its sorted place.
        small->Rect.right += 400;
        // The box is now 500 by 500 while the one to be edited is 300 by 300, yet it still comes
        // before it in the list. Sorting again without need would therefore change the order and
        // be noticed.
        small->Rect.bottom += 400;
        // A copy is needed, since the label's own list may be rearranged by the edit.
        const std::vector<TObject*> before(label->GetObjects().begin(), label->GetObjects().end());
        dialogs.onBox = [&](TRectangle& box) {
            // With a growth of 2000 the box goes from 300 to 2300 on each side, well past the 500
            // of the others, and must move to the end. With 0 nothing may move.
            box.Rect.right += c.grow;
            box.Rect.bottom += c.grow;
            return c.answer;
        };
        label->EditObjectProperties({1100, 1100}, false, 0);
        const std::vector<TObject*> after(label->GetObjects().begin(), label->GetObjects().end());
        if (c.moves)
            EXPECT_EQ(after.back(), edited) << "the largest now";
        else
            EXPECT_EQ(after, before);
    }
}

// A good picture is inserted first, then the properties are opened with a file that cannot be
// read. The reload is reported with message 1064 and the file name must still be that of the good
// picture.
TEST_F(EditPropertiesTest, AFailedPictureReloadKeepsTheOldName) {
    testing_support::TempDir folder;
    const std::string good = folder.path() + "/good.bmp";
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    ASSERT_TRUE(image.save(QString::fromStdString(good)));
    dialogs.picture = good;
    ASSERT_EQ(label->InsertObject(TObject::KindPicture, {100, 100}, false, false, 0), 0);
    ASSERT_EQ(Count(), 1u);
    auto* picture = static_cast<TGraphics*>(label->GetObjects()[0]);
    const std::string broken = folder.path() + "/broken.bmp";
    std::ofstream(broken) << "not a bitmap";
    dialogs.picture = broken;
    // One unit inside the top left corner is enough to hit the picture, whatever size it was
    // given.
    label->EditObjectProperties({picture->GetLeft() + 1, picture->GetTop() + 1}, false, 0);
    EXPECT_EQ(questions.asked, std::vector<int>{1064});
    EXPECT_EQ(picture->FileName, good);
}

class DragTest : public EditingTest {};

// Lines lie at the origin plus multiples of the step, and a coordinate halfway between two goes to
// the one farther from the origin. With origin 25 and step 100, 75 is 50 away and goes to 125,
// while -30 is 55 away on the other side and goes to -75.
TEST_F(DragTest, CoordinatesSnapToTheNearerGridLine) {
    struct Case {
        int origin, v, snapped;
    };
    const Case cases[] = {{0, 30, 0},   {0, 70, 100}, {0, 50, 100},  {0, -30, 0},   {0, -70, -100},
                          {0, -50, -100}, {25, 30, 25}, {25, 75, 125}, {25, -30, -75}, {25, 0, 25}};
    for (const Case& c : cases) {
        SetGrid(c.origin, 100);
        TPoint p{c.v, c.v};
        label->SnapToGrid(p, false, false);
        EXPECT_EQ(p, TPoint(c.snapped, c.snapped)) << c.origin << " " << c.v;
        TPoint kept{c.v, c.v};
        // The second argument holds y where it is while x still snaps, so both axes are checked
        // with one value.
        label->SnapToGrid(kept, true, false);
        EXPECT_EQ(kept, TPoint(c.snapped, c.v)) << "y kept";
    }
}

// The top left corner goes from 130,130 by 40,100 to 170,230, which snaps to 200,200. The box
// keeps its size of 200 by 100, so it ends at 400,300.
TEST_F(DragTest, AMoveSnapsTheDragStartCorner) {
    SetGrid(0, 100);
    TRectangle* box = AddBox(*label, {130, 130, 330, 230});
    TrackingCanvas canvas;
    // A move runs from BeginMove through MoveSelection to EndResize, which closes moves as well as
    // resizes and records the step.
    label->BeginMove();
    EXPECT_EQ(box->SelectState, 2);
    label->MoveSelection(canvas.dc, {40, 100}, false, false);
    label->EndResize(canvas.dc);
    EXPECT_EQ(box->GetRect(), TRect(200, 200, 400, 300));
    EXPECT_EQ(label->GetUndoCount(), 1);
}

// A locked and a free box are selected together, so each operation has something to work on. The
// free box shows that the operation took place; the locked one must keep its rectangle throughout.
TEST_F(DragTest, LockedObjectsNeverMoveResizeTurnAlignOrGo) {
    TRectangle* locked = AddBox(*label, {100, 100, 300, 200}, true, true);
    TRectangle* free = AddBox(*label, {1000, 1000, 1400, 1100});
    const TRect kept = locked->GetRect();
    TrackingCanvas canvas;
    label->BeginMove();
    label->MoveSelection(canvas.dc, {50, 50}, false, false);
    label->EndResize(canvas.dc);
    EXPECT_EQ(free->GetRect(), TRect(1050, 1050, 1450, 1150));
    // These points are not positions on the label: negative pairs name an edge directly. The right
    // edge goes from 1450 to 1480, and after (-2,-2) the bottom goes from 1150 to 1170.
    label->BeginResize({-1, -1});
    TSize delta{30, 0};
    label->ResizeSelection(canvas.dc, delta);
    label->EndResize(canvas.dc);
    EXPECT_EQ(free->GetRect(), TRect(1050, 1050, 1480, 1150)) << "(-1,-1) works at the right edge";
    label->BeginResize({-2, -2});
    delta = {0, 20};
    label->ResizeSelection(canvas.dc, delta);
    label->EndResize(canvas.dc);
    EXPECT_EQ(free->GetRect(), TRect(1050, 1050, 1480, 1170)) << "(-2,-2) at the bottom edge";
    label->RotateSelection();
    label->AlignSelection(0x10 | 0x1000);
    EXPECT_EQ(locked->GetRect(), kept);
    // The free box goes, so its pointer is not used after this. The locked box stays in the label
    // but loses its selection.
    label->DeleteSelection();
    EXPECT_EQ(Count(), 1u);
    EXPECT_EQ(label->GetObjects()[0], locked);
    EXPECT_FALSE(locked->IsSelected());
}

// During the drag the barcode is merely stretched and marked as needing a layout. EndResize has
// the bars worked out for the new size, and that must change the barcode's data and clear the
// mark.
TEST_F(DragTest, ABarcodeResizedByHandIsFittedByTheEngineAtTheEnd) {
    auto* barcode = new TBarcode(label.get(), label->IncLastObjectId(), 100, 100);
    barcode->Contents = "12345";
    barcode->UpdateContents();
    barcode->UpdateForPrinter();
    barcode->SelectState = 1;
    label->AddObject(barcode, false);
    TrackingCanvas canvas;
    label->BeginResize({-1, -1});
    // Adding the barcode's own width asks for double the size, which is enough for the engine to
    // choose other bars.
    TSize delta{barcode->GetWidth(), 0};
    label->ResizeSelection(canvas.dc, delta);
    ASSERT_TRUE(barcode->NeedsLayout);
    // This is a copy of the data block, taken before EndResize changes the original, so the bytes
    // can be compared afterwards.
    const TBarcodeData dragged = barcode->BarcodeData;
    label->EndResize(canvas.dc);
    EXPECT_NE(std::memcmp(&dragged, &barcode->BarcodeData, sizeof dragged), 0) << "the engine chose new bars";
    EXPECT_FALSE(barcode->NeedsLayout);
    EXPECT_EQ(barcode->SelectState, 1);
}

class AlignTest : public EditingTest {};

TEST_F(AlignTest, AligningAndDistributingPlaceTheObjects) {
    struct Case {
        // Across, 0x10 aligns left, 0x20 centres, 0x40 aligns right and 0x80 spaces evenly; down,
        // 0x01, 0x02, 0x04 and 0x08 do the same from top to bottom. Adding 0x1000 measures against
        // the label instead of the selection.
        int flags;
        int base;  // the objects: widths and heights 100, 200, 100 at base, base + 500, base + 900
        std::vector<int> lefts, tops;
    };
    // At base 100 the selection spans 100 to 1100. Its centre is 600, so a box 100 wide starts at
    // 550 and one 200 wide at 500. Against the label the right edge is 5000, giving 4900 and 4800.
    // For even spacing at base 0 the span is 1000 and the boxes fill 400, so each gap is 300 and
    // the middle box starts at 400.
    const Case cases[] = {
        {0x10, 100, {100, 100, 100}, {100, 600, 1000}},
        {0x10 | 0x1000, 100, {0, 0, 0}, {100, 600, 1000}},
        {0x40, 100, {1000, 900, 1000}, {100, 600, 1000}},
        {0x20, 100, {550, 500, 550}, {100, 600, 1000}},
        {0x01, 100, {100, 600, 1000}, {100, 100, 100}},
        {0x04, 100, {100, 600, 1000}, {1000, 900, 1000}},
        {0x02, 100, {100, 600, 1000}, {550, 500, 550}},
        {0x40 | 0x1000, 100, {4900, 4800, 4900}, {100, 600, 1000}},
        {0x80, 0, {0, 400, 900}, {0, 500, 900}},
        {0x08, 0, {0, 500, 900}, {0, 400, 900}},
    };
    for (const Case& c : cases) {
        label = NewLabel();
        const int b = c.base;
        // The boxes are kept in the order they were added, since the expected values are listed
        // that way and the label's own list may be sorted differently.
        std::vector<TRectangle*> boxes = {AddBox(*label, {b, b, b + 100, b + 100}),
                                          AddBox(*label, {b + 500, b + 500, b + 700, b + 700}),
                                          AddBox(*label, {b + 900, b + 900, b + 1000, b + 1000})};
        label->AlignSelection(c.flags);
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i]->GetLeft(), c.lefts[i]) << std::hex << c.flags << " object " << i;
            EXPECT_EQ(boxes[i]->GetTop(), c.tops[i]) << std::hex << c.flags << " object " << i;
        }
        // However many objects an alignment moves, it is one undo step.
        EXPECT_EQ(label->GetUndoCount(), 1);
    }
}

TEST_F(AlignTest, CentresTruncateTowardZeroAndLockedSelectionsStayPut) {
    TRectangle* odd = AddBox(*label, {0, 0, 101, 101});
    AddBox(*label, {0, 0, 10, 10});
    label->AlignSelection(0x20 | 0x1000);
    // Half the width is cut off before it is taken from the centre: 101 / 2 is 50, so the box
    // starts at 2450. Halving the remaining space, (5000 - 101) / 2, would give 2449.
    EXPECT_EQ(odd->GetLeft(), 2500 - 50);
    label = NewLabel();
    TRectangle* locked = AddBox(*label, {300, 300, 400, 400}, true, true);
    label->AlignSelection(0x10 | 0x1000);
    EXPECT_EQ(locked->GetLeft(), 300);
    // With nothing but a locked object selected there is nothing to move, so no step is recorded.
    EXPECT_EQ(label->GetUndoCount(), 0);
}

class DeleteTest : public EditingTest {
protected:
    // The id is chosen from the variables already in the label, so each one has to be added before
    // the next is created. The object is a TPromptVar whatever kind is asked for; InputType is
    // what sets the kinds apart in these tests.
    TVar* AddVar(const char* name, int inputType) {
        auto* var = new TPromptVar(label.get(), NextFreeVarId(label->GetVariables(), 0));
        var->Name = name;
        var->InputType = inputType;
        label->GetVariables().Add(var);
        return var;
    }
    // The function reads `input` and belongs to the label.
    void Feed(TOperator* function, TVar* input) {
        // The link runs both ways: the function lists its input and the variable lists the
        // functions reading it. A deletion looks at the variable's side to see whether it is still
        // needed, so both have to be set. The list is replaced, leaving the function with this one
        // input.
        function->Inputs = {input};
        input->GetFunctions().Add(function);
        label->GetFunctions().Add(function);
    }
    TText* Show(TVar* var) {
        auto* text = new TText(label.get(), label->IncLastObjectId(), 100, 100);
        text->Var = var;
        // The use is counted by hand because the variable is assigned directly. The text is also
        // selected, ready for DeleteSelection.
        ++var->UseCount;
        text->SelectState = 1;
        label->AddObject(text, false);
        return text;
    }
};

// The deleted text shows a variable that a function still reads. The deletion is refused with
// message 1294 before anything changes, so the object stays and no step is recorded.
TEST_F(DeleteTest, AVariableFeedingAFunctionRefusesTheDelete) {
    TVar* input = AddVar("Input", TVar::Prompted);
    Feed(new TConcOperator(label.get(), 1, label->GetVariables(), true), input);
    Show(input);
    label->DeleteSelection();
    EXPECT_EQ(questions.asked, std::vector<int>{1294});
    EXPECT_EQ(Count(), 1u);
    EXPECT_EQ(label->GetUndoCount(), 0);
}

// Here the text shows a function's result rather than its input. With that text gone nothing uses
// the result, so the function goes too, and its kind decides whether its input stays.
TEST_F(DeleteTest, UnusedFunctionsGoWithTheirVariables) {
    // A concatenation keeps its inputs; EAN/UCC-128 and currency functions take them.
    struct Case {
        int kind;
        size_t varsLeft;
    };
    const Case cases[] = {{TOperator::Concatenation, 1}, {TOperator::Ean128, 0}, {TOperator::Currency, 0}};
    for (const Case& c : cases) {
        label = NewLabel();
        TVar* input = AddVar("Part", TVar::Prompted);
        TOperator* function = nullptr;
        if (c.kind == TOperator::Concatenation) {
            function = new TConcOperator(label.get(), 1, label->GetVariables(), true);
        } else if (c.kind == TOperator::Ean128) {
            function = new TEan128Operator(label.get(), 1, label->GetVariables(), true);
        } else {
            function = new TEuroOperator(label.get(), 1);
            // The other two functions come with an output from their constructors, while this one
            // is given its outputs by hand. The text shows the first alone, yet the second has to
            // go as well for no variable to be left.
            for (const char* name : {"Euro", "Pound"}) function->Outputs.push_back(AddVar(name, TVar::FunctionResult));
        }
        Feed(function, input);
        TVar* result = function->Outputs.front();
        // Marks the output as a function's result, since the deletion treats it differently from a
        // prompted variable.
        result->InputType = TVar::FunctionResult;
        Show(result);
        label->DeleteSelection();
        EXPECT_EQ(Count(), 0u) << c.kind;
        EXPECT_TRUE(label->GetFunctions().empty()) << c.kind;
        EXPECT_EQ(label->GetVariables().size(), c.varsLeft) << c.kind;
        label->Undo(true);
        EXPECT_EQ(Count(), 1u) << "the delete is undoable";
    }
}

// The variable can be reached both from the deleted text and from its function's outputs, but may
// be removed just once. The input stays and must no longer list the function that is gone.
TEST_F(DeleteTest, AVariableOfItsOwnFunctionGoesOnceWithIt) {
    TVar* input = AddVar("Source", TVar::Prompted);
    auto* join = new TConcOperator(label.get(), 1, label->GetVariables(), true);
    Feed(join, input);
    TVar* own = join->Outputs.front();
    own->InputType = TVar::FunctionOnly;
    Show(own);
    label->DeleteSelection();
    EXPECT_EQ(Count(), 0u);
    EXPECT_TRUE(label->GetFunctions().empty());
    ASSERT_EQ(label->GetVariables().size(), 1u);
    EXPECT_EQ(label->GetVariables()[0], input);
    EXPECT_TRUE(input->GetFunctions().empty());
}

namespace {

// What the label holds that a deletion may take, one line each, sorted: its variables
// with their uses and the functions reading them, its functions with their variables,
// its objects with theirs, and its RFID blocks.
std::string Holdings(TLabel& label) {
    // Lists ids instead of pointers, because Undo may bring an item back as a new object with its
    // old id.
    const auto ids = [](const auto& list) {
        std::string out;
        for (const auto* item : list) out += " " + std::to_string(item->ID);
        return out;
    };
    std::vector<std::string> lines;
    for (TVar* var : label.GetVariables())
        lines.push_back("variable " + std::to_string(var->ID) + " " + var->Name + " kind " +
                        std::to_string(var->InputType) + " used " + std::to_string(var->UseCount) + " read by" +
                        ids(var->GetFunctions()));
    for (TOperator* function : label.GetFunctions())
        lines.push_back("function " + std::to_string(function->ID) + " kind " + std::to_string(function->OperatorKind) +
                        " in" + ids(function->Inputs) + " out" + ids(function->Outputs));
    for (TObject* object : label.GetObjects())
        lines.push_back("object " + std::to_string(object->ID) + " shows " +
                        std::to_string(object->Var ? object->Var->ID : 0) + " and " +
                        std::to_string(object->AuxVar ? object->AuxVar->ID : 0));
    // HasVariable is asked before the id is read, since a block may still hold a pointer to a
    // variable that was taken out. Such a block shows -1.
    for (const TRFIDBlockData& block : label.RFID.Blocks)
        lines.push_back("rfid " + std::to_string(block.RFIDBlockNum) + " shows " +
                        std::to_string(block.Var && label.HasVariable(block.Var) ? block.Var->ID : -1));
    // Sorting makes the text independent of the order of the label's lists. The order inside a
    // line, such as a function's inputs, still counts.
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

}  // namespace

// Undo puts back, in one step, what a deletion took with its object: the variables no
// other object shows and the functions that went with them, in their places among the
// functions, objects and RFID blocks that stayed; redo takes them again.
TEST_F(DeleteTest, UndoPutsBackWhatTheDeletionTook) {
    struct Case {
        const char* name;
        // The builders capture the fixture, not a label, so each works on the label that is
        // current when it runs. They must be called after the new label is in place.
        std::function<void()> build;
    };
    const Case cases[] = {
        {"prompted variable read by an RFID block",
         [this] {
             TVar* lot = AddVar("Lot", TVar::Prompted);
             Show(lot);
             TRFIDBlockData block;
             block.RFIDBlockNum = 3;
             block.Var = lot;
             // The block keeps the variable's id beside the pointer. Undo has to make the block
             // show the restored variable again, or its line would differ from the one taken
             // before.
             block.RFIDBlockVarID = lot->ID;
             label->RFID.Blocks.push_back(block);
         }},
        {"second variable",
         [this] {
             TVar* fixed = AddVar("FixedV1", TVar::Prompted);
             // One object holds both variables, the first as Var and the second as AuxVar, so the
             // deletion has to deal with the two together.
             Show(AddVar("Shown", TVar::Prompted))->AuxVar = fixed;
         }},
        {"own variable of a function",
         [this] {
             TVar* input = AddVar("Source", TVar::Prompted);
             auto* join = new TConcOperator(label.get(), 1, label->GetVariables(), true);
             Feed(join, input);
             join->Outputs.front()->InputType = TVar::FunctionOnly;
             Show(join->Outputs.front());
         }},
        {"concatenation",
         [this] {
             auto* join = new TConcOperator(label.get(), 1, label->GetVariables(), true);
             Feed(join, AddVar("Part", TVar::Prompted));
             join->Outputs.front()->InputType = TVar::FunctionResult;
             Show(join->Outputs.front());
         }},
        {"EAN/UCC-128",
         [this] {
             auto* ean = new TEan128Operator(label.get(), 1, label->GetVariables(), true);
             Feed(ean, AddVar("Part", TVar::Prompted));
             ean->Outputs.front()->InputType = TVar::FunctionResult;
             Show(ean->Outputs.front());
         }},
        {"currency",
         [this] {
             auto* euro = new TEuroOperator(label.get(), 1);
             for (const char* name : {"Euro", "Pound"}) euro->Outputs.push_back(AddVar(name, TVar::FunctionResult));
             Feed(euro, AddVar("Amount", TVar::Prompted));
             Show(euro->Outputs.front());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        label = NewLabel();
        c.build();
        const std::string before = Holdings(*label);
        label->DeleteSelection();
        const std::string deleted = Holdings(*label);
        // Guards against a refused deletion, which would leave everything equal and let the checks
        // below pass for nothing.
        EXPECT_NE(deleted, before);
        EXPECT_EQ(label->GetUndoCount(), 1);
        label->Undo(true);
        EXPECT_EQ(Holdings(*label), before);
        label->Redo();
        EXPECT_EQ(Holdings(*label), deleted);
        // Undoing a second time shows that Redo stored enough to bring everything back again.
        label->Undo(true);
        EXPECT_EQ(Holdings(*label), before);
    }
}

class PictureStepTest : public EditingTest {};

// A picture kept inside the label is compared by what its copies share, or else by its
// bytes: a step that puts other bytes in is recorded and taken back, one that puts the
// same bytes in records nothing.
TEST_F(PictureStepTest, AStepSeesWhetherAPictureInsideTheLabelChanged) {
    // Each call builds a new image, so two red ones have equal bytes without sharing anything.
    const auto image = [](Qt::GlobalColor colour) {
        QImage made(40, 20, QImage::Format_RGB32);
        made.fill(colour);
        return made;
    };
    QMimeData clipboard;
    clipboard.setImageData(image(Qt::red));
    auto* picture = new TGraphics(label.get(), label->IncLastObjectId(), 100, 100, clipboard, TGraphics::BitmapFormat);
    label->AddObject(picture, false);
    // The packed bytes are copied out now, because the picture's Dib is replaced further down.
    const std::vector<uint8_t> red = picture->Dib->GetPacked();
    const struct {
        Qt::GlobalColor colour;
        int steps;
    } cases[] = {{Qt::red, 0}, {Qt::blue, 1}};
    // Both rounds work on the same label, so the count adds up: the red picture put in over the
    // red one leaves it at 0, then the blue one brings it to 1.
    for (const auto& c : cases) {
        TObject* live = label->GetObjects()[0];
        label->BeginUndoStep(1);
        // The old state has to be recorded before the picture is replaced. EndUndoStep then
        // compares it with the live object and drops the step if nothing differs.
        label->RecordUndo(TUndoData::Change, live);
        static_cast<TGraphics*>(live)->Dib = TDib::FromImage(image(c.colour));
        label->EndUndoStep();
        EXPECT_EQ(label->GetUndoCount(), c.steps) << c.colour;
    }
    // Looks the picture up again on each call, since Undo and Redo may put another object in its
    // place.
    const auto shown = [&] { return static_cast<TGraphics*>(label->GetObjects()[0])->Dib->GetPacked(); };
    const std::vector<uint8_t> blue = shown();
    ASSERT_TRUE(label->Undo(true));
    EXPECT_EQ(shown(), red);
    ASSERT_TRUE(label->Redo());
    EXPECT_EQ(shown(), blue);
}

class RingTest : public EditingTest {};

// A step that changes nothing leaves the undo ring as it was: the steps that could be
// redone stay, and with a full ring the oldest still comes back.
TEST_F(RingTest, AStepThatChangesNothingLeavesTheRingAsItWas) {
    TrackingCanvas canvas;
    const struct {
        const char* what;
        std::function<void()> step;
    } cases[] = {
        {"OK without a change",
         [&] {
             dialogs.onBox = [](TRectangle&) { return TLabelDialogs::IdOk; };
             label->EditObjectProperties({0, 0}, true, 0);
         }},
        {"align with nothing to move", [&] { label->AlignSelection(0x10); }},
        {"a click on the selection",
         [&] {
             // A press and release without any movement in between: the step is opened and closed
             // around nothing.
             label->BeginMove();
             label->EndResize(canvas.dc);
         }},
        {"a press on a handle and its release",
         [&] {
             const TRect r = label->GetSelection()[0]->GetRect();
             // BeginResize takes a point on the screen, so the corner is converted from label
             // units before the handle there is pressed.
             const TRect screen = label->GetScreenScale().LabelToDeviceRect(r.left, r.top, r.right, r.bottom);
             label->BeginResize({screen.right, screen.bottom});
             label->EndResize(canvas.dc);
         }},
    };
    for (const auto& c : cases) {
        // Three steps leave the ring partly filled, while one more than it can hold makes it drop
        // the oldest.
        for (const int steps : {3, TLabel::UndoSlots + 1}) {
            SCOPED_TRACE(std::string(c.what) + " after " + std::to_string(steps) + " steps");
            label = NewLabel();
            TRectangle* box = AddBox(*label, {100, 100, 300, 200});
            const TRect first = box->GetRect();
            for (int i = 0; i < steps; ++i) {
                label->BeginMove();
                label->MoveSelection(canvas.dc, {10, 0}, false, false);
                label->EndResize(canvas.dc);
            }
            const TRect last = label->GetSelection()[0]->GetRect();
            // One step is undone first, so that there is something to redo. A step recorded by
            // mistake would throw it away.
            ASSERT_TRUE(label->Undo(true));
            const int held = label->GetUndoCount(), undone = label->GetUndoneCount(), head = label->GetUndoHead();
            c.step();
            // One closing call more than the steps need must not disturb the counts either.
            label->EndUndoStep();
            EXPECT_EQ(label->GetUndoCount(), held);
            EXPECT_EQ(label->GetUndoneCount(), undone);
            EXPECT_EQ(label->GetUndoHead(), head);
            ASSERT_TRUE(label->Redo()) << "the step undone before can be redone";
            EXPECT_EQ(label->GetObjects()[0]->GetRect(), last);
            while (label->Undo(true)) {
            }
            // The cast gives std::min two arguments of the same type.
            const int oldest = std::min(steps, int(TLabel::UndoSlots));
            // Undoing goes back as far as the ring reaches. Where the steps all fit, the box
            // returns to its first place; with one step too many the first move of 10 is lost and
            // the box stops 10 to the right.
            EXPECT_EQ(label->GetObjects()[0]->GetRect(), first.OffsetBy(10 * (steps - oldest), 0))
                << "the oldest step is still there";
        }
    }
}

class LabelSetupTest : public EditingTest {};

TEST_F(LabelSetupTest, AChangedSizeZoomsToFitAndAnUnchangedOneKeepsTheZoom) {
    RecordingView view;
    label->SetWindow(&view);
    // DefaultZoom is shared by the whole program, so the old value is kept and put back at the end
    // of the test.
    const int defaultZoom = std::exchange(DeskTop().DefaultZoom, 1);
    label->SetZoom(400);
    // OK without a change: the zoom of 400 must survive, but the label no longer counts as being
    // set up for the first time.
    dialogs.onSetup = [](TLabel&) { return TLabelDialogs::IdOk; };
    label->LabelSetup();
    EXPECT_EQ(label->GetZoom(), 400);
    EXPECT_FALSE(label->IsFirstSetup());
    dialogs.onSetup = [](TLabel& l) {
        l.Settings.LabelSizeX = 10000;
        return TLabelDialogs::IdOk;
    };
    label->LabelSetup();
    // The fitted zoom depends on the view, so the test asks just that 400 was given up and that
    // the view was told.
    EXPECT_NE(label->GetZoom(), 400);
    EXPECT_GT(view.barNotes, 0);
    // The view is local and the label belongs to the fixture, which outlives it, so the link is
    // cut before the view goes.
    label->SetWindow(nullptr);
    DeskTop().DefaultZoom = defaultZoom;
}
