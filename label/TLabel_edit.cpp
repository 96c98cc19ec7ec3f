// The editing operations of a label: inserting objects with their property dialogs,
// editing properties, dragging (moves and resizes snapped to the grid), turning,
// aligning and distributing, deleting, and the label set-up wizard. Every change is
// one undo step and ends with a check of the objects.
#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "TBarcode.h"
#include "TGraphics.h"
#include "TInPlaceEditor.h"
#include "TLabel.h"
#include "TLabelDialogs.h"
#include "TLabelView.h"
#include "TParagraph.h"
#include "TRectangle.h"
#include "TText.h"
#include "TUndoData.h"
#include "services/messages.h"
#include "services/TDeskTop.h"
#include "controls/TMyUIHandle.h"
#include "printing/TBSModule.h"
#include "editing_pages.h"
#include "label_modes.h"
#include "platform/TXOwl.h"
#include "variables/TOperator.h"
#include "variables/TVar.h"
#include "variables/function_support.h"

namespace {

constexpr int MessageNoMemory = 1001;
constexpr int MessagePictureNotLoaded = 1013;
constexpr int MessageNoPicture = 1014;
constexpr int MessagePictureReload = 1064;
constexpr int MessageVariableFeedsFunction = 1294;
constexpr int TextStockCaption = 7502;
constexpr int TextPictureFilter = 7606;
// The tail starts with a bar because PictureFilter puts the loaded caption directly before it;
// after that, captions and patterns alternate, each closed by a bar.
constexpr char PictureFilterTail[] =
    "|*.bmp;*.wmf;*.pcx;*.put;*.gif;*.jpg;*.jpeg|Bitmap files (*.BMP)|*.bmp|Windows metafile (*.WMF)|*.wmf|"
    "PCX files (*.PCX)|*.pcx|Dr. Hallo files (*.PUT)|*.put|GIF (*.GIF)|*.gif|JPEG files (*.JPG)|*.jpg;*.jpeg|";

// Handles of TMyUIHandle that a drag works at.
constexpr int HandleRight = TMyUIHandle::MidRight, HandleBottom = TMyUIHandle::BottomCenter,
              HandleBottomRight = TMyUIHandle::BottomRight;
// The points BeginResize takes for the keyboard's resizes.
constexpr TPoint KeyboardResizeRight{-1, -1}, KeyboardResizeDown{-2, -2};

// What a box around the selection frames: the selection's bounds, and of a symbol its
// quiet zone with the box's one-dot line beyond it, so that the line keeps the zone clear.
TRect BoxAroundBounds(TLabel& label) {
    // Barcodes can only widen these bounds, never narrow them. The selection must still be intact
    // here, so callers have to ask before they deselect anything.
    TRect bounds = label.GetSelectionBounds(false);
    const TDeviceScale& printer = label.GetPrinterScale();
    for (const TObject* object : label.GetSelection()) {
        if (object->Kind != TObject::KindBarcode) continue;
        const TRect framed = static_cast<const TBarcode*>(object)
                                 ->WithQuietZone(object->GetRect())
                                 .InflatedBy(printer.DeviceToLabel(1, true), printer.DeviceToLabel(1, false));
        bounds = TRect(std::min(bounds.left, framed.left), std::min(bounds.top, framed.top),
                       std::max(bounds.right, framed.right), std::max(bounds.bottom, framed.bottom));
    }
    return bounds;
}

// Align flags.
constexpr int AlignTop = 0x01, AlignMiddle = 0x02, AlignBottom = 0x04, DistributeDown = 0x08, AlignLeft = 0x10,
              AlignCentre = 0x20, AlignRight = 0x40, DistributeAcross = 0x80, AlignToLabel = 0x1000;

// Counted in screen pixels, since RepaintObjectArea adds it after scaling, so the margin stays the
// same at every zoom.
constexpr int RepaintInflate = 6;

// Right-to-left fonts start their texts at the right.
void AnchorRightToLeft(TText& text) {
    if (text.LogFont.lfCharSet == HEBREW_CHARSET || text.LogFont.lfCharSet == ARABIC_CHARSET) {
        text.nAnchorPoint = 2;
        text.Style = 3;
    }
}

// One grid axis: the nearer of the grid lines around v, the one farther from the
// origin on a tie.
int SnapAxis(int v, int origin, int step) {
    // A step of zero or less leaves the value as it is, which also keeps the division below from
    // dividing by zero.
    if (step <= 0) return v;
    // The division cuts towards zero, so near is the grid line on the origin's side of v and far
    // the next one outwards, on either side of the origin. With origin 0 and step 10, 14 gives 10
    // and 20 and goes to 10; 15 lies between the same two and goes to 20; -14 gives -10 and -20
    // and goes to -10.
    const int n = (v - origin) / step;
    const int near = n * step + origin;
    const int far = (v > origin ? n + 1 : n - 1) * step + origin;
    return std::abs(v - near) < std::abs(far - v) ? near : far;
}

// Returns a copy in selection order, so callers may change the selection or remove an object while
// they walk through the result.
std::vector<TObject*> UnlockedSelection(TVordListImp<TObject>& selection) {
    std::vector<TObject*> unlocked;
    for (TObject* object : selection)
        if (!object->LockedPosition) unlocked.push_back(object);
    return unlocked;
}

// Spreads the objects along one axis inside [low, high]: equal gaps, none passing the end.
void Distribute(std::vector<TObject*> objects, int low, int high, bool across) {
    // Needs at least two objects, because the gap is divided by their count less one;
    // AlignSelection checks this before it calls. The vector is taken by value, so sorting it
    // leaves the caller's order alone.
    const auto start = [across](const TObject* o) { return across ? o->GetLeft() : o->GetTop(); };
    const auto extent = [across](const TObject* o) { return across ? o->GetWidth() : o->GetHeight(); };
    std::stable_sort(objects.begin(), objects.end(),
                     [&](const TObject* a, const TObject* b) { return start(a) < start(b); });
    int sum = 0;
    for (const TObject* object : objects) sum += extent(object);
    // Three objects 20 wide between 0 and 100 leave 40, so the gap is 20 and they start at 0, 40
    // and 80. A remainder of the division is left over at the end. If the objects need more room
    // than there is, the gap turns negative and they overlap.
    const int gap = (high - low - sum) / int(objects.size() - 1);
    int at = low;
    for (TObject* object : objects) {
        int d = at - start(object);
        // Pulls back an object that would end beyond high. One longer than the whole span
        // therefore ends at high and starts before low.
        d -= std::max(0, start(object) + d + extent(object) - high);
        object->BeginTracking();
        TPoint delta = across ? TPoint{d, 0} : TPoint{0, d};
        object->Move(delta);
        object->SetupUnits();
        // Advances from the planned place and not from where the object ended up, so an object
        // that was pulled back does not shift the ones after it.
        at += extent(object) + gap;
    }
}

}  // namespace

