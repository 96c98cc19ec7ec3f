// The label view's mouse and keyboard: the mouse-mode machine that selects, moves,
// resizes, creates objects, edits texts in place, zooms to a rectangle, drags the
// label's dimensions in page view and drags the selection into another label view;
// and the tools that arm it.
#include "vordView.h"

#include "TChildLink.h"
#include "services/TDeskTop.h"
#include "TDocument.h"
#include "application_link.h"
#include "controls/TMyUIHandle.h"
#include "label/TInPlaceEditor.h"
#include "label/TLabel.h"
#include "label/TObject.h"
#include "label/label_modes.h"
#include "platform/TDC.h"
#include "platform/paths.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Plain unsigned copies of Qt's modifier bits, so the handlers can test their unsigned modKeys
// with a simple & and no enum casts.
constexpr unsigned ShiftKey = Qt::ShiftModifier, CtrlKey = Qt::ControlModifier, AltKey = Qt::AltModifier;

// Handle positions that BeginResize takes for the keyboard.
constexpr TPoint KeyResizeRight{-1, -1}, KeyResizeDown{-2, -2};
// Keys move and resize by 1 pixel, by 15 with Alt.
constexpr int KeyStep = 1, KeyBigStep = 15;
// A zoom rectangle narrower or lower than this is a click.
constexpr int ZoomClickSize = 4;
// A new object's sizing drag starts this far beyond its corner.
constexpr int SizingGap = 2;
// The hit codes of DimensionAt: inside a selected object, and the first handle.
constexpr int HitInside = 1, HitFirstHandle = 3;

// One row ties a tool command to the mouse mode it arms. Several commands may share a mode and
// differ only in the variable kind.
struct TTool {
    int Command;
    int Mode;
    int VariableKind;  // 0: NewObjectVariableKind stays
};
// FindTool takes the first row that matches, so a command number must stay unique here. For
// example 208 and 413 both arm ModeTextVarTool, but 413 also sets the variable kind to 2, while
// 208 leaves the present kind.
constexpr TTool Tools[] = {
    {207, vordView::ModeBoxTool, 0},          {206, vordView::ModeLineTool, 0},
    {205, vordView::ModeInverseTool, 0},      {204, vordView::ModeTextTool, 0},
    {208, vordView::ModeTextVarTool, 0},      {413, vordView::ModeTextVarTool, 2},
    {414, vordView::ModeTextVarTool, 1},      {415, vordView::ModeTextVarTool, 3},
    {416, vordView::ModeTextVarTool, 4},      {421, vordView::ModeTextVarTool, 5},
    {430, vordView::ModeTextVarTool, 6},      {203, vordView::ModePictureTool, 0},
    {210, vordView::ModePictureVarTool, 0},   {202, vordView::ModeBarcodeTool, 0},
    {209, vordView::ModeBarcodeVarTool, 0},   {417, vordView::ModeBarcodeVarTool, 2},
    {418, vordView::ModeBarcodeVarTool, 1},   {419, vordView::ModeBarcodeVarTool, 3},
    {420, vordView::ModeBarcodeVarTool, 4},   {422, vordView::ModeBarcodeVarTool, 5},
    {431, vordView::ModeBarcodeVarTool, 6},   {211, vordView::ModeParagraphTool, 0},
    {212, vordView::ModeParagraphVarTool, 0}, {423, vordView::ModeParagraphVarTool, 2},
    {424, vordView::ModeParagraphVarTool, 1}, {425, vordView::ModeParagraphVarTool, 3},
    {426, vordView::ModeParagraphVarTool, 4}, {427, vordView::ModeParagraphVarTool, 5},
};

// The view's cursors: our own pictures with their hot spots; index 4 is the I-beam.
enum CursorIndex : size_t {
    // The order must match the rows of CursorFiles, because ViewCursor uses the same index for the
    // file table and for the cache.
    CursorRectangle, CursorLine, CursorInverse, CursorText, CursorIBeam, CursorGraphics, CursorBarcode, CursorZoom,
    // CursorMove and the entries after it must follow the numeric order of the DragDropState
    // values: EvSetCursor adds the state to CursorMove to pick the picture.
    CursorMove, CursorDragMove, CursorDragCopy, CursorDragDelete, CursorNoDrop
};
// A null Name stands for the system I-beam, which needs no picture. The hot spot is counted in
// pixels from the picture's top left corner.
struct TCursorFile {
    const char* Name;
    int HotX, HotY;
};
constexpr TCursorFile CursorFiles[] = {
    {"IDC_RECTANGLE", 7, 7}, {"IDC_LINE", 7, 7},      {"IDC_INVERSE", 7, 7}, {"IDC_TEXT", 7, 7},
    {nullptr, 0, 0},         {"IDC_GRAPHICS", 7, 7},  {"IDC_BARCODE", 7, 7}, {"IDC_ZOOM", 11, 11},
    {"IDC_MOVE", 15, 15},    {"IDC_DDMOVE", 0, 0},    {"IDC_DDCOPY", 0, 0},  {"IDC_DDDELETE", 0, 0},
    {"IDC_DDNO", 15, 15},
};

// Falls back to a system cross when the picture can't be loaded, so a missing resource file still
// leaves a usable cursor.
QCursor LoadCursor(const TCursorFile& file) {
    if (!file.Name) return QCursor(Qt::IBeamCursor);
    const QPixmap picture(QString::fromStdString(
        platform::JoinPath(platform::ProgramFolder(), std::string("resources/cursors/") + file.Name + ".png")));
    return picture.isNull() ? QCursor(Qt::CrossCursor) : QCursor(picture, file.HotX, file.HotY);
}

// Takes a handle number counted from zero; callers subtract HitFirstHandle from the hit code
// first, so hit code 3 becomes handle 0.
Qt::CursorShape SizingCursor(int where) {
    switch (TMyUIHandle::GetCursorId(TMyUIHandle::TWhere(where))) {
        case IDC_SIZENWSE: return Qt::SizeFDiagCursor;
        case IDC_SIZENESW: return Qt::SizeBDiagCursor;
        case IDC_SIZEWE: return Qt::SizeHorCursor;
        case IDC_SIZENS: return Qt::SizeVerCursor;
        default: return Qt::ArrowCursor;
    }
}

