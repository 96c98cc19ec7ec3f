/*
 * Holds a label's objects, variables, functions and formats and carries out editing: adding,
 * removing, finding, selecting and hit testing, plus matching embedded objects with their parts.
 * An object stands in up to three lists at once: objects_, which owns it and is ordered by area,
 * zOrder_ for stacking, and selection_, which only points to it. AddObject and RemoveObject keep
 * the three in step, so a change to one list alone would leave the others wrong. Points from the
 * screen are turned into label units through screenScale_ before they are compared with objects,
 * and rectangles to repaint go the opposite way, less the scroll offset.
 */
#include "TLabel.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <algorithm>
#include <cstring>

#include "TInPlaceEditor.h"
#include "TGraphics.h"
#include "TLabelView.h"
#include "TObject.h"
#include "TOcPart.h"
#include "TOleObject.h"
#include "TPreviewOffScope.h"
#include "TUndoData.h"
#include "services/TDeskTop.h"
#include "services/tracelog.h"
#include "controls/TMyUIHandle.h"
#include "printing/printer_table.h"
#include "platform/TDC.h"
#include "platform/TXOwl.h"
#include "selection_frame.h"
#include "variables/TFormat.h"
#include "variables/TVar.h"

namespace {

constexpr int ScreenDpiFallback = 96;
constexpr int SelectionInflate = 6;

int ScreenDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Adding 0.5 before the cut to int rounds to the nearest whole number, so 95.6 gives 96 and
    // not 95. The fallback applies when Qt reports no primary screen.
    return screen ? int(screen->logicalDotsPerInchX() + 0.5) : ScreenDpiFallback;
}

TRect Union(const TRect& a, const TRect& b) {
    // An all-zero rectangle as the first argument means nothing has been gathered yet. Only that
    // argument is tested, so callers pass the running bounds first; otherwise the corner 0,0 would
    // be drawn into the result.
    if (a == TRect()) return b;
    return TRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
}

// The rubber band meets an object: a band of no area (a click) meets the object it lies in.
bool BandMeets(const TRect& band, const TRect& rect) {
    // The band's right and bottom edges count as inside while the object's do not, which lets a
    // band without area hit. For an object from 10 to 20, a click at 10 passes (10 < 20 and 10 <=
    // 10) and a click at 20 fails (20 < 20).
    return band.left < rect.right && rect.left <= band.right && band.top < rect.bottom && rect.top <= band.bottom;
}

}  // namespace

TLabel::TLabel(bool stock)
    : RFID(this), Visor(this), stock_(stock), formats_(ApplicationFormats()), variables_(this), functions_(this) {
    CurrentUnit = DeskTop().CurrentUnit;
    QImage screen(1, 1, QImage::Format_RGB32);
    // Qt wants dots per metre, and an inch is 0.0254 m: 96 dpi gives 3779.53, plus 0.5 and cut to
    // 3780.
    const int dpm = int(ScreenDpi() / 0.0254 + 0.5);
    screen.setDotsPerMeterX(dpm);
    screen.setDotsPerMeterY(dpm);
    {
        // The scale is read from a one-pixel image that carries the screen's resolution, so no
        // window is needed yet. The inner block ends the drawing context before the image it draws
        // on goes away.
        TDC dc(screen);
        screenScale_.SetFromDC(dc);
    }
    ReadIniDefaults();
    currentScale_ = &screenScale_;
    if (stock_) Settings.WEBX = Settings.WEBY = -1;
    const std::string printer = GetDefaultPrinterName();
    try {
        Printer.SelectPrinter(printer.c_str());
    } catch (const TXOwl&) {
        // A label without a usable default printer keeps its printer object unbound.
    }
    TraceLog("TLabel Constructor \r\n");
}