// Drags also convert distances with this (CanMoveSelection, MoveSelection), so adding the scroll
// offset here would shift every move.
TPoint TLabel::ScreenToLabel(const TPoint& screenPoint) const {
    return screenScale_.DeviceToLabelPoint(screenPoint.x, screenPoint.y);
}

void TLabel::RepaintObjectArea(const TRect& labelRect) {
    if (!window_) return;
    const TRect screen = screenScale_.LabelToDeviceRect(labelRect.left, labelRect.top, labelRect.right, labelRect.bottom);
    // The scroll offset is in screen units and so comes off after the scaling. Without it a
    // scrolled window would repaint the wrong place.
    const TPoint offset = GetScrollOffset();
    window_->InvalidateRect(screen.InflatedBy(RepaintInflate, RepaintInflate).OffsetBy(-offset.x, -offset.y));
}

// ---------------------------------------------------------------- inserting

int TLabel::InsertObject(int kind, const TPoint& screenPoint, bool flag, bool fromClipboard, int clipboardFormat,
                         const QMimeData* data) {
    // Finds the place, takes an id and leaves the rest to the insert method of the kind. Texts,
    // barcodes and pictures are complete when that returns; a drawn box, line, inverse area or
    // paragraph is only put on the label, and its insertion is recorded when the drag ends.
    TPoint at = ScreenToLabel(screenPoint);
    if (kind == TObject::KindBox && flag) {
        // A box around frames the selection exactly: its corner in label units, unsnapped.
        const TRect bounds = BoxAroundBounds(*this);
        // insertBox works out the same bounds again for the size. Snapping this corner would move
        // the box off what it frames.
        at = TPoint(bounds.left, bounds.top);
    } else if (DeskTop().IsSnapToGrid()) {
        SnapToGrid(at, false, false);
    }
    // A starting size of a fifth of the label each way, so a label 1000 wide starts a box at 200.
    // A box drawn around the selection replaces it, and a line keeps only the width.
    const TSize size{Settings.LabelSizeX / 5, Settings.LabelSizeY / 5};
    // The id is taken before the object exists, so each path that ends without an insertion has to
    // give it back with DecLastObjectId.
    const int32_t id = IncLastObjectId();
    try {
        switch (kind) {
        case TObject::KindText: insertText(id, at, flag); break;
        case TObject::KindBox: insertBox(id, at, size, flag); break;
        case TObject::KindPicture: insertPicture(id, at, fromClipboard, clipboardFormat, data); break;
        case TObject::KindBarcode: insertBarcode(id, at, flag); break;
        case TObject::KindLine:
        case TObject::KindInverse: insertArea(id, at, size, kind == TObject::KindLine); break;
        case TObject::KindParagraph: insertParagraph(id, at); break;
        default: DecLastObjectId(); return -1;
        }
    } catch (const std::bad_alloc&) {
        DecLastObjectId();
        // What the dialog's database wizard changed keeps its step.
        EndUndoStep();
        Questions().Ask(*this, MessageNoMemory);
        return -1;
    } catch (const TXOwl& error) {
        DecLastObjectId();
        EndUndoStep();
        Questions().Ask(*this, error.TextId());
        return -1;
    }
    // A cancelled dialog or a picture that did not load also comes through here and returns 0; -1
    // is kept for an unknown kind and for the exceptions caught above.
    CheckObjects();
    EndUndoStep();
    UpdateStatus(kind != TObject::KindBox && kind != TObject::KindLine && kind != TObject::KindInverse);
    return 0;
}

// Takes the object out of its unique_ptr and hands it to the label's list as a plain pointer. The
// caller must have begun the undo step and deselected the rest, as the new object arrives
// selected.
void TLabel::addInsertedObject(std::unique_ptr<TObject> object) {
    TObject* added = object.release();
    added->SelectState = 1;
    AddObject(added, false);
    RecordUndo(TUndoData::Insert, added);
}