// Returns null for a command without a row. The pointer and zoom commands have none, which is why
// callers test for those two separately.
const TTool* FindTool(int command) {
    for (const TTool& tool : Tools)
        if (tool.Command == command) return &tool;
    return nullptr;
}

// Orders the corners, so a drag up or to the left gives a proper rectangle too: (50,40) and
// (10,70) become left 10, top 40, right 50, bottom 70.
TRect Between(const TPoint& a, const TPoint& b) { return TRect(a.x, a.y, b.x, b.y).Normalized(); }

// Accepts null, so the answer of ObjectAt can be passed in unchecked. Text that has a variable is
// excluded and is not edited in place by a click.
bool IsPlainText(const TObject* object) { return object && object->Kind == TObject::KindText && !object->Var; }

bool IsPlainParagraph(const TObject* object) {
    return object && object->Kind == TObject::KindParagraph && !object->Var;
}

QPoint ToQPoint(const TPoint& p) { return QPoint(p.x, p.y); }

}  // namespace

bool vordView::IsToolCommand(int id) { return id == CmPointerId || id == CmZoomToolId || FindTool(id); }

// An unknown command gives ModePointer, the same answer as the pointer command; IsToolCommand
// tells the two cases apart.
int vordView::ToolMode(int command) {
    if (command == CmZoomToolId) return ModeZoomTool;
    const TTool* tool = FindTool(command);
    return tool ? tool->Mode : ModePointer;
}

// Loads a cursor at its first use and keeps it in Cursors, so mouse moves don't read the picture
// again. The reference points into that cache, and the index must be a CursorIndex value.
const QCursor& vordView::ViewCursor(size_t which) {
    std::optional<QCursor>& cursor = Cursors[which];
    if (!cursor) cursor = LoadCursor(CursorFiles[which]);
    return *cursor;
}

// ---------------------------------------------------------------- helpers

TPoint vordView::ToLabel(const TPoint& windowPoint) const {
    // The result is still in device pixels, only counted from the label's origin instead of the
    // window's. With a scroll origin of (100,0), window point (10,20) becomes (110,20). Label
    // units need a further DeviceToLabelPoint.
    const TPoint origin = GetScrollOrigin();
    return TPoint(windowPoint.x + origin.x, windowPoint.y + origin.y);
}

// The right and bottom edges are exclusive: in a viewport 200 wide, x = 199 is inside and x = 200
// is outside. During a drag the mouse can report points beyond the window, negative ones included.
bool vordView::PointInClient(const TPoint& point) const {
    return point.x >= 0 && point.y >= 0 && point.x < viewport()->width() && point.y < viewport()->height();
}

// The selection's rectangle in window coordinates, the reverse direction of ToLabel. Without a
// label it is a default rectangle.
TRect vordView::SelectionArea() {
    TLabel* label = Label();
    if (!label) return TRect();
    const TPoint origin = GetScrollOrigin();
    return label->GetSelectionScreenRect(true).OffsetBy(-origin.x, -origin.y);
}

// Covers just the present place of the selection. Callers that change or move it therefore call
// this before and again after the change, or the old place would keep its stale picture.
void vordView::InvalidateSelection() {
    const TRect area = SelectionArea();
    if (!area.IsEmpty()) InvalidateRect(area);
}

int vordView::ModeBySelection() {
    TLabel* label = Label();
    return label && !label->GetSelection().empty() ? ModeSelected : ModePointer;
}

// StickyTool holds the mode of a tool that stays armed after use, or 0. A sticky tool wins over
// the mode the caller proposes.
void vordView::ToStickyTool(int otherwise) { MouseMode = StickyTool > 0 ? StickyTool : otherwise; }

// Sets the document's flag and the view's modified mark together, so that the two don't drift
// apart.
void vordView::MarkDocumentModified() {
    GetDocument().SetDirty(true);
    ViewData.ShowModified(true);
}

// Changes only what the application shows as pressed; MouseMode and StickyTool are left to the
// caller. Modes without a case of their own press the pointer.
void vordView::PressToolOfMode(int mode) {
    TApplicationLink* app = GetApplicationLink();
    if (!app) return;
    switch (mode) {
        case ModeBoxTool: app->PressRectangleTool(); break;
        case ModeLineTool: app->PressLineTool(); break;
        case ModeInverseTool: app->PressInverseTool(); break;
        case ModeTextTool:
        case ModeTextVarTool:
        case ModeParagraphVarTool: app->PressTextTool(); break;
        case ModeParagraphTool: app->PressSpareTool(); break;
        case ModePictureTool:
        case ModePictureVarTool: app->PressPictureTool(); break;
        case ModeBarcodeTool:
        case ModeBarcodeVarTool: app->PressBarcodeTool(); break;
        case ModeZoomTool: app->NotifyZoomTool(); break;
        default: app->PressPointerTool(); break;
    }
}

// Does nothing when no editor is open, so callers need not check. Otherwise the mode goes back to
// the sticky tool, or to pointer or selected according to the selection.
void vordView::EndEditor() {
    TLabel* label = Label();
    if (!label || !label->GetInPlaceEditor()) return;
    // The edited object is reached through the editor, so it has to be invalidated before the
    // editor is dropped in the next step.
    if (TObject* object = label->GetInPlaceEditor()->GetObject()) InvalidateObject(object);
    label->SetInPlaceEditor(nullptr);
    ToStickyTool(ModeBySelection());
    InvalidateSelection();
}

// The mode changes only after an editor really exists. On false the label keeps whatever editor it
// had and MouseMode is unchanged.
bool vordView::BeginInPlaceEdit(TObject& object) {
    TLabel* label = Label();
    if (!label || !EditorFactory()) return false;
    std::unique_ptr<TInPlaceEditor> editor = EditorFactory()(*label, object, 0, true);
    if (!editor) return false;
    label->SetInPlaceEditor(std::move(editor));
    MouseMode = ModeEditing;
    return true;
}