// The preview is left and the editor destroyed while the objects still exist, because both work on
// them; removeContents deletes the objects only after that. The undo steps hold their own clones
// and go last.
TLabel::~TLabel() {
    TraceLog("TLabel Destructor \r\n");
    if (IsInDataPreview()) LeaveDataPreview();
    printerDC_.reset();
    editor_.reset();
    removeContents();
    for (auto& step : undo_) step.reset();
}

void TLabel::removeContents() {
    for (TOperator* function : functions_) delete function;
    functions_.Clear();
    for (TVar* var : variables_) delete var;
    variables_.Clear();
    // The application's formats are shared; only the label's own are deleted.
    const TFormats& shared = ApplicationFormats();
    // formats_ mixes pointers to the shared formats with the label's own, so ownership is decided
    // by looking each pointer up in the shared list. Deleting a shared one would leave other
    // labels with a dangling pointer.
    for (TFormat* format : formats_)
        if (std::find(shared.begin(), shared.end(), format) == shared.end()) delete format;
    formats_.clear();
    // selection_ and zOrder_ only point to objects, so they are emptied without deleting; the loop
    // over objects_ then deletes each object once.
    selection_.Flush();
    zOrder_.clear();
    for (TObject* object : objects_) delete object;
    objects_.Flush();
}

void TLabel::MakeStock() {
    stock_ = true;
    removeContents();
}

QWidget* TLabel::GetParentWidget() const { return window_ ? window_->GetWidget() : nullptr; }

void TLabel::SetPrinterDC(std::unique_ptr<TPrintDC> dc) { printerDC_ = std::move(dc); }

// Moving the new editor in destroys the one held before, so its SetState must already have said
// whether the edit is kept or undone. Passing null closes the editor.
void TLabel::SetInPlaceEditor(std::unique_ptr<TInPlaceEditor> editor) { editor_ = std::move(editor); }

// Id 0 stands for no variable and gives null without a search.
TVar* TLabel::FindVariable(int32_t id) { return id ? FindVarById(GetVariables(), id) : nullptr; }

void TLabel::VariableDeleted(const TVar& var) { RFID.Unbind(var); }

bool TLabel::HasVariable(const TVar* var) const {
    return std::find(variables_.begin(), variables_.end(), var) != variables_.end();
}

TFormat* TLabel::FindFormat(int32_t id) const { return FindFormatById(formats_, id); }

// No driver record tells of a clock in the printer, so no printer offers one.
bool TLabel::PrinterHasClock() const { return false; }

std::vector<std::string> TLabel::GetPrinterClockFormats(int) const { return {}; }

bool TLabel::IsVarShownByObject(int varId) const {
    // Objects with Status 2 are passed over, and AuxVar does not count here, unlike in
    // NameOfObjectShowing, which looks at both variables and at objects of any status.
    for (const TObject* object : objects_)
        if (object->Status != 2 && object->Var && object->Var->ID == varId) return true;
    return false;
}

std::optional<std::string> TLabel::NameOfObjectShowing(int varId) const {
    for (const TObject* object : objects_)
        if ((object->Var && object->Var->ID == varId) || (object->AuxVar && object->AuxVar->ID == varId))
            return object->Name;
    // No value means that no object uses the variable; an object without a name gives an empty
    // string instead, so callers must tell the two apart.
    return std::nullopt;
}

TVar* TLabel::VarOfObjectNamed(const std::string& name) const {
    // Var takes precedence over AuxVar. An object of the right name with neither is skipped, so a
    // later object of the same name can still answer.
    for (const TObject* object : objects_)
        if (object->Name == name && (object->Var || object->AuxVar)) return object->Var ? object->Var : object->AuxVar;
    return nullptr;
}

void TLabel::UpdateFormats(const std::vector<TBarcodeInputFormat>& formats) {
    static_assert(sizeof(TBarcodeInputFormat) == TFormat::RecordSize, "the 52-byte format record");
    std::vector<TFormat*> own;
    for (const TBarcodeInputFormat& record : formats) {
        uint8_t bytes[TFormat::RecordSize];
        std::memcpy(bytes, &record, sizeof bytes);
        // The raw record is copied byte for byte, which the size check above makes possible. The
        // new formats are handed on as plain pointers and are not deleted here.
        own.push_back(new TFormat(bytes));
    }
    UpdateFormats(own);
}