// A new text or paragraph takes the defaults; an open in-place edit is kept and closed.
void TLabel::prepareNewText(TText& text) {
    // The order matters: the defaults come before AnchorRightToLeft, which reads the character set
    // of the font, so that it judges the font the text will really have.
    text.RotateFlag = 255;
    text.SetupUnits();
    text.ApplyDefaults();
    text.UpdateContents();
    AnchorRightToLeft(text);
    editor_.reset();
}

void TLabel::insertText(int32_t id, TPoint at, bool withVariable) {
    // Until addInsertedObject the text belongs to this method alone, so a cancelled dialog or an
    // exception destroys it without the label having held it.
    auto text = std::make_unique<TText>(this, id, at.x, at.y);
    prepareNewText(*text);
    // Before the dialog: the variables and functions it makes belong to the insert.
    BeginUndoStep(1);
    if (objectDialog([&] { return LabelDialogs().EditText(*this, *text, TextObjectPages, withVariable); }) !=
        TLabelDialogs::IdOk) {
        DecLastObjectId();
        takeBackDialogStep();
        return;
    }
    // Deselecting waits until the dialog was accepted, so a cancel keeps the selection. The
    // contents are then built again, as the dialog may have changed what prepareNewText worked
    // out.
    DeselectAll();
    text->UpdateContents();
    text->MatchFontSize(false);
    text->UpdateForPrinter();
    addInsertedObject(std::move(text));
}

void TLabel::insertBox(int32_t id, TPoint at, TSize size, bool aroundSelection) {
    // Both this and InsertObject read the selection for the bounds, so the size has to be taken
    // before DeselectAll below.
    if (aroundSelection) {
        const TRect bounds = BoxAroundBounds(*this);
        size = {bounds.Width(), bounds.Height()};
    }
    auto box = std::make_unique<TRectangle>(this, id, at.x, at.y, size.cx, size.cy, false, false);
    box->UpdateContents();
    box->RotateFlag = 7;
    // Set before ApplyDefaults, so the defaults have the last word on the thickness of a drawn
    // box. A box around the selection sets its one-dot lines after them and so overrides them.
    box->Thickness_X = 100;
    box->Thickness_Y = 100;
    box->ApplyDefaults();
    BeginUndoStep(1);
    DeselectAll();
    if (aroundSelection) {
        box->Thickness_X = printerScale_.DeviceToLabel(1, false);
        box->Thickness_Y = printerScale_.DeviceToLabel(1, true);
        // No drag follows for this box, so its insertion is recorded here and not by EndResize. It
        // is added unselected, which leaves nothing selected.
        box->SetupUnits();
        box->SelectState = 0;
        TObject* added = box.release();
        AddObject(added, false);
        RecordUndo(TUndoData::Insert, added);
        return;
    }
    startDrawing(std::move(box), HandleBottomRight);
}

void TLabel::insertArea(int32_t id, TPoint at, TSize size, bool line) {
    // One of the last two flags is set and the other clear: line for a line, its opposite for an
    // inverse area. A line starts 100 high and is pulled by its right handle alone, so the drag
    // sets its length.
    auto area = std::make_unique<TRectangle>(this, id, at.x, at.y, size.cx, line ? 100 : size.cy, line, !line);
    area->UpdateContents();
    area->RotateFlag = 7;
    area->ApplyDefaults();
    BeginUndoStep(1);
    DeselectAll();
    startDrawing(std::move(area), line ? HandleRight : HandleBottomRight);
}

void TLabel::insertParagraph(int32_t id, TPoint at) {
    auto paragraph = std::make_unique<TParagraph>(this, id, at.x, at.y);
    prepareNewText(*paragraph);
    BeginUndoStep(1);
    DeselectAll();
    paragraph->UpdateContents();
    // Tells EndResize to open the in-place editor once the drag has sized the paragraph. The
    // insertion is recorded only in FinishNewParagraph, when there is text to keep.
    paragraph->JustInserted = true;
    paragraph->UpdateForPrinter();
    startDrawing(std::move(paragraph), HandleBottomRight);
}

// A new object that the user's drag sizes; EndResize records its insertion.
void TLabel::startDrawing(std::unique_ptr<TObject> object, int handle) {
    // Puts the object in the same state that BeginResize gives to one being resized, so
    // ResizeSelection and EndResize treat both alike. Callers deselect first: EndResize records
    // the whole selection as inserted, and anything still selected would be counted as new.
    object->SelectState = 3;
    object->ActiveHandle = handle;
    object->BeginTracking();
    object->SetupUnits();
    insertPending_ = true;
    AddObject(object.release(), false);
}