void vordView::StartTextEdit(TObject& object, const TPoint& labelPoint) {
    // The point is expected in label units, unlike the one InsertNew takes, which is in scrolled
    // device pixels. Callers convert it with DeviceToLabelPoint.
    TLabel* label = Label();
    // Closes a previous editor first, which also resets MouseMode. If no new editor can be made,
    // the view stays in that reset mode rather than in ModeEditing.
    EndEditor();
    if (!EditorFactory()) return;
    std::unique_ptr<TInPlaceEditor> editor = EditorFactory()(*label, object, 0, false);
    if (!editor) return;
    label->SetInPlaceEditor(std::move(editor));
    label->GetInPlaceEditor()->SetCaretFromPoint(labelPoint);
    MouseMode = ModeEditing;
    InvalidateObject(&object);
}

// ---------------------------------------------------------------- tools

void vordView::ChooseTool(int command, bool shift) {
    TLabel* label = Label();
    if (!label) return;
    if (command == CmPointerId) {
        // The mode depends on the selection, so going back to the pointer keeps selected objects
        // ready to be moved or sized.
        MouseMode = ModeBySelection();
        PressToolOfMode(ModePointer);
        StickyTool = 0;
    } else if (command == CmZoomToolId) {
        // StickyTool is left as it is here; it is cleared in EndDrag once a zoom rectangle has
        // been drawn.
        MouseMode = ModeZoomTool;
        PressToolOfMode(ModeZoomTool);
    } else if (const TTool* tool = FindTool(command)) {
        if (tool->VariableKind) {
            NewObjectVariableKind = -1;
            NewObjectVariableKind = tool->VariableKind;
        }
        SetMode(tool->Mode);
        // With Shift the tool's mode is remembered, and ToStickyTool returns to it after an
        // insertion. Without Shift the tool serves for one object.
        StickyTool = shift ? tool->Mode : 0;
        PressToolOfMode(tool->Mode);
    }
    // The mouse may be resting over the view, so the cursor is renewed now instead of at the next
    // mouse move.
    EvSetCursor();
}

// ---------------------------------------------------------------- left button down

void vordView::EvLButtonDown(unsigned modKeys, const TPoint& point) {
    TLabel* label = Label();
    if (!label) return;
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    const TPoint at = ToLabel(point);

    // In page view a press can only grab one of the label's dimensions. A press elsewhere does
    // nothing, and no object is selected or edited.
    if (PageView) {
        HitCode = label->DimensionAt(at);
        if (HitCode == 0) return;
        DragStart = DragPoint = point;
        Dragging = true;
        label->GetDimension(HitCode);
        label->QueryPaperLimits();
        Invalidate();
        // Shows the marker for the first time. From here on the calls come in pairs around a
        // change, one to take the old marker off and one to draw the new one, so this first call
        // must not be dropped.
        DrawMarker();
        return;
    }

    // DragPoint is the fixed anchor from which the drag's deltas are measured. DragStart follows
    // the pointer in some modes, such as the last allowed point of a move.
    DragStart = DragPoint = point;
    DragRect = TRect(point.x, point.y, point.x, point.y);
    Dragging = true;
    NotEditable = !CanEditObjects(false, false);

    // An open editor gets the click first. The zoom tool passes it by, so one can zoom while a
    // text is being edited; EndDrag then returns to ModeEditing.
    if (TInPlaceEditor* editor = label->GetInPlaceEditor(); editor && MouseMode != ModeZoomTool) {
        // The answer 1 means the editor took the click and placed its caret. Nothing is dragged
        // then, and the button's release finds Dragging off.
        if (editor->SetCaretFromPoint(label->GetScreenScale().DeviceToLabelPoint(at.x, at.y)) == 1) {
            Dragging = false;
            return;
        }
        if (MouseMode == ModePrompting) {
            Dragging = false;
            PromptClick(at);
            return;
        }
        // The click fell outside the edited text. EndEditor sets a new MouseMode, and the same
        // click then goes on below as an ordinary one.
        EndEditor();
    }

    if (MouseMode == ModePointer || MouseMode == ModeSelected) {
        if (NotEditable) {
            Dragging = false;
            return;
        }
        // Shift forces the hit code to 0 even over a selected object, so the press starts a band
        // that adds to the selection rather than a move.
        HitCode = (modKeys & ShiftKey) ? 0 : label->DimensionAt(at);
        if (HitCode == HitInside) {
            // The old place is invalidated before the label starts the move, while SelectionArea
            // still describes what is on the screen.
            InvalidateSelection();
            label->BeginMove();
            MarkDocumentModified();
            MarkRulersWithSelection();
        } else if (HitCode >= HitFirstHandle) {
            InvalidateSelection();
            label->BeginResize(at);
            MarkDocumentModified();
        } else if (HitCode == 0 && !(modKeys & ShiftKey) && !label->GetSelection().empty()) {
            // A plain press beside the selection drops it. Setting ModePointer makes the switch
            // below start a fresh band instead of an adding one.
            InvalidateSelection();
            label->DeselectAll();
            MouseMode = ModePointer;
        }
    }

    // MouseMode may have been changed just above, so this switch must come after the editor and
    // selection handling. It turns an armed mode into its dragging mode.
    switch (MouseMode) {
        case ModePointer:
            MouseMode = ModeBand;
            DrawBand();
            break;
        case ModeSelected:
            if (HitCode == 0) {
                MouseMode = ModeAddBand;
                DrawBand();
            } else {
                // BeginMove or BeginResize has already been called above for this hit code; here
                // only the mode is set that EvMouseMove and EndDrag act on.
                MouseMode = HitCode == HitInside ? ModeMoving : ModeResizing;
            }
            break;
        case ModeZoomTool:
            MouseMode = ModeZoomBand;
            DrawBand();
            break;
        // MouseMode is passed along as a value because InsertNew changes the member and still
        // needs to know which tool was used.
        case ModeBoxTool: InsertNew(TObject::KindBox, at, false, MouseMode); break;
        case ModeLineTool: InsertNew(TObject::KindLine, at, false, MouseMode); break;
        case ModeInverseTool: InsertNew(TObject::KindInverse, at, false, MouseMode); break;
        case ModeParagraphTool:
        case ModeParagraphVarTool:
            // Where the tool shows the I-beam, the click edits that paragraph.
            if (TObject* object = label->ObjectAt(at); IsPlainParagraph(object)) {
                StartTextEdit(*object, label->GetScreenScale().DeviceToLabelPoint(at.x, at.y));
                if (!StickyTool) PressToolOfMode(ModePointer);
                Dragging = false;
            } else {
                InsertNew(TObject::KindParagraph, at, MouseMode == ModeParagraphVarTool, MouseMode);
            }
            break;
        case ModeTextTool:
        case ModeTextVarTool: {
            TObject* object = label->ObjectAt(at);
            // Only the plain text tool edits a text under the mouse. The variable text tool
            // inserts a new object even on top of an existing text.
            if (MouseMode == ModeTextTool && IsPlainText(object)) {
                StartTextEdit(*object, label->GetScreenScale().DeviceToLabelPoint(at.x, at.y));
                if (!StickyTool) PressToolOfMode(ModePointer);
                Dragging = false;
            } else {
                InsertNew(TObject::KindText, at, MouseMode == ModeTextVarTool, MouseMode);
            }
            break;
        }
        case ModePictureTool:
        case ModePictureVarTool:
            InsertNew(TObject::KindPicture, at, MouseMode == ModePictureVarTool, MouseMode);
            break;
        case ModeBarcodeTool:
        case ModeBarcodeVarTool:
            InsertNew(TObject::KindBarcode, at, MouseMode == ModeBarcodeVarTool, MouseMode);
            break;
        // In the remaining modes a press starts no drag, so the flag set above is taken back.
        default: Dragging = false; break;
    }
    label->UpdateStatus(true);
}