// Objects.

void TLabel::AddObject(TObject* object, bool atZOrder) {
    if (!object) return;
    objects_.Add(object);
    // An object that was selected when RemoveObject took it out still has its SelectState, so
    // putting it back restores its place in the selection too.
    if (object->SelectState != 0) selection_.Add(object);
    const int count = int(zOrder_.size());
    if (atZOrder) {
        // Goes in front of the first object whose number is not lower, and renumbers nothing. From
        // A, B, C, D, removing B and then C leaves both with number 1; putting back C and then B
        // restores the order, while B before C would swap them. Objects must therefore return in
        // the reverse order of their removal.
        auto at = std::find_if(zOrder_.begin(), zOrder_.end(),
                               [object](const TObject* o) { return o->ZOrder >= object->ZOrder; });
        zOrder_.insert(at, object);
    } else if (object->ZOrder < 0 || object->ZOrder > count) {
        object->ZOrder = count;
        zOrder_.push_back(object);
        RenumberZOrder();
    } else {
        zOrder_.insert(zOrder_.begin() + object->ZOrder, object);
    }
}

void TLabel::RemoveObject(TObject* object, bool destroy) {
    if (!object) return;
    if (object->SelectState != 0) selection_.Detach(object);
    objects_.Detach(object);
    auto at = std::find(zOrder_.begin(), zOrder_.end(), object);
    if (at != zOrder_.end()) {
        // The object remembers its index in the stack at this moment, which AddObject uses when it
        // is put back at its old place.
        object->ZOrder = int32_t(at - zOrder_.begin());
        zOrder_.erase(at);
    }
    // Without destroy, the caller owns the object from here on, and the others keep their numbers
    // with a gap, so that it can be put back. Only a final removal closes the gap.
    if (destroy) {
        delete object;
        RenumberZOrder();
    }
}

namespace {

bool sameArea(const TRect& a, const TRect& b) {
    // The product is taken in 64 bits, since 60000 by 60000 already exceeds a 32-bit int. Only the
    // area counts: a change from 20 by 10 to 10 by 20 is no change for the sorted list.
    return int64_t(a.Width()) * a.Height() == int64_t(b.Width()) * b.Height();
}

}  // namespace

void TLabel::KeepSorted(TObject& object, const TRect& placed) {
    // The list orders by the areas the design gives, as a saved file read back does. While
    // values show, the objects have the sizes of their values: the design is put back for
    // the comparison.
    if (!IsDataPreviewMode()) {
        keepSortedAmongShown(object, placed);
    } else if (!sameArea(object.GetRect(), placed)) {
        // The scope must last through both Resort calls, since both lists compare by the design's
        // sizes. An object of unchanged area does not get here, which spares leaving the preview.
        const TPreviewOffScope design(*this);
        objects_.Resort(&object);
        selection_.Resort(&object);
    }
}

void TLabel::keepSortedAmongShown(TObject& object, const TRect& placed) {
    // Other objects may have changed their size in the list unsorted (a drag over values
    // shown), so an object of the area it was placed with keeps its place: against such
    // neighbours it could seem out of order and move for nothing.
    if (sameArea(object.GetRect(), placed)) return;
    objects_.Resort(&object);
    selection_.Resort(&object);
}

void TLabel::RenumberZOrder() {
    for (size_t i = 0; i < zOrder_.size(); ++i) zOrder_[i]->ZOrder = int32_t(i);
}

TObject* TLabel::FindObject(int32_t id) const {
    for (TObject* object : objects_)
        if (object->ID == id) return object;
    return nullptr;
}