void TLabel::insertBarcode(int32_t id, TPoint at, bool withVariable) {
    // The id was drawn before the dialog runs, so whatever the dialog creates gets a higher one;
    // the search for its objects further down relies on that.
    auto barcode = std::make_unique<TBarcode>(this, id, at.x, at.y);
    barcode->RotateFlag = 7;
    barcode->SetupUnits();
    barcode->ApplyDefaults();
    // Before the dialog: the variables, functions and objects it makes belong to the insert.
    BeginUndoStep(1);
    // A cancelled dialog leaves the selection as it was, as a text's does.
    if (objectDialog([&] { return LabelDialogs().EditBarcode(*this, *barcode, BarcodeObjectPages, withVariable, 0); }) !=
        TLabelDialogs::IdOk) {
        DecLastObjectId();
        takeBackDialogStep();
        return;
    }
    // The objects the dialog made with the symbol (its text under it) stay selected with it,
    // so that they move together.
    std::vector<TObject*> made;
    // With the symbol holding id 12, a text the dialog put under it has 13 or more and is kept,
    // while older selected objects have lower ids and are let go. The pointers are collected
    // before DeselectAll empties the selection.
    for (TObject* object : selection_)
        if (object->ID > id) made.push_back(object);
    DeselectAll();
    for (TObject* object : made) SelectObject(object, true);
    // The turning flag and the handle mask are read from BarcodeData by byte position, so a change
    // to the layout of that structure has to be followed here. They are read after the dialog,
    // because its choices decide them, and the 7 set above is replaced.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&barcode->BarcodeData);
    barcode->RotateFlag = bytes[14];
    barcode->HandleMask = bytes[13];
    barcode->UpdateForPrinter();
    addInsertedObject(std::move(barcode));
}

std::string TLabel::PictureFilter() { return LoadResString(TextPictureFilter) + PictureFilterTail; }

void TLabel::insertPicture(int32_t id, TPoint at, bool fromClipboard, int clipboardFormat, const QMimeData* data) {
    // The picture comes from one of three sources: image data on the clipboard, a file the
    // clipboard offers, or a file chosen in the dialog. The last two share the loading code below;
    // picture stays null until then to tell them apart.
    std::unique_ptr<TGraphics> picture;
    TPictureChoice choice;
    if (fromClipboard) {
        // Data handed in by the caller is used first; the system clipboard is asked only when
        // there is none.
        if (!data) {
            const QClipboard* clipboard = QGuiApplication::clipboard();
            data = clipboard ? clipboard->mimeData() : nullptr;
        }
        if (!data) throw TXOwl(MessageNoPicture, "the clipboard holds no picture");
        // A file offered along with the data is preferred over the data itself. An empty name
        // means there is none, and the picture is built from the data.
        choice.FileName = TGraphics::OfferedFile(*data);
        if (choice.FileName.empty())
            picture = std::make_unique<TGraphics>(this, id, at.x, at.y, *data, clipboardFormat);
    } else {
        choice.Filter = PictureFilter();
        choice.Folder = DeskTop().PictureDir;
        choice.Preview = DeskTop().PreviewLoadGraphics;
        if (!LabelDialogs().ChoosePicture(*this, choice)) {
            DecLastObjectId();
            return;
        }
        // The folder is remembered as soon as a file is chosen, even if loading that file then
        // fails.
        DeskTop().PictureDir = std::filesystem::path(choice.FileName).parent_path().string();
    }
    if (!picture) {
        picture = std::make_unique<TGraphics>(this, id, at.x, at.y, choice.FileName);
        // A file that cannot be loaded shows up as a picture whose FileName differs from the one
        // asked for. The picture is then dropped before any undo step has begun.
        if (picture->FileName != choice.FileName) {
            Questions().Ask(*this, MessagePictureNotLoaded);
            DecLastObjectId();
            return;
        }
        picture->ApplyDefaults();
        // The preview setting is stored only when the user changed it and the picture loaded; a
        // clipboard file never touches it, as no dialog was shown.
        if (!fromClipboard && choice.Preview != DeskTop().PreviewLoadGraphics) {
            DeskTop().PreviewLoadGraphics = choice.Preview;
            DeskTop().Save(false);
        }
    }
    BeginUndoStep(1);
    DeselectAll();
    picture->UpdateContents();
    picture->UpdateForPrinter();
    picture->SetupUnits();
    addInsertedObject(std::move(picture));
}

// ---------------------------------------------------------------- editing properties

void TLabel::EditObjectProperties(const TPoint& screenPoint, bool allSelected, unsigned char barcodeOption) {
    const TPoint at = ScreenToLabel(screenPoint);
    // Works on a copy, since a dialog can add, remove or deselect objects while the loop is
    // running.
    const std::vector<TObject*> targets(selection_.begin(), selection_.end());
    if (editor_) {
        // An open in-place edit is closed before any dialog, so the two do not work on the same
        // text at once. The mouse mode then depends on whether anything is still selected.
        editor_->SetState(2);
        editor_.reset();
        if (window_) window_->SetMouseMode(GetSelectionScreenRect(false).IsEmpty() ? 1 : 3);
    }
    bool handled = false;
    int result = 0;
    for (TObject* object : targets) {
        // A dialog's database wizard may have dropped a later target.
        if (std::find(objects_.begin(), objects_.end(), object) == objects_.end()) continue;
        // With allSelected the point does not matter. Otherwise the first selected object under it
        // is edited and the loop ends.
        if (!allSelected && !object->GetRect().Contains(at)) continue;
        const uint32_t kind = object->Kind;
        // Lines, inverse areas and paragraphs have no dialog; a double click on them is
        // still no click on an empty place.
        if (kind != TObject::KindText && kind != TObject::KindBox && kind != TObject::KindPicture &&
            kind != TObject::KindBarcode && kind != TObject::KindLine && kind != TObject::KindInverse &&
            kind != TObject::KindParagraph)
            continue;
        handled = true;
        result = editOneObject(*object, barcodeOption);
        if (!allSelected) break;
    }
    if ((handled || allSelected) && (result == TLabelDialogs::IdOk || result == IdDropped)) {
        if (window_) window_->MarkModified();
        CheckObjects();
    } else if (!handled && !allSelected) {
        // The point hit none of the selected objects, so it counts as an empty place on the label
        // and opens the label set-up.
        LabelSetup();
    }
    EndUndoStep();
    UpdateStatus(true);
}