// A new object at the tool's point: boxes, lines, inverse areas and paragraphs are then
// sized by the held button, a new text may be edited in place.
void vordView::InsertNew(int kind, const TPoint& labelPoint, bool withVariable, int mode) {
    TLabel* label = Label();
    const bool sized = kind == TObject::KindBox || kind == TObject::KindLine || kind == TObject::KindInverse ||
                       kind == TObject::KindParagraph;
    // Sized objects go on into a drag, and EndDrag does not touch the tool buttons after a resize.
    // The pointer therefore has to be pressed here, before the sizing starts.
    if (sized && !StickyTool) PressToolOfMode(ModePointer);
    InvalidateSelection();
    // The number of objects is compared with the number after the insertion, because the returned
    // value alone does not show that an object was made.
    const size_t before = label->GetObjects().size();
    // A cancelled wizard leaves no object, whatever the insertion answers.
    if (label->InsertObject(kind, labelPoint, withVariable, false, 0) < 0 || label->GetObjects().size() == before) {
        // After a failed insertion the tool ends as after a successful one: a sticky tool stays
        // armed, any other gives way to the pointer.
        ToStickyTool(label->GetSelection().empty() ? ModePointer : ModeSelected);
        if (!StickyTool) PressToolOfMode(ModePointer);
        Dragging = false;
        return;
    }
    InvalidateSelection();
    MarkDocumentModified();
    TObject* created = nullptr;
    // The new object is looked up in the selection by its select state. If one is found, the held
    // button sizes it; otherwise the drag ends here.
    for (TObject* object : label->GetSelection())
        if (object->SelectState == 3) created = object;
    if (created) {
        StartSizingNew(*created);
        return;
    }
    Dragging = false;
    // Inserting a text may have opened an editor on the label. The mode must follow it, or the
    // next mouse events would treat the text as a mere selection.
    if ((mode == ModeTextTool || mode == ModeTextVarTool) && label->GetInPlaceEditor())
        MouseMode = ModeEditing;
    else
        ToStickyTool(ModeSelected);
    // Sized kinds pressed the pointer before the insertion, so only the others are left to do
    // here.
    if (!sized && !StickyTool) PressToolOfMode(ModePointer);
}

// The pointer goes beyond the new object's corner, where the held button sizes it.
void vordView::StartSizingNew(TObject& object) {
    TLabel* label = Label();
    const TRect r = object.GetRect();
    const TRect screen = label->GetScreenScale().LabelToDeviceRect(r.left, r.top, r.right, r.bottom);
    const bool line = object.Kind == TObject::KindLine;
    // From a press at (100,50), a box of 30 by 20 pixels puts the pointer at (132,72). A line of
    // the same size gives (132,60), because its height is halved and gets no gap.
    const TPoint moved(DragStart.x + screen.Width() + SizingGap,
                       DragStart.y + (line ? screen.Height() / 2 : screen.Height() + SizingGap));
    QCursor::setPos(viewport()->mapToGlobal(ToQPoint(moved)));
    // The stored position is set by hand, so code that reads MousePoint sees the new place without
    // waiting for a mouse event.
    MousePoint = moved;
    HitCode = label->DimensionAt(ToLabel(moved));
    // The anchor moves along with the pointer. Were it left at the press point, the first mouse
    // move would add the jump itself to the object's size.
    DragStart = DragPoint = moved;
    DragRect = TRect(moved.x, moved.y, moved.x, moved.y);
    // Dragging is still true from the button press, so the next mouse moves resize the object and
    // the release ends in EndDrag.
    MouseMode = ModeResizing;
    EvSetCursor();
}

// ---------------------------------------------------------------- mouse move

void vordView::SnapWindowPoint(TPoint& point, unsigned modKeys) {
    TLabel* label = Label();
    if (!DeskTop().IsSnapToGrid(modKeys & AltKey)) return;
    // The grid works in label units, so the point goes from window to scrolled pixels to units, is
    // snapped there in place, and comes back the same way.
    const TPoint at = ToLabel(point);
    TPoint units = label->GetScreenScale().DeviceToLabelPoint(at.x, at.y);
    label->SnapToGrid(units, false, false);
    const TPoint snapped = label->GetScreenScale().LabelToDevicePoint(units.x, units.y);
    const TPoint origin = GetScrollOrigin();
    point = TPoint(snapped.x - origin.x, snapped.y - origin.y);
}