TObject* TLabel::ObjectAt(const TPoint& screenPoint) {
    const TPoint p = screenScale_.DeviceToLabelPoint(screenPoint.x, screenPoint.y);
    // HitTestEdges takes a rectangle, so the point becomes a square of one label unit.
    const TRect dot(p.x, p.y, p.x + 1, p.y + 1);
    for (TObject* object : objects_) {
        // The first object hit in list order decides. If it is an embedded object the answer is
        // null, not the next object at that point; OleObjectAt is the counterpart that answers for
        // those.
        if (object->HitTest(p) && object->HitTestEdges(dot)) return object->Kind == TObject::KindOle ? nullptr : object;
    }
    return nullptr;
}

TObject* TLabel::OleObjectAt(const TPoint& screenPoint) {
    const TPoint p = screenScale_.DeviceToLabelPoint(screenPoint.x, screenPoint.y);
    for (TObject* object : objects_)
        if (object->HitTest(p)) return object->Kind == TObject::KindOle ? object : nullptr;
    return nullptr;
}

TRect TLabel::GetSelectionBounds(bool skipLocked) {
    TRect bounds;
    for (TObject* object : selection_)
        if (!(skipLocked && object->LockedPosition)) bounds = Union(bounds, object->GetRect());
    // The object being edited is included even if it is locked and skipLocked is set. With nothing
    // selected or edited, the result stays the all-zero rectangle.
    if (editor_ && editor_->GetObject()) bounds = Union(bounds, editor_->GetObject()->GetRect());
    return bounds;
}

TRect TLabel::GetObjectsBounds(bool picturesOnly) {
    TRect bounds;
    for (TObject* object : objects_) {
        // Asks for the kind the object prints as, which can differ from its Kind: a picture kept
        // in printer memory prints as 308.
        const uint32_t kind = object->GetPrintKind();
        if (!picturesOnly || kind == TObject::KindPicture || kind == TObject::KindOle)
            bounds = Union(bounds, object->GetRect());
    }
    return bounds;
}

TRect TLabel::GetSelectionScreenRect(bool inflate) {
    const TRect bounds = GetSelectionBounds(false);
    const TRect screen = screenScale_.LabelToDeviceRect(bounds.left, bounds.top, bounds.right, bounds.bottom);
    // The margin is added after the conversion, so it is 6 screen pixels at any scale.
    return inflate ? screen.InflatedBy(SelectionInflate, SelectionInflate) : screen;
}

bool TLabel::TestRect(const TRect& a, const TRect& b, bool intersect) {
    // The comparisons are strict, so rectangles that only touch do not intersect: one ending at
    // 100 and one starting at 100 give false. The containment test below asks whether b lies
    // within a and does allow shared edges.
    if (intersect) return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    return b.left >= a.left && b.right <= a.right && b.top >= a.top && b.bottom <= a.bottom;
}

bool TLabel::CanSaveAsText() const {
    for (TObject* object : objects_) {
        if (object->Kind == TObject::KindOle) return false;
        // A picture without a file name has nothing that a text could refer to, so it rules out
        // saving as text, as an embedded object does.
        if (object->Kind == TObject::KindPicture && static_cast<const TGraphics*>(object)->FileName.empty()) return false;
    }
    return true;
}

// Selection.

void TLabel::DeselectAll() {
    for (TObject* object : selection_) object->Select(false);
    // The list is emptied in one go after the loop; detaching objects one by one would change the
    // list while it is being walked.
    selection_.Flush();
}

void TLabel::SelectObject(TObject* object, bool select) {
    // An object already in the wanted state is left alone, which keeps it from being entered in
    // selection_ twice.
    if (!object || object->IsSelected() == select) return;
    object->Select(select);
    if (select)
        selection_.Add(object);
    else
        selection_.Detach(object);
}