// Runs the dialog for one object and returns its result, 0 for a kind without one, or IdDropped
// when the object was removed meanwhile. After IdDropped the caller must not touch the object any
// more.
int TLabel::editOneObject(TObject& object, unsigned char barcodeOption) {
    // Before the units change: the step takes back what the dialog and the units did.
    BeginUndoStep(1);
    // Taken before the units are converted, so that KeepUnits can put the stored units back if the
    // place and size turn out unchanged.
    std::unique_ptr<TObject> clone(object.Clone());
    const auto recordChange = [&] { RecordUndo(TUndoData::Change, &object); };
    // The dialogs work in the label's unit; an object whose place and size stay keeps
    // the units it was stored with.
    if (object.UnitsStale) object.SetupUnits();
    object.ConvertUnits(CurrentUnit);
    const TRect before = object.GetRect();
    int result = 0;
    switch (object.Kind) {
    case TObject::KindText: {
        auto& text = static_cast<TText&>(object);
        result = aroundDialog(object, [&] { return LabelDialogs().EditText(*this, text, TextObjectPages, false); });
        if (result == TLabelDialogs::IdOk) {
            recordChange();
            text.UpdateContents();
            text.MatchFontSize(false);
            text.UpdateForPrinter();
            text.NeedsLayout = true;
        }
        break;
    }
    case TObject::KindBox:
        result = aroundDialog(object, [&] {
            return LabelDialogs().EditBox(*this, static_cast<TRectangle&>(object), BoxObjectPages);
        });
        if (result == TLabelDialogs::IdOk) recordChange();
        break;
    case TObject::KindBarcode:
        result = aroundDialog(object, [&] {
            return LabelDialogs().EditBarcode(*this, static_cast<TBarcode&>(object), BarcodeObjectPages, false,
                                              barcodeOption);
        });
        if (result == TLabelDialogs::IdOk) {
            recordChange();
            object.UpdateForPrinter();
        }
        break;
    case TObject::KindPicture:
        // editPicture records its own change, as it has to do so before it replaces the file name.
        result = editPicture(static_cast<TGraphics&>(object));
        break;
    default: break;
    }
    // The object is gone, so only the rectangle saved before the dialog can still be used to
    // repaint its place.
    if (result == IdDropped) {
        RepaintObjectArea(before);
        return result;
    }
    if (object.GetRect() == before) object.KeepUnits(*clone);
    // The old rectangle is passed along and repainted as well as the new one, as the object may
    // have moved or changed its size.
    KeepSorted(object, before);
    RepaintObjectArea(before);
    RepaintObjectArea(object.GetRect());
    if (result != TLabelDialogs::IdOk) takeBackDialogStep();
    return result;
}

// The object stays in the list while its dialog runs. A drop inside the dialog (the
// database wizard from its button) that took it out of the label leaves it to the dialog,
// and it goes once the dialog has closed.
int TLabel::aroundDialog(TObject& object, const std::function<int()>& dialog) {
    // Marks the object as held by its dialog. The mark has to go on both ways out, also when the
    // dialog throws, or a later removal of this object would still be treated as one made inside a
    // dialog.
    inDialog_ = &object;
    int result = TLabelDialogs::IdCancel;
    try {
        result = objectDialog(dialog);
    } catch (...) {
        inDialog_ = nullptr;
        throw;
    }
    inDialog_ = nullptr;
    // Only the address is compared with the list. If it is missing, the object was taken out but
    // not destroyed, so its variables can still be released here together with it.
    if (std::find(objects_.begin(), objects_.end(), &object) == objects_.end()) {
        dropObjectWithVariables(object);
        return IdDropped;
    }
    return result;
}

int TLabel::objectDialog(const std::function<int()>& dialog) {
    // The rooms must be taken before the dialog runs, as FollowPartLengths needs the state from
    // before. A cancelled dialog leaves them unused.
    const TVarRooms rooms = TakeVarRooms(variables_);
    const int result = hostDialog(dialog);
    if (result == TLabelDialogs::IdOk) FollowPartLengths(variables_, functions_, rooms);
    return result;
}

int TLabel::editPicture(TGraphics& picture) {
    TPictureChoice choice;
    choice.Filter = PictureFilter();
    choice.Folder = std::filesystem::path(picture.FileName).parent_path().string();
    choice.Preview = DeskTop().PreviewLoadGraphics;
    if (!LabelDialogs().ChoosePicture(*this, choice)) return TLabelDialogs::IdCancel;
    // Recorded before the name changes. Leaving the dialog by cancel returns earlier, so nothing
    // is recorded then.
    RecordUndo(TUndoData::Change, &picture);
    const std::string oldName = picture.FileName;
    picture.FileName = choice.FileName;
    try {
        picture.LoadPicture(false);
        picture.UpdateContents();
        picture.UpdateForPrinter();
    } catch (const TXOwl&) {
        Questions().Ask(*this, MessagePictureReload);
        // The picture goes back to its old name when the new file does not load. The method still
        // returns IdOk, so the caller keeps the undo step and does not take it back.
        picture.FileName = oldName;
    }
    return TLabelDialogs::IdOk;
}