void vordView::ScrollTowards(const TPoint& point) {
    // Scrolls by one step for each side the pointer has passed. The position is read before and
    // after because a scroll bar at its end does not move.
    const TPoint before = GetScrollPosition();
    const bool band = MouseMode == ModeBand || MouseMode == ModeZoomBand || MouseMode == ModeAddBand;
    // The band must come off before the contents scroll, since its outline is tied to window
    // coordinates. It is drawn again below from the shifted anchor.
    if (band) DrawBand();
    QScrollBar* across = horizontalScrollBar();
    QScrollBar* down = verticalScrollBar();
    if (point.x < 0) across->setValue(across->value() - 1);
    if (point.x >= viewport()->width()) across->setValue(across->value() + 1);
    if (point.y < 0) down->setValue(down->value() - 1);
    if (point.y >= viewport()->height()) down->setValue(down->value() + 1);
    const TPoint after = GetScrollPosition();
    // The anchor belongs to a spot on the label, so it moves against the scrolling. If ScrollUnit
    // were 8, one step to the right would take DragPoint.x from 100 to 92.
    DragPoint = TPoint(DragPoint.x - (after.x - before.x) * ScrollUnit, DragPoint.y - (after.y - before.y) * ScrollUnit);
    if (band) {
        DragRect = Between(DragPoint, point);
        DrawBand();
    }
}

void vordView::EvMouseMove(unsigned modKeys, const TPoint& point) {
    TLabel* label = Label();
    if (!label) return;
    TPoint p = point;
    // Alt outside the window means dragging the selection out, so the view then stays put instead
    // of scrolling after the mouse.
    if (Dragging && !PointInClient(p) && !(modKeys & AltKey)) ScrollTowards(p);

    if (PageView) {
        if (Dragging && HitCode) {
            // This call takes the old marker off and must precede SetDimension, which changes
            // where the marker stands; the second call draws it at the new place.
            DrawMarker();
            label->SetDimension(HitCode, TPoint(p.x - DragPoint.x, p.y - DragPoint.y));
            DrawMarker();
        }
    } else {
        if (MouseMode == ModeResizing && Dragging) SnapWindowPoint(p, modKeys);
        if (MouseMode == ModeMoving) {
            if (modKeys & CtrlKey) {
                // Ctrl holds the move to the longer axis, chosen anew at each mouse move. From the
                // anchor 30 across and 10 down locks y; equal distances count as vertical and lock
                // x.
                const bool across = std::abs(p.y - DragPoint.y) < std::abs(p.x - DragPoint.x);
                AxisLockY = across;
                AxisLockX = !across;
            } else {
                AxisLockY = AxisLockX = false;
            }
            if (AxisLockY) p.y = DragPoint.y;
            if (AxisLockX) p.x = DragPoint.x;
        }
        const TPoint origin = GetScrollOrigin();
        TChildLink* child = ViewData.GetChild();
        switch (MouseMode) {
            case ModePointer:
            case ModeSelected: {
                const TPoint at = ToLabel(p);
                // With no button held, the hit code is kept up to date for EvSetCursor, which
                // turns it into the move, sizing or arrow cursor.
                HitCode = label->DimensionAt(at);
                if (child) child->MarkRulers(TRect(at.x, at.y, at.x + 1, at.y + 1));
                EvSetCursor();
                break;
            }
            case ModeBand:
            case ModeZoomBand:
            case ModeAddBand:
                if (!Dragging) break;
                // The first call removes the band with the old rectangle, the second draws it with
                // the new one. DragRect must not change between drawing and removing.
                DrawBand();
                DragRect = Between(DragPoint, p);
                DrawBand();
                if (child) child->MarkRulers(DragRect.OffsetBy(origin.x, origin.y));
                break;
            case ModeMoving:
                if (!Dragging) break;
                if (PointInClient(p) || !(modKeys & AltKey)) {
                    // The pointer came back from dragging out, so the drag is an ordinary move
                    // again and the cursor must change with it.
                    if (DragDropState != DragNone) {
                        DragDropState = DragNone;
                        EvSetCursor();
                    }
                    // The delta is the whole way from the anchor, not the step since the last
                    // event, so skipped mouse events add up to no error.
                    const TPoint delta(p.x - DragPoint.x, p.y - DragPoint.y);
                    if (label->CanMoveSelection(delta)) {
                        TrackSelection([&](TDC& dc) { label->MoveSelection(dc, delta, AxisLockY, AxisLockX); });
                        DragStart = p;
                    } else {
                        // The pointer stays where the label last allowed the move.
                        const QPoint back = QCursor::pos() - QPoint(p.x - DragStart.x, p.y - DragStart.y);
                        // Takes the overshoot off the global position. If the label last allowed x
                        // = 200 and the mouse is at 210, the pointer goes back 10 pixels.
                        QCursor::setPos(back);
                        MousePoint = DragStart;
                    }
                } else {
                    // A zero delta puts the selection back where it was grabbed, since outside the
                    // window it is shown by the cursor alone.
                    TrackSelection([&](TDC& dc) { label->MoveSelection(dc, TPoint(0, 0), AxisLockY, AxisLockX); });
                    DragStart = DragPoint;
                    TrackDragOut(modKeys, p);
                }
                MarkRulersWithSelection();
                break;
            case ModeResizing: {
                if (!Dragging) break;
                TSize delta(p.x - DragPoint.x, p.y - DragPoint.y);
                TrackSelection([&](TDC& dc) { label->ResizeSelection(dc, delta); });
                MarkRulersWithSelection();
                break;
            }
            case ModeTextTool:
            case ModeTextVarTool:
            case ModeParagraphTool:
            case ModeParagraphVarTool:
                // EvSetCursor looks for an editable object under DragStart, so the text tools keep
                // it at the pointer to switch between the I-beam and the text cursor.
                DragStart = p;
                EvSetCursor();
                break;
            default: break;
        }
    }
    SetMousePosition(p);
    UpdatePosition();
}

// ---------------------------------------------------------------- left button up