int TLabel::SelectInRect(const TRect& screenRect, bool add) {
    if (add) {
        // The reference is taken from the selection as it was before the first extension and kept
        // through further ones; a call without add clears it.
        if (alignmentReference_ == TRect()) alignmentReference_ = GetSelectionBounds(false);
    } else {
        alignmentReference_ = TRect();
    }
    const TRect band =
        screenScale_.DeviceToLabelRect(screenRect.left, screenRect.top, screenRect.right, screenRect.bottom).Normalized();
    const int64_t area = int64_t(band.Width()) * band.Height();
    int count = 0;
    for (TObject* object : std::vector<TObject*>(objects_.begin(), objects_.end())) {
        if (object->nPage != Settings.CurrentPage || !BandMeets(band, object->GetRect())) continue;
        if (!object->HitTestEdges(band)) continue;
        // With add, the band toggles: objects already selected are deselected. Without add they
        // stay selected, and objects outside the band are not deselected here, so a caller that
        // wants a fresh selection calls DeselectAll first.
        if (!object->IsSelected())
            SelectObject(object, true);
        else if (add)
            SelectObject(object, false);
        if (object->IsSelected()) ++count;
        // A band without area is a click and takes just the first object it meets. The returned
        // count covers objects that end up selected, so a click that deselects one gives 0.
        if (area == 0) break;
    }
    if (add && alignmentReference_ != TRect()) alignmentReference_ = alignmentReference_ & GetSelectionBounds(false);
    return count;
}

int TLabel::SelectAllOnPage() {
    int count = 0;
    for (TObject* object : objects_) {
        // The object edited in place is the editor's while the edit lasts.
        if (object->nPage != Settings.CurrentPage || object->SelectState == 4) continue;
        SelectObject(object, true);
        ++count;
    }
    alignmentReference_ = GetSelectionBounds(false);
    return count;
}

void TLabel::SelectNextObject(bool previous) {
    if (objects_.empty()) return;
    TObject* taken = objects_[0];
    if (!selection_.empty()) {
        const int index = objects_.Find(selection_[0]);
        const int count = int(objects_.size());
        if (index < 0)
            taken = selection_[0];
        else
            taken = objects_[size_t(previous ? (index + count - 1) % count : (index + 1) % count)];
    }
    const TPoint offset = GetScrollOffset();
    // The old frame has to be measured before DeselectAll empties the selection, or it would not
    // be repainted. The scroll offset turns label positions on the screen into window positions.
    const TRect before = GetSelectionScreenRect(true).OffsetBy(-offset.x, -offset.y);
    DeselectAll();
    SelectObject(taken, true);
    const TRect after = GetSelectionScreenRect(true).OffsetBy(-offset.x, -offset.y);
    if (window_) {
        window_->InvalidateRect(before);
        window_->InvalidateRect(after);
    }
    const uint32_t kind = taken->Kind;
    UpdateStatus(kind != TObject::KindBox && kind != TObject::KindLine && kind != TObject::KindInverse);
}

void TLabel::SetAnchorPointAt(const TPoint& screenPoint) {
    for (TObject* object : selection_) {
        if (object->LockedPosition) continue;
        const TRect& r = object->GetRect();
        const TRect screen = screenScale_.LabelToDeviceRect(r.left, r.top, r.right, r.bottom);
        const int where = TMyUIHandle(screen, HandleFrameFlags, FrameHandleSize, 255, -1).HitTest(screenPoint);
        // The middle of the frame and a miss set no anchor, so the search goes on with the next
        // selected object. The first object hit on another handle takes the anchor and ends the
        // search.
        if (where == TMyUIHandle::MidCenter || where < 0) continue;
        object->nAnchorPoint = object->HandleToAnchor(where);
        if (window_) {
            const TPoint offset = GetScrollOffset();
            window_->InvalidateRect(screen.InflatedBy(SelectionInflate, SelectionInflate).OffsetBy(-offset.x, -offset.y));
        }
        return;
    }
}

// Embedded objects.