// ---------------------------------------------------------------- dragging

void TLabel::BeginMove() {
    // MoveSelection snaps the corner of these bounds, so they have to be taken before anything
    // moves. Locked objects count in the bounds but are not put into the moving state.
    dragStartBounds_ = GetSelectionBounds(false);
    BeginUndoStep(1);
    RecordUndo(TUndoData::Change, selection_);
    for (TObject* object : UnlockedSelection(selection_)) {
        object->SelectState = 2;
        object->BeginTracking();
    }
}

// Works in two ways: the two special points resize every unlocked object of the selection from the
// keyboard, while a real point looks for one object whose handle lies under it.
void TLabel::BeginResize(const TPoint& screenPoint) {
    if (screenPoint == KeyboardResizeRight || screenPoint == KeyboardResizeDown) {
        const int handle = screenPoint == KeyboardResizeRight ? HandleRight : HandleBottom;
        dragStartBounds_ = GetSelectionBounds(false);
        BeginUndoStep(1);
        RecordUndo(TUndoData::Change, selection_);
        for (TObject* object : UnlockedSelection(selection_)) {
            object->SelectState = 3;
            object->ActiveHandle = handle;
            object->BeginTracking();
        }
        return;
    }
    TObject* found = nullptr;
    int where = TMyUIHandle::Outside;
    for (TObject* object : UnlockedSelection(selection_)) {
        const TRect r = object->GetRect();
        const TMyUIHandle handles(screenScale_.LabelToDeviceRect(r.left, r.top, r.right, r.bottom), 11, 5, 255, -1);
        where = handles.HitTest(screenPoint);
        // The middle of an object is no resize handle and is passed over like a miss. The first
        // object in selection order with a handle at the point wins.
        if (where != TMyUIHandle::MidCenter && where != TMyUIHandle::Outside && where >= 0) {
            found = object;
            break;
        }
    }
    BeginUndoStep(1);
    DeselectAll();
    // A click that hits no handle leaves everything deselected and nothing recorded.
    if (!found) return;
    RecordUndo(TUndoData::ChangeOne, found);
    found->BeginTracking();
    SelectObject(found, true);
    // Set after SelectObject, so that the resizing state is the one that stays.
    found->SelectState = 3;
    found->ActiveHandle = where;
}

// Asks locked objects too, unlike MoveSelection, which skips them; one object that refuses stops
// the move of the whole selection.
bool TLabel::CanMoveSelection(const TPoint& delta) {
    const TPoint d = ScreenToLabel(delta);
    for (TObject* object : selection_)
        if (!object->CanMove(d)) return false;
    return true;
}

void TLabel::MoveSelection(TDC& trackingDC, const TPoint& delta, bool keepY, bool keepX) {
    TPoint d = ScreenToLabel(delta);
    if (DeskTop().IsSnapToGrid()) {
        // The delta counts from the start of the drag, so the corner where the selection started
        // is snapped and the difference is used for all objects, which keeps their distances. With
        // the left edge at 23, a pull of 4 and a grid of 10 from 0, the corner goes from 27 to 30
        // and everything moves by 7.
        const TPoint corner{dragStartBounds_.left, dragStartBounds_.top};
        TPoint snapped{corner.x + d.x, corner.y + d.y};
        SnapToGrid(snapped, keepY, keepX);
        d = {snapped.x - corner.x, snapped.y - corner.y};
    }
    for (TObject* object : UnlockedSelection(selection_)) {
        object->Draw(trackingDC, object->GetRect());
        // A fresh copy for each object, so that whatever Move does to its argument does not reach
        // the next one.
        TPoint step = d;
        object->Move(step);
        object->Draw(trackingDC, object->GetRect());
    }
}

void TLabel::ResizeSelection(TDC& trackingDC, TSize& delta) {
    const TSize d = screenScale_.DeviceToLabelSize(delta.cx, delta.cy);
    const std::vector<TObject*> unlocked = UnlockedSelection(selection_);
    for (TObject* object : unlocked) object->Draw(trackingDC, object->GetRect());
    TPoint applied{d.cx, d.cy};
    for (TObject* object : unlocked) {
        // Each object starts from the full distance, not from what the one before it made of it.
        applied = {d.cx, d.cy};
        const TRect placed = object->GetRect();
        object->Resize(applied);
        // A drag takes no time to put the design back at every step.
        keepSortedAmongShown(*object, placed);
    }
    for (TObject* object : unlocked) object->Draw(trackingDC, object->GetRect());
    // Reports back the distance left by the last object's Resize, turned into screen units, so the
    // caller can follow what was really applied.
    delta = screenScale_.LabelToDeviceSize(applied.x, applied.y);
}