void vordView::EvLButtonUp(unsigned modKeys, const TPoint& point) {
    TLabel* label = Label();
    if (!label) return;
    TPoint p = point;
    if (PageView && HitCode && Dragging) {
        DrawMarker();
        label->SetDimension(HitCode, TPoint(p.x - DragPoint.x, p.y - DragPoint.y));
        label->ApplyPaperSize();
        Dragging = false;
        // A release at the very spot of the press counts as a click on the dimension and opens the
        // label's setup instead of marking a change.
        if (p == DragPoint) {
            label->LabelSetup();
        } else {
            label->SetupScroller(0);
            MarkDocumentModified();
        }
        Invalidate();
        HitCode = 0;
        label->UpdateStatus(true);
        EvSetCursor();
        return;
    }
    // EndDrag has to run before the drop, because its TrackDragOut settles the final target and
    // drag state from the release point and keys.
    if (Dragging) EndDrag(modKeys, p);
    if (DragDropState != DragNone) {
        DropSelection(p);
        // The state is reset after the drop, which still reads it. Left set, later key events
        // would go on following a finished drag.
        DragDropState = DragNone;
        if (TChildLink* child = ViewData.GetChild()) {
            const TPoint at = ToLabel(p);
            child->MarkRulers(TRect(at.x, at.y, at.x + 1, at.y + 1));
        }
    }
    label->UpdateStatus(true);
    // Objects may have moved or been deselected under the pointer, so the hit code is found again
    // before the cursor is chosen.
    if (!PageView) HitCode = label->DimensionAt(ToLabel(p));
    EvSetCursor();
}

void vordView::EndDrag(unsigned modKeys, TPoint p) {
    TLabel* label = Label();
    Dragging = false;
    if (MouseMode == ModeResizing) SnapWindowPoint(p, modKeys);
    const TPoint origin = GetScrollOrigin();
    // This first switch finishes what is drawn or moved; the second one settles the selection and
    // the next mode. Both rely on MouseMode staying unchanged in between.
    switch (MouseMode) {
        case ModeBand:
        case ModeZoomBand:
        case ModeAddBand: DrawBand(); break;
        case ModeMoving:
            if (AxisLockY) p.y = DragPoint.y;
            if (AxisLockX) p.x = DragPoint.x;
            if (PointInClient(p) || !(modKeys & AltKey)) {
                const TPoint delta(p.x - DragPoint.x, p.y - DragPoint.y);
                // A last step the label refuses is left out, and the selection stays where the
                // previous mouse move put it.
                if (label->CanMoveSelection(delta)) {
                    TrackSelection([&](TDC& dc) { label->MoveSelection(dc, delta, AxisLockY, AxisLockX); });
                }
                DragDropState = DragNone;
            } else {
                // The selection returns to its old place before the drop, so a refused drop or a
                // copy leaves the source as it was.
                TrackSelection([&](TDC& dc) { label->MoveSelection(dc, TPoint(0, 0), AxisLockY, AxisLockX); });
                TrackDragOut(modKeys, p);
            }
            break;
        case ModeResizing: {
            TSize delta(p.x - DragPoint.x, p.y - DragPoint.y);
            TrackSelection([&](TDC& dc) { label->ResizeSelection(dc, delta); });
            break;
        }
        default: break;
    }
    DragRect = Between(DragPoint, p);

    switch (MouseMode) {
        case ModeAddBand:
            InvalidateSelection();
            [[fallthrough]];
        case ModeBand: {
            TRect band = DragRect.OffsetBy(origin.x, origin.y);
            // MouseMode still tells whether the band adds to the selection, so it must be read
            // here before the next step replaces it.
            label->SelectInRect(band, MouseMode == ModeAddBand);
            MouseMode = ModeBySelection();
            InvalidateSelection();
            break;
        }
        case ModeMoving:
        case ModeResizing: {
            // The area is taken before EndResize, which may change the selection's rectangle; the
            // old and the new place are both redrawn.
            const TRect before = SelectionArea();
            DrawOnBuffer([&](TDC& dc) { label->EndResize(dc); }, before);
            InvalidateRect(before);
            InvalidateSelection();
            // A new paragraph is now edited in place.
            if (label->GetInPlaceEditor())
                MouseMode = ModeEditing;
            else
                ToStickyTool(ModeSelected);
            // The locks belong to one drag. Left on, they would hold an axis in a later one that
            // ends without a mouse move.
            AxisLockY = AxisLockX = false;
            break;
        }
        case ModeZoomBand:
            // A band of 3 by 50 pixels still counts as a click, while 4 by 4 zooms to the
            // rectangle.
            if (DragRect.IsEmpty() || DragRect.Width() < ZoomClickSize || DragRect.Height() < ZoomClickSize) {
                DispatchCommand((modKeys & CtrlKey) ? CmZoomOutId : CmZoomInId);
                // After a click the zoom tool stays armed, so repeated clicks keep zooming. A
                // drawn rectangle goes back to the pointer instead.
                MouseMode = ModeZoomTool;
            } else {
                TRect zoom = DragRect.OffsetBy(origin.x, origin.y);
                label->ZoomToRect(zoom);
                Invalidate();
                ClearRulerTracking();
                // The editor was not closed by a press with the zoom tool, so a text being edited
                // is taken up again after the zoom.
                MouseMode = label->GetInPlaceEditor() ? ModeEditing : ModeBySelection();
                PressToolOfMode(ModePointer);
                StickyTool = 0;
            }
            break;
        default: break;
    }
}

// ---------------------------------------------------------------- other buttons

void vordView::EvLButtonDblClk(unsigned modKeys, const TPoint& point) {
    TLabel* label = Label();
    if (!label) return;
    // Where objects can't be edited, a second, looser check may still let the double click open
    // the label's setup.
    if (!CanEditObjects(false, false)) {
        if (CanEditObjects(false, true)) label->LabelSetup();
        return;
    }
    if (MouseMode == ModePrompting || MouseMode == ModeZoomTool) return;
    const TPoint at = ToLabel(point);
    // A paragraph has no property dialog: it is edited in place.
    if (TObject* object = label->ObjectAt(at); IsPlainParagraph(object)) {
        StartTextEdit(*object, label->GetScreenScale().DeviceToLabelPoint(at.x, at.y));
        return;
    }
    // An embedded object has no server here to open it in.
    if (!label->OleObjectAt(at)) {
        InvalidateSelection();
        label->EditObjectProperties(at, modKeys & KeyboardFlag, 0);
        InvalidateSelection();
    }
    // The properties may have been left unchanged, so the mark is set from the document's own flag
    // and not simply switched on.
    ViewData.ShowModified(GetDocument().IsDirty());
}