TOleObject* TLabel::InsertOleObject(TOcPart* part) {
    DeselectAll();
    auto* object = new TOleObject(this, IncLastObjectId());
    object->UpdateContents();
    object->SetPart(part);
    object->Rect = TRect(object->Rect.TopLeft(), TSize());
    object->Bound = true;
    // Selected before it is added, because AddObject enters an object in selection_ only if its
    // SelectState is already set.
    object->Select(true);
    AddObject(object, false);
    return object;
}

// Marks and sweeps: Bound is cleared on each embedded object, set again where a part has the same
// name, and objects still unmarked are removed. Mode 0 also attaches the part and updates its
// rectangle. Mode 1 instead creates objects for parts that have none and removes nothing.
void TLabel::SyncOleParts(TOcPartList& parts, int mode) {
    // Collects into a separate vector, so that adding or removing objects does not disturb the
    // loops that use it.
    auto oleObjects = [this] {
        std::vector<TOleObject*> found;
        for (TObject* object : objects_)
            if (object->Kind == TObject::KindOle) found.push_back(static_cast<TOleObject*>(object));
        return found;
    };
    for (TOleObject* object : oleObjects()) object->Bound = false;
    for (size_t i = 0; i < parts.size(); ++i) {
        TOcPart* part = parts[i];
        bool matched = false;
        for (TOleObject* object : oleObjects()) {
            if (object->PartName != part->GetName()) continue;
            object->Bound = matched = true;
            if (mode == 0) {
                object->SetPart(part);
                object->UpdatePartRect();
            }
        }
        if (!matched && mode == 1) {
            BeginUndoStep(1);
            InsertOleObject(part);
            // InsertOleObject has deselected the rest, so selection_ holds just the new object and
            // the undo step records that one alone.
            RecordUndo(2, selection_);
        }
    }
    if (mode == 1) return;
    for (TOleObject* object : oleObjects())
        if (!object->Bound) RemoveObject(object, true);
}

TOleObject* TLabel::FindOleObject(const TOcPart* part) const {
    if (!part) return nullptr;
    for (TObject* object : objects_) {
        if (object->Kind != TObject::KindOle) continue;
        auto* ole = static_cast<TOleObject*>(object);
        if (ole->PartName == part->GetName()) return ole;
    }
    return nullptr;
}

TOcPart* TLabel::GetSelectedOlePart() const {
    for (TObject* object : selection_)
        if (object->Kind == TObject::KindOle) return static_cast<TOleObject*>(object)->GetPart();
    return nullptr;
}

bool TLabel::IsOleObjectSelected() const { return selection_.size() == 1 && selection_[0]->Kind == TObject::KindOle; }

// A part counts as held while an undo step, finished or still pending, keeps an object that shows
// it, even if the label itself no longer does. Undoing could bring that object back, and it finds
// its part by name.
bool TLabel::HoldsPart(const std::string& name) const {
    const auto shows = [&](const TObject* object) {
        return object && object->Kind == TObject::KindOle && static_cast<const TOleObject*>(object)->PartName == name;
    };
    const auto keeps = [&](const TUndoState& state) {
        return std::any_of(state.Objects.begin(), state.Objects.end(),
                           [&](const TUndoState::TObjectState& kept) { return shows(kept.Clone.get()); });
    };
    if (std::any_of(objects_.begin(), objects_.end(), shows)) return true;
    std::vector<const TUndoData*> steps;
    for (const auto& step : undo_)
        if (step) steps.push_back(step.get());
    if (pending_) steps.push_back(pending_.get());
    return std::any_of(steps.begin(), steps.end(), [&](const TUndoData* step) {
        return keeps(step->Before) || keeps(step->After) || (step->Start && keeps(*step->Start)) ||
               std::any_of(step->HeldObjects.begin(), step->HeldObjects.end(),
                           [&](const TUndoData::THeldObject& held) { return shows(held.Object.get()); });
    });
}