void TLabel::EndResize(TDC& dc) {
    TObject* last = nullptr;
    for (TObject* object : UnlockedSelection(selection_)) {
        if (object->Kind == TObject::KindBarcode && object->NeedsLayout) {
            // A symbol not encoded yet has no size to take: its bars keep theirs.
            const TSize size{object->GetWidth(), object->GetHeight()};
            TBSModule* engine = GetBarcodeModule();
            if (engine && size.cx > 0 && size.cy > 0)
                engine->ResizeBarcode(&printerScale_, &static_cast<TBarcode*>(object)->BarcodeData, &size, 0);
        }
        if (object->Kind == TObject::KindLine) static_cast<TRectangle*>(object)->Flipped = false;
        object->Draw(dc, object->GetRect());
        // Only a place or size the drag changed takes new units: a click changes nothing.
        if (object->GetRect() != object->StartRect) object->SetupUnits();
        object->SelectState = 1;
        // Comes after the units are set, so the layout is worked out for the final size.
        if (object->NeedsLayout) object->UpdateForPrinter();
        last = object;
    }
    if (insertPending_) {
        insertPending_ = false;
        // A drawn box, line or inverse area is recorded as inserted here. A paragraph waits for
        // FinishNewParagraph, as it may still be removed for having no text.
        if (last && last->Kind != TObject::KindParagraph) RecordUndo(TUndoData::Insert, selection_);
    }
    for (TObject* object : UnlockedSelection(selection_)) {
        auto* paragraph = dynamic_cast<TParagraph*>(object);
        if (!paragraph || paragraph->Var || !paragraph->JustInserted) continue;
        paragraph->JustInserted = false;
        // Without a window, or if the editor does not open, the paragraph is finished at once.
        // That may remove it, so the loop ends here and runs over a copy of the selection.
        if (!window_ || !window_->BeginInPlaceEdit(*paragraph)) FinishNewParagraph(*paragraph);
        break;
    }
    CheckObjects();
    EndUndoStep();
}

// The object passed must be a TParagraph, as the cast is not checked. An empty one is removed with
// no insertion recorded, and the reference must not be used afterwards.
void TLabel::FinishNewParagraph(TObject& paragraph) {
    if (static_cast<TParagraph&>(paragraph).Contents.empty()) {
        RemoveObject(&paragraph, true);
        UpdateStatus(true);
        return;
    }
    RecordUndo(TUndoData::Insert, &paragraph);
    CheckObjects();
    EndUndoStep();
}

void TLabel::SnapToGrid(TPoint& point, bool keepY, bool keepX) {
    const TDeskTop& desk = DeskTop();
    // Each axis has its own offset and step, and a kept axis is left as it is. With offset 5 and
    // step 25, 40 lies between 30 and 55 and goes to 30.
    if (!keepX) point.x = SnapAxis(point.x, desk.GridXOffset.GetIntValue(), desk.GridXStep.GetIntValue());
    if (!keepY) point.y = SnapAxis(point.y, desk.GridYOffset.GetIntValue(), desk.GridYStep.GetIntValue());
}

// ---------------------------------------------------------------- turning, aligning

void TLabel::RotateSelection() {
    // Taken once before anything turns, so that all objects turn about the same rectangle and keep
    // their places to each other.
    const TRect bounds = GetSelectionBounds(false);
    if (editor_) editor_->HideCursor();
    BeginUndoStep(1);
    RecordUndo(TUndoData::Change, selection_);
    for (TObject* object : UnlockedSelection(selection_)) object->Rotate(bounds);
    // The object under the in-place editor gets its own turn, about the same bounds as the
    // selection. The cursor is hidden until the editor has worked out its lines again.
    if (editor_ && editor_->GetObject()) editor_->GetObject()->Rotate(bounds);
    CheckObjects();
    EndUndoStep();
    if (editor_) {
        editor_->RefreshLines();
        editor_->ShowCursor();
    }
}

// Flags can be combined. All objects are first aligned to one reference rectangle and then, if
// asked, spread out, so distributing overrides an alignment along the same axis.
void TLabel::AlignSelection(int flags) {
    const std::vector<TObject*> unlocked = UnlockedSelection(selection_);
    if (unlocked.empty()) return;
    const TRect bounds = GetSelectionBounds(false);
    BeginUndoStep(1);
    RecordUndo(TUndoData::Change, selection_);
    TRect r;
    if (flags & AlignToLabel)
        r = TRect(0, 0, Settings.LabelSizeX, Settings.LabelSizeY);
    else if (alignmentReference_ != TRect())
        r = alignmentReference_;
    else {
        // With neither the label nor a set reference to go by, the reference is the box around the
        // whole selection. Locked objects are part of it, so others can be lined up with one that
        // stays put.
        r = selection_[0]->GetRect();
        for (TObject* object : selection_) {
            const TRect& o = object->GetRect();
            r = TRect(std::min(r.left, o.left), std::min(r.top, o.top), std::max(r.right, o.right),
                      std::max(r.bottom, o.bottom));
        }
    }
    for (TObject* object : unlocked) {
        const TRect& o = object->GetRect();
        TPoint d{0, 0};
        // Flags for the same axis replace each other rather than add up: bottom wins over middle
        // and middle over top, and likewise right, centre and left.
        if (flags & AlignTop) d.y = r.top - o.top;
        // Between 0 and 100, an object at 10 with a height of 21 moves by 50 - 10 - 10 = 30 and
        // ends up from 40 to 61; odd heights are rounded by the integer division.
        if (flags & AlignMiddle) d.y = (r.top + r.bottom) / 2 - o.top - o.Height() / 2;
        if (flags & AlignBottom) d.y = r.bottom - o.Height() - o.top;
        if (flags & AlignLeft) d.x = r.left - o.left;
        if (flags & AlignCentre) d.x = (r.left + r.right) / 2 - o.left - o.Width() / 2;
        if (flags & AlignRight) d.x = r.right - o.Width() - o.left;
        // An object already in place keeps the units it has, as SetupUnits is not run for it.
        if (d == TPoint{0, 0}) continue;
        object->BeginTracking();
        object->Move(d);
        object->SetupUnits();
    }
    if (unlocked.size() > 1) {
        // Without the label flag the objects are spread over the bounds they had before aligning,
        // not over the reference rectangle.
        const TRect area = (flags & AlignToLabel) ? TRect(0, 0, Settings.LabelSizeX, Settings.LabelSizeY) : bounds;
        if (flags & DistributeAcross) Distribute(unlocked, area.left, area.right, true);
        if (flags & DistributeDown) Distribute(unlocked, area.top, area.bottom, false);
    }
    CheckObjects();
    EndUndoStep();
}