void vordView::EvRButtonUp(unsigned modKeys, const TPoint& point) {
    if (PageView) return;
    switch (MouseMode) {
        case ModeBand:
        case ModeMoving:
        case ModeResizing:
        case ModeZoomBand:
        case ModeAddBand:
            // A right click during a drag first ends that drag as a left release would, so the
            // menu does not open on a half-finished move.
            if (Dragging) EvLButtonUp(modKeys, point);
            break;
        default: break;
    }
    ShowPopupMenu(point);
}

void vordView::EvSetCursor() {
    TLabel* label = Label();
    QCursor cursor(Qt::ArrowCursor);
    const auto textCursor = [&](bool editable) { return ViewCursor(editable ? CursorIBeam : CursorText); };
    switch (MouseMode) {
        case ModeZoomTool:
        case ModeZoomBand: cursor = ViewCursor(CursorZoom); break;
        case ModeBoxTool: cursor = ViewCursor(CursorRectangle); break;
        case ModeTextTool:
        case ModeTextVarTool:
            // DragStart serves as the pointer's position here, as EvMouseMove keeps it current for
            // the text and paragraph tools.
            cursor = textCursor(label && IsPlainText(label->ObjectAt(ToLabel(DragStart))));
            break;
        case ModePictureTool:
        case ModePictureVarTool: cursor = ViewCursor(CursorGraphics); break;
        case ModeBarcodeTool:
        case ModeBarcodeVarTool: cursor = ViewCursor(CursorBarcode); break;
        case ModeLineTool: cursor = ViewCursor(CursorLine); break;
        case ModeInverseTool: cursor = ViewCursor(CursorInverse); break;
        case ModeParagraphTool:
        case ModeParagraphVarTool: {
            cursor = textCursor(label && IsPlainParagraph(label->ObjectAt(ToLabel(DragStart))));
            break;
        }
        // Hit code 1 adds the drag state to CursorMove, codes from 3 up choose a sizing cursor by
        // handle, and anything else keeps the arrow.
        default:
            if (HitCode == HitInside)
                cursor = ViewCursor(size_t(CursorMove + DragDropState));
            else if (HitCode >= HitFirstHandle)
                cursor = QCursor(SizingCursor(HitCode - HitFirstHandle));
            break;
    }
    viewport()->setCursor(cursor);
}

// ---------------------------------------------------------------- dragging out

void vordView::TrackDragOut(unsigned modKeys, const TPoint& point) {
    TLabel* label = Label();
    if (!label) return;
    // The target is found afresh at each call, so a view the pointer has already left does not
    // receive the drop.
    DropTarget = nullptr;
    if (!label->CanCopy()) {
        DragDropState = DragRefused;
    } else {
        const QPoint global = viewport()->mapToGlobal(ToQPoint(point));
        DropTarget = ViewAt(global);
        bool refused = DropTarget == this;
        if (DropTarget && !refused) {
            const QPoint inTarget = DropTarget->viewport()->mapFromGlobal(global);
            // ViewAt answers for the whole widget. A point on the target's scroll bars or frame
            // lies outside its viewport and is refused.
            refused = !DropTarget->PointInClient(TPoint(inTarget.x(), inTarget.y()));
        }
        if (refused)
            DragDropState = DragRefused;
        else if (!(modKeys & CtrlKey))
            DragDropState = DropTarget ? DragMove : DragDelete;
        else
            DragDropState = DropTarget ? DragCopy : DragRefused;
    }
    EvSetCursor();
}

void vordView::DropSelection(const TPoint& point) {
    TLabel* label = Label();
    if (!label) return;
    // A move deletes here only what the target took.
    bool taken = false;
    if ((DragDropState == DragMove || DragDropState == DragCopy) && DropTarget && DropTarget->Label()) {
        // The selection keeps its place relative to the mouse: the offset is taken where
        // the selection was grabbed.
        const TRect bounds = label->GetSelectionBounds(false);
        // DragPoint is the grab point, and the selection was put back there before the drop, so
        // both ends of the offset belong to the same moment.
        const TPoint at = ToLabel(DragPoint);
        const TPoint mouse = label->GetScreenScale().DeviceToLabelPoint(at.x, at.y);
        // In label units from mouse to selection corner: a left edge at 40 grabbed at 55 gives
        // -15, so the dropped objects start 15 units left of the mouse.
        const TPoint offset(bounds.left - mouse.x, bounds.top - mouse.y);
        TLabel* target = DropTarget->Label();
        const QPoint inTarget = DropTarget->viewport()->mapFromGlobal(viewport()->mapToGlobal(ToQPoint(point)));
        const TPoint targetOrigin = DropTarget->GetScrollOrigin();
        // The offset is turned into pixels by the target's scale, since the two views may be
        // zoomed differently.
        const TSize shift = target->GetScreenScale().LabelToDeviceSize(offset.x, offset.y);
        const TPoint drop(inTarget.x() + targetOrigin.x + shift.cx, inTarget.y() + targetOrigin.y + shift.cy);
        // Nothing is duplicated when copying to the buffer fails, because && stops there, and the
        // failed move then deletes nothing.
        taken = label->CopyToBuffer() && target->Duplicate(drop);
        DropTarget->MouseMode = DropTarget->ModeBySelection();
        DropTarget->Invalidate();
    }
    // Dropping on empty space deletes without further conditions; a move does so only after the
    // target has taken the copy.
    if ((DragDropState == DragMove && taken) || DragDropState == DragDelete) Delete();
    DropTarget = nullptr;
}

// Returns the first visible view that contains the point, in the order of LiveViews, or null.
// Hidden views are passed over.
vordView* vordView::ViewAt(const QPoint& global) {
    for (vordView* view : LiveViews()) {
        if (!view->isVisible()) continue;
        if (view->rect().contains(view->mapFromGlobal(global))) return view;
    }
    return nullptr;
}

// ---------------------------------------------------------------- deleting