// ---------------------------------------------------------------- deleting

void TLabel::DeleteSelection() {
    // All objects are checked before the step begins, so one variable that feeds a function stops
    // the whole deletion and nothing is half done.
    for (TObject* object : selection_) {
        for (TVar* var : {object->Var, object->AuxVar}) {
            if (var && !var->GetFunctions().empty()) {
                Questions().Ask(*this, MessageVariableFeedsFunction);
                return;
            }
        }
    }
    BeginUndoStep(1);
    RecordUndo(TUndoData::Delete, selection_);
    // Each round has to take the first object out of the selection, or the loop would not end.
    // Locked objects are only deselected and stay on the label.
    while (!selection_.empty()) {
        TObject* object = selection_[0];
        if (object->LockedPosition)
            SelectObject(object, false);
        else
            dropObjectWithVariables(*object);
    }
    CheckObjects();
    EndUndoStep();
    UpdateStatus(true);
}

// The object goes, and what nothing else refers to any more goes with it.
void TLabel::dropObjectWithVariables(TObject& object) {
    TVar* var = object.Var;
    TVar* aux = object.AuxVar;
    // The object lets go of its variables before the checks for use, so it does not itself count
    // as something that still refers to them.
    object.Var = object.AuxVar = nullptr;
    if (var) --var->UseCount;
    if (var && var->InputType == TVar::FunctionOnly) {
        // The variable goes with its source function, as one of its outputs.
        if (TOperator* source = var->GetSourceFunction())
            RemoveFunctionIfUnused(*source, false);
        else
            RemoveVariableIfUnused(var);
    } else if (var && var->InputType == TVar::FunctionResult) {
        dropUnusedSource(var);
    } else if (var && var->InputType != TVar::DatabaseField) {
        // A database field is left in place here even when no object shows it any more.
        RemoveVariableIfUnused(var);
    }
    // There may be no second variable, so RemoveVariableIfUnused has to accept a null pointer.
    RemoveVariableIfUnused(aux);
    // Comes last, since the object is gone afterwards and the caller's reference with it.
    RemoveObject(&object, true);
}

// A result no object shows any more: an unused EAN/UCC-128 or currency function goes
// with its inputs and outputs, an unused concatenation with its outputs.
void TLabel::dropUnusedSource(TVar* result) {
    for (TOperator* function : functions_) {
        if (!function->HasOutput(result)) continue;
        const int kind = function->OperatorKind;
        if (kind == TOperator::Ean128 || kind == TOperator::Currency)
            RemoveFunctionIfUnused(*function, true);
        else if (kind == TOperator::Concatenation)
            RemoveFunctionIfUnused(*function, false);
        // Only the first function that has this output is looked at. Leaving at once is also
        // needed because a removal changes the list the loop runs over. Other kinds of function
        // stay.
        return;
    }
}

// ---------------------------------------------------------------- label set-up

void TLabel::LabelSetup() {
    const bool first = firstSetup_;
    firstSetup_ = false;
    // The sizes are noted before the dialog, which changes the settings in place, so that the
    // comparison below has something to go by.
    const TSize labelSize{Settings.LabelSizeX, Settings.LabelSizeY};
    const TSize pageSize{Settings.PageSizeX, Settings.PageSizeY};
    const TSize sheetSize = GetSheetSize();
    // Released before the dialog and also when it is then cancelled, so later code cannot count on
    // the device context from before.
    printerDC_.reset();
    const int result = LabelDialogs().SetupLabel(*this, LabelSetupExpertPages, LabelSetupPages, LabelSetupPageCount,
                                                 first, stock_ ? TextStockCaption : 0);
    if (result == TLabelDialogs::IdOk) {
        const bool changed = labelSize != TSize{Settings.LabelSizeX, Settings.LabelSizeY} ||
                             pageSize != TSize{Settings.PageSizeX, Settings.PageSizeY} || sheetSize != GetSheetSize();
        // The label is fitted to the window again only if the label, page or sheet size changed;
        // otherwise the user keeps the current zoom and only the scroller is set up.
        if (changed) {
            ZoomToFit(DeskTop().DefaultZoom);
            SetupScroller(DeskTop().DefaultZoom);
        } else {
            SetupScroller(0);
        }
        if (window_) {
            window_->MarkModified();
            window_->NotifyControlBars(*this);
        }
    }
    // Runs after a cancel as well, unlike the steps above.
    ShowPageInfo();
    CheckObjects();
}