void vordView::Delete() {
    TLabel* label = Label();
    if (!label) return;
    // While a text is edited, Delete belongs to the editor and the object itself is left alone.
    if (TInPlaceEditor* editor = label->GetInPlaceEditor()) {
        editor->HandleKey(Qt::Key_Delete, 0, false);
        return;
    }
    if (label->GetSelection().empty()) return;
    // The area must be kept from before the deletion, as the deleted objects no longer count in
    // SelectionArea afterwards.
    const TRect area = SelectionArea();
    label->DeleteSelection();
    // An unchanged area is taken to mean that nothing was deleted, so the document is not marked
    // and the mode stays.
    if (SelectionArea() == area) return;
    MarkDocumentModified();
    InvalidateRect(area);
    MouseMode = ModePointer;
    HitCode = 0;
    EvSetCursor();
}

// ---------------------------------------------------------------- keyboard

void vordView::EvKeyDown(int key, unsigned modKeys) {
    TLabel* label = Label();
    if (!label) return;
    // An open editor gets all keys first, and none of them reach the view's own handling below. A
    // key it does not answer with 1 ends the editing, or goes to PromptKey while prompting.
    if (TInPlaceEditor* editor = label->GetInPlaceEditor()) {
        const int result = editor->HandleKey(key, modKeys, false);
        if (result == 1) {
            if (MouseMode == ModePrompting) ShowTypedValue();
            return;
        }
        if (MouseMode == ModePrompting)
            PromptKey(result);
        else
            EndEditor();
        return;
    }
    const int step = (modKeys & AltKey) ? KeyBigStep : KeyStep;
    // The summed resize is kept across key presses only while Shift is held; a stroke without it
    // starts again from zero.
    if (!(modKeys & ShiftKey)) KeyResizeDelta = TPoint(0, 0);
    int dx = 0, dy = 0;
    switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (MouseMode == ModePointer || MouseMode == ModeSelected) {
                InvalidateSelection();
                label->SelectNextObject(key == Qt::Key_Backtab || (modKeys & ShiftKey));
                InvalidateSelection();
                MouseMode = ModeBySelection();
                PressToolOfMode(ModePointer);
                StickyTool = 0;
            }
            break;
        case Qt::Key_Return:
        // Enter acts as a double click at the last mouse position. KeyboardFlag lets the property
        // call know that it came from the keyboard.
        case Qt::Key_Enter: EvLButtonDblClk(KeyboardFlag, MousePoint); break;
        case Qt::Key_Escape:
            if (PageView)
                DispatchCommand(CmPageViewId);
            else
                ChooseTool(CmPointerId, false);
            break;
        case Qt::Key_Delete: DispatchCommand(CmDeleteId); break;
        case Qt::Key_F10:
            if (modKeys & ShiftKey) ShowKeyboardPopupMenu();
            break;
        case Qt::Key_Menu: ShowKeyboardPopupMenu(); break;
        case Qt::Key_Left: dx = -step; break;
        case Qt::Key_Right: dx = step; break;
        case Qt::Key_Up: dy = -step; break;
        case Qt::Key_Down: dy = step; break;
        default: break;
    }
    // Ctrl with an arrow moves and Shift with an arrow resizes; with both held Shift wins. A bare
    // arrow key leaves the selection alone.
    if ((dx || dy) && !label->GetSelection().empty() && CanEditObjects(false, false)) {
        if ((modKeys & CtrlKey) && !(modKeys & ShiftKey))
            KeyMove(dx, dy);
        else if (modKeys & ShiftKey)
            KeyResize(dx, dy);
    }
    if (DragDropState != DragNone) FollowDragKeys(modKeys);
}

void vordView::KeyMove(int dx, int dy) {
    // One key stroke is a complete drag: begin, one move and end. Nothing stays open for the next
    // stroke, and MouseMode is not involved.
    TLabel* label = Label();
    InvalidateSelection();
    label->BeginMove();
    DrawOnBuffer(
        [&](TDC& dc) {
            label->MoveSelection(dc, TPoint(dx, dy), false, false);
            label->EndResize(dc);
        },
        SelectionArea());
    InvalidateSelection();
    MarkDocumentModified();
}

void vordView::KeyResize(int dx, int dy) {
    TLabel* label = Label();
    // The deltas add up while a key repeats under Shift: three repeats of the right arrow pass
    // widths of 1, 2 and 3. EvKeyUp clears the sum.
    KeyResizeDelta = TPoint(KeyResizeDelta.x + dx, KeyResizeDelta.y + dy);
    if (KeyResizeDelta == TPoint(0, 0)) return;
    InvalidateSelection();
    // Only one of dx and dy is non-zero per key, so it picks the handle position, to the right for
    // the horizontal arrows and down for the vertical ones.
    label->BeginResize(dx != 0 ? KeyResizeRight : KeyResizeDown);
    TSize delta(KeyResizeDelta.x, KeyResizeDelta.y);
    DrawOnBuffer(
        [&](TDC& dc) {
            label->ResizeSelection(dc, delta);
            label->EndResize(dc);
        },
        SelectionArea());
    InvalidateSelection();
    MarkDocumentModified();
}

// While dragging out, Ctrl alone switches between moving and copying.
void vordView::FollowDragKeys(unsigned modKeys) { EvMouseMove(modKeys, MousePoint); }

void vordView::EvKeyUp(int key, unsigned modKeys) {
    TLabel* label = Label();
    // Cleared before the checks below, so that the sum is also gone when an editor is open.
    KeyResizeDelta = TPoint(0, 0);
    if (!label || label->GetInPlaceEditor()) return;
    // Releasing Space acts as releasing the left button at the last mouse position, which also
    // ends a running drag.
    if (key == Qt::Key_Space) EvLButtonUp(modKeys, MousePoint);
    if (DragDropState != DragNone) FollowDragKeys(modKeys);
}

void vordView::EvChar(int character) {
    TLabel* label = Label();
    TInPlaceEditor* editor = label ? label->GetInPlaceEditor() : nullptr;
    if (!editor) return;
    // The last argument true passes a typed character, where EvKeyDown passes false with a key
    // code. Any answer but 1 closes the editor, except while prompting.
    const bool editing = editor->HandleKey(character, 0, true) == 1;
    if (MouseMode == ModePrompting)
        ShowTypedValue();
    else if (!editing)
        EndEditor();
}
