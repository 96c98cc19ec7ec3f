// Copy, cut, paste and duplicate. A copy carries the selected objects with every
// variable and function they depend on, in one binary stream: the selection's corner,
// then the variables, the functions and the objects (rectangles relative to the
// corner). A paste renames or merges what it carries against the label. Ctrl-drag
// duplication goes the same way through the program's internal buffer.
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPaintDevice>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TBarcode.h"
#include "TGraphics.h"
#include "TLabel.h"
#include "TLabelView.h"
#include "TObject.h"
#include "TParagraph.h"
#include "TText.h"
#include "TUndoData.h"
#include "services/TDeskTop.h"
#include "platform/TPictureDC.h"
#include "platform/svg_picture.h"
#include "services/TVordError.h"
#include "services/clipboard_format.h"
#include "printing/TBSModule.h"
#include "label_modes.h"
#include "platform/TDC.h"
#include "platform/TXOwl.h"
#include "variables/TEan128Operator.h"
#include "variables/TEuroOperator.h"
#include "variables/TSeekOperator.h"
#include "variables/TVar.h"
#include "database/TVordDatabase.h"

namespace {

constexpr int MessageCopyFailed = 1113;
constexpr int MessagePasteFailed = 1118;
constexpr int ErrorLookupMismatch = 1119;
constexpr int ErrorLookupAlias = 1121;
constexpr int ErrorInputTypeClash = 1122;
constexpr int ErrorNoFormat = 1123;
constexpr int MessageNotMerged = 1124;

constexpr size_t FirstBlockSize = 1024;
// In label units, 2540 to the inch, so a paste without a point lands 2 mm to the right of and
// below the copied place.
constexpr int PasteOffset = 200;
constexpr char PictureDescription[] = "VORD Label";
constexpr double InchesPerCentimetre = 0.39370078740157477;

QString LabelMimeType() { return ClipboardFormatMimeType(RegisterClipboardFormat("VORDLabel")); }

// A paste without a point goes a little beyond the copied place; objects copied from a
// larger label are moved back from there as far as they need to lie on this one (from
// its left or top edge when they are larger than it). `pasted` holds the objects'
// rectangles relative to the copied place.
TPoint KeptOnLabel(TPoint at, const TVordListImp<TObject>& pasted, const TLabelSettings& settings) {
    // The first object seeds the far corner below, so an empty list has to leave before it is
    // read.
    if (pasted.empty()) return at;
    TPoint far = pasted[0]->GetRect().Normalized().BottomRight();
    for (const TObject* object : pasted) {
        const TRect r = object->GetRect().Normalized();
        far = TPoint(std::max(far.x, r.right), std::max(far.y, r.bottom));
    }
    // Each axis is handled alone. On a label 10000 wide, objects reaching 2000 from their corner
    // and due at 9500 would end at 11500, so they go to 8000; objects reaching 12000 go to 0. The
    // sum is made in 64 bits, and a place that fits is returned unchanged.
    const auto keep = [](int32_t at, int64_t far, int64_t size) {
        return at + far <= size ? at : int32_t(std::max<int64_t>(0, size - far));
    };
    return TPoint(keep(at.x, far.x, settings.LabelSizeX), keep(at.y, far.y, settings.LabelSizeY));
}

// The pattern must hold exactly one %d; a result longer than 31 characters is cut off.
std::string Numbered(const char* pattern, int n) {
    char text[32];
    std::snprintf(text, sizeof text, pattern, n);
    return text;
}

// The input types whose values come from a function. A copy reaches such variables through the
// function that puts them out, and a paste renames them along with it.
bool ShowsFunctionInput(int inputType) {
    return inputType == TVar::FunctionResult || inputType == TVar::DatabaseField || inputType == TVar::FunctionOnly;
}

// Ids from 1 up that neither the label nor what a paste added so far has; every id
// given is taken, so the search goes on from the last one.
class TFreeIds {
public:
    template <typename List>
    explicit TFreeIds(const List& list) {
        for (const auto* item : list) used_.insert(item->ID);
    }
    // With 1, 2 and 4 in use this gives 3, then 5. The id given is marked as used but next_ stays
    // on it, so the next call steps past it.
    int Take() {
        while (used_.count(next_)) ++next_;
        used_.insert(next_);
        return next_;
    }

private:
    std::set<int> used_;
    int next_ = 1;
};

// Whatever way a paste ends: the functions' references back from names, the pasted
// lists freed, the pasting flag and the pasted-variables list cleared.
class TPasteScope {
public:
    // The label holds a pointer to this scope's own `vars` from here until the destructor clears
    // it, so the scope must outlive all the reading and merging.
    explicit TPasteScope(TLabel& label) : label_(label), vars(&label), functions(&label) {
        label_.SetPasting(true);
        label_.SetPastedVariables(&vars);
    }
    ~TPasteScope() {
        // This runs over the label's functions, which by now include the pasted ones that were
        // merged in. What is left in the three lists was refused, was not reached, or was replaced
        // by an item of the label, and is deleted.
        for (TOperator* function : label_.GetFunctions()) function->RestoreVarRefs();
        for (TOperator* function : functions) delete function;
        for (TVar* var : vars) delete var;
        for (TObject* object : objects) delete object;
        label_.SetPastedVariables(nullptr);
        label_.SetPasting(false);
    }
    // A copy would delete the same pasted items a second time.
    TPasteScope(const TPasteScope&) = delete;
    TPasteScope& operator=(const TPasteScope&) = delete;

private:
    TLabel& label_;

public:
    TVordListImp<TObject> objects;
    TVars vars;
    TOperators functions;
};

// The selected objects shifted by -corner while the copy writes them, their units worked
// out there, and back however it ends, with the units they had: a copy changes nothing.
class TShiftScope {
public:
    // All clones are made before the first object moves, so they hold the original units. An
    // object at 1500 with the corner at 1000 is written at 500.
    TShiftScope(TVordListImp<TObject>& objects, TPoint corner) : objects_(objects.begin(), objects.end()), corner_(corner) {
        for (const TObject* object : objects_) kept_.emplace_back(object->Clone());
        for (TObject* object : objects_) {
            object->Rect = object->Rect.OffsetBy(-corner_.x, -corner_.y);
            object->SetupUnits();
        }
    }
    ~TShiftScope() {
        for (size_t i = 0; i < objects_.size(); ++i) {
            objects_[i]->Rect = objects_[i]->Rect.OffsetBy(corner_.x, corner_.y);
            // The units come from the clone and are not worked out again: an object may have been
            // stored with all units 0, and SetupUnits would leave it with others.
            objects_[i]->KeepUnits(*kept_[i]);
        }
    }
    TShiftScope(const TShiftScope&) = delete;
    TShiftScope& operator=(const TShiftScope&) = delete;

private:
    std::vector<TObject*> objects_;
    std::vector<std::unique_ptr<TObject>> kept_;
    TPoint corner_;
};

// The block's bytes, as the clipboard carries them.
QByteArray BlockBytes(HGLOBAL block) {
    // QByteArray takes a copy of the bytes, so the caller may free the block afterwards.
    const auto* bytes = static_cast<const char*>(GlobalLock(block));
    QByteArray copy(bytes, qsizetype(GlobalSize(block)));
    GlobalUnlock(block);
    return copy;
}

// The caller owns the block. When there is no memory the result is null, and Paste then ends
// without pasting anything.
HGLOBAL BlockOf(const QByteArray& bytes) {
    HGLOBAL block = GlobalAlloc(GHND, size_t(bytes.size()));
    if (!block) return block;
    std::memcpy(GlobalLock(block), bytes.constData(), size_t(bytes.size()));
    GlobalUnlock(block);
    return block;
}

}  // namespace

// ---------------------------------------------------------------- collecting

void TLabel::AddVariableOnce(TVar* var, TVars& vars) {
    // Variables are matched by id, not by pointer, so one shown by several objects is carried
    // once. A null variable is ignored.
    if (var && !FindVarById(vars, var->ID)) vars.Add(var);
}

void TLabel::AddFunctionOnce(TOperator* function, TOperators& functions) {
    if (function && !FindOperatorById(functions, function->ID)) functions.Add(function);
}

// Follows a variable back through the functions it depends on. A plain variable is added as it is;
// one fed by a function brings that function, all its outputs and, by recursion, whatever its
// inputs need. `var` must not be null.
void TLabel::CollectVariable(TVar* var, TVars& vars, TOperators& functions) {
    if (!ShowsFunctionInput(var->InputType)) {
        AddVariableOnce(var, vars);
        return;
    }
    TOperator* source = nullptr;
    for (TOperator* function : functions_)
        if (function->HasOutput(var)) {
            source = function;
            break;
        }
    // A function already collected has brought its outputs and inputs with it. Stopping here also
    // ends the recursion when functions feed one another in a circle.
    if (!source || FindOperatorById(functions, source->ID)) return;
    // All outputs go along, not just the one asked for, because the function refers to each of
    // them. The function itself is added before its inputs are followed, which is what lets the
    // check above stop a circle.
    for (TVar* output : source->Outputs) AddVariableOnce(output, vars);
    AddFunctionOnce(source, functions);
    for (TVar* input : source->Inputs) CollectVariable(input, vars, functions);
}

// ---------------------------------------------------------------- copying

bool TLabel::CanCopy() {
    if (selection_.empty()) return false;
    // An OLE object can be copied alone but not together with others, so the kinds matter only
    // from two objects on.
    if (selection_.size() == 1) return true;
    for (TObject* object : selection_)
        if (object->Kind == TObject::KindOle) return false;
    return true;
}

bool TLabel::CopyToBuffer() {
    // Copy reads this flag and clears it at once; it sends the block to the desktop's buffer
    // instead of the clipboard.
    bufferFlag_ = true;
    return Copy();
}

bool TLabel::Copy() {
    // Cleared before anything can fail, so that a failed copy to the buffer does not redirect the
    // next ordinary one.
    const bool toBuffer = bufferFlag_;
    bufferFlag_ = false;
    copying_ = true;
    HGLOBAL block = GlobalAlloc(GHND, FirstBlockSize);
    bool copied = false;
    try {
        if (!block) throw TXOwl(MessageCopyFailed, "no memory for the copy");
        const TRect bounds = GetSelectionBounds(false);
        {
            // The stream gets the address of `block`, not its value, and its scope ends before the
            // block is handed on below.
            TIO io;
            io.SetOutputBlock(&block);
            io.Open();
            io.Rewind();
            writeCopy(io, TPoint(bounds.left, bounds.top));
            io.Strip();
        }
        if (toBuffer) {
            // The buffer holds one block at a time, so the earlier one is freed first. Ownership
            // then passes to the desktop, and setting `block` to 0 keeps the GlobalFree at the end
            // away from it.
            if (DeskTop().ClipboardData) GlobalFree(DeskTop().ClipboardData);
            DeskTop().ClipboardData = block;
            block = 0;
        } else {
            auto data = std::make_unique<QMimeData>();
            // The clipboard gets its own copy of the bytes, so the block is still freed at the end
            // on this path.
            data->setData(LabelMimeType(), BlockBytes(block));
            putPictures(*data, bounds);
            QClipboard* clipboard = QGuiApplication::clipboard();
            if (!clipboard) throw TXOwl(MessageCopyFailed, "no clipboard");
            // The clipboard takes ownership of the data, hence the release. Until this call a
            // throw frees the data and leaves the clipboard's former contents in place.
            clipboard->setMimeData(data.release());
        }
        copied = true;
    } catch (const TXOwl&) {
        Questions().Ask(*this, MessageCopyFailed);
    }
    if (block) GlobalFree(block);
    copying_ = false;
    return copied;
}

// Writes the corner, the variables, the functions and the objects, in the order readPaste reads
// them. A change to one needs the same change in the other.
void TLabel::writeCopy(TIO& io, const TPoint& origin) {
    TVars vars(this);
    TOperators functions(this);
    for (TObject* object : selection_)
        if (object->Var) CollectVariable(object->Var, vars, functions);
    // From here to the end of the method the selected objects stand relative to the corner;
    // leaving it by return or by throw moves them back.
    TShiftScope shifted(selection_, origin);
    io.Write(Long32(origin.x));
    io.Write(Long32(origin.y));
    try {
        // The first part that fails stops the rest. A false result and a TXOwl both end in the one
        // exception below, so Copy has a single failure to handle.
        if (WriteVariables(vars, io, true) && WriteFunctions(functions, io, true) && WriteObjects(selection_, io, true))
            return;
    } catch (const TXOwl&) {
    }
    throw TXOwl(MessageCopyFailed, "the selection could not be written");
}

// Paints the selection at the printer's resolution with the corner of `bounds` at (0, 0).
void TLabel::paintSelection(TDC& dc, const TRect& bounds) {
    paintAtPrinterScale(dc, bounds, [&] { PaintObjects(dc, bounds); });
}

// Runs `paint` at printer scale with the corner of `bounds` landing on the print offset that was
// in force before. If the corner is at dot 300 the offset drops by 300 for the time of the call.
// Scale and offset are shared by the whole label, so they are put back on a throw too.
void TLabel::paintAtPrinterScale(TDC& dc, const TRect& bounds, const std::function<void()>& paint) {
    const TPoint savedOffset = printOffset_;
    const TPoint corner = printerScale_.LabelToDevicePoint(bounds.left, bounds.top);
    printOffset_ = TPoint(savedOffset.x - corner.x, savedOffset.y - corner.y);
    const bool wasPrinter = IsPrinterScale();
    UsePrinterScale(true);
    try {
        paint();
    } catch (...) {
        UsePrinterScale(wasPrinter);
        printOffset_ = savedOffset;
        throw;
    }
    UsePrinterScale(wasPrinter);
    printOffset_ = savedOffset;
}

// The selection as a bitmap on white.
QImage TLabel::renderSelection(const TRect& bounds) {
    const TSize size = printerScale_.LabelToDeviceSize(bounds.Width(), bounds.Height());
    // A selection without extent gives a null image, which putPictures takes as the sign to add no
    // picture.
    if (size.cx <= 0 || size.cy <= 0) return {};
    QImage image(size.cx, size.cy, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Qt wants dots per metre: 300 dots to the inch give 300 * 100 * 0.3937 = 11811. With it a
    // program that pastes the bitmap can show it at its printed size.
    image.setDotsPerMeterX(int(printerScale_.ResolutionX * 100 * InchesPerCentimetre));
    image.setDotsPerMeterY(int(printerScale_.ResolutionY * 100 * InchesPerCentimetre));
    TDC dc(image);
    paintSelection(dc, bounds);
    return image;
}

// The selection as an SVG drawing of its lines, shapes and texts; empty when it cannot
// be made, or Qt Svg's module is missing.
QByteArray TLabel::selectionSvg(const TRect& bounds) {
    const TSize size = printerScale_.LabelToDeviceSize(bounds.Width(), bounds.Height());
    if (size.cx <= 0 || size.cy <= 0) return {};
    QBuffer svg;
    svg.open(QIODevice::WriteOnly);
    const std::unique_ptr<QPaintDevice> picture =
        platform::MakeSvgPicture(svg, QSize(size.cx, size.cy), printerScale_.ResolutionX, PictureDescription);
    // Without a picture device, or with a context that is not usable, the result is empty and
    // putPictures leaves the drawing out; the bitmap is still offered.
    if (!picture) return {};
    {
        // The context lives in its own block so that it has finished drawing before the buffer's
        // bytes are taken.
        TPictureDC dc(*picture, QSize(size.cx, size.cy), printerScale_.ResolutionX);
        if (!dc.IsOk()) return {};
        paintSelection(dc, bounds);
    }
    return svg.data();
}

// What is offered depends on the selection. A single picture with a format of its own puts only
// itself. Any other single object adds a drawing, its own formats and the bitmap. Several objects,
// or a picture whose GFormat is 0, give the bitmap alone.
void TLabel::putPictures(QMimeData& data, const TRect& bounds) {
    TObject* single = selection_.size() == 1 ? selection_[0] : nullptr;
    if (single && single->Kind == TObject::KindPicture) {
        auto* picture = static_cast<TGraphics*>(single);
        if (picture->GFormat != 0) {
            single->CopyToClipboard(data);
            return;
        }
    }
    const QImage image = renderSelection(bounds);
    if (image.isNull()) return;
    if (single && single->Kind != TObject::KindPicture) {
        const QByteArray svg = selectionSvg(bounds);
        if (!svg.isEmpty()) data.setData("image/svg+xml", svg);
        single->CopyToClipboard(data);
    }
    // Set last, so the rendered bitmap is the image that stays, even if the object put one in
    // itself.
    data.setImageData(image);
}

bool TLabel::Cut() {
    const bool copied = Copy();
    // The selection is deleted only once its copy has been stored; after a failed copy the label
    // keeps its objects.
    if (copied) DeleteSelection();
    UpdateStatus(true);
    return copied;
}

// ---------------------------------------------------------------- pasting

bool TLabel::ClipboardHoldsLabel() {
    // Looks at the system clipboard only; a block waiting in the desktop's buffer does not count.
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasFormat(LabelMimeType());
}

// `labelPoint` is where the selection's corner goes; null means near the place it was copied from.
// The block comes from the desktop's buffer when bufferFlag_ is set, otherwise from the clipboard,
// and readPaste does the rest.
bool TLabel::Paste(const TPoint* labelPoint) {
    const bool fromBuffer = bufferFlag_;
    bufferFlag_ = false;
    HGLOBAL block = 0;
    bool ownBlock = false;
    if (fromBuffer) {
        // The block is taken out of the buffer, so one copy to the buffer serves one paste. A
        // second one finds nothing and returns false.
        block = DeskTop().ClipboardData;
        DeskTop().ClipboardData = 0;
        ownBlock = true;
    } else if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        const QMimeData* data = clipboard->mimeData();
        if (data && data->hasFormat(LabelMimeType())) {
            // The clipboard's data stays its own; the stream works on a separate block, which is
            // freed below.
            block = BlockOf(data->data(LabelMimeType()));
            ownBlock = true;
        }
    }
    bool pasted = false;
    if (block) {
        try {
            // A false result means readPaste has already told the user why; only exceptions lead
            // to the message here.
            pasted = readPaste(block, labelPoint);
        } catch (const TXOwl&) {
            Questions().Ask(*this, MessagePasteFailed);
        } catch (const std::bad_alloc&) {
            Questions().Ask(*this, MessagePasteFailed);
        }
    }
    // Once the functions took their references back from the names the paste kept.
    EndUndoStep();
    // The stream over the block ended with readPaste, so nothing reads it any more.
    if (ownBlock && block) GlobalFree(block);
    UpdateStatus(true);
    return pasted;
}

// Everything is read into the scope's own lists, placed and renamed there, and joins the label
// only in MergePasted. A read error or a refused merge before that point leaves the label's lists
// as they were, and the scope deletes what was read.
bool TLabel::readPaste(HGLOBAL block, const TPoint* labelPoint) {
    TPasteScope pasted(*this);
    TIO io;
    io.SetInputBlock(&block);
    io.Open();
    io.Rewind();
    Long32 x, y;
    // The corner written first by writeCopy; it is used only when no point was given.
    io.Read(x);
    io.Read(y);
    if (!ReadVariables(pasted.vars, io, true) || !ReadFunctions(pasted.functions, io, true) ||
        !ReadObjects(pasted.objects, io, true))
        throw TXOwl(MessageCopyFailed, "the pasted data could not be read");
    io.Close();
    // The objects are stored relative to their corner, so the shift is simply where that corner
    // goes. Copied from (1000, 500) and pasted without a point, it goes to (1200, 700) if the
    // label has room.
    placePasted(pasted.objects, labelPoint
                                    ? *labelPoint
                                    : KeptOnLabel(TPoint(x + PasteOffset, y + PasteOffset), pasted.objects, Settings));
    // Names are kept before the renaming, which updates them along with the variables; the scope's
    // destructor turns them back into references.
    for (TOperator* function : pasted.functions) function->SaveVarRefs();
    if (!RenamePastedItems(pasted.objects, pasted.vars, pasted.functions)) {
        Questions().Ask(*this, MessageNotMerged);
        return false;
    }
    // Undoing the paste selects again what was selected before it, and takes out what it
    // brought beside its objects.
    BeginUndoStep(1);
    MergePasted(pasted.objects, pasted.vars, pasted.functions);
    // The pasted objects show their variables' values here; the objects that were there
    // keep what they show. The list, ordered by size, takes them again at their new sizes.
    const std::vector<TObject*> added(selection_.begin(), selection_.end());
    ShowValuesIn(added);
    for (TObject* object : added) {
        RemoveObject(object, false);
        AddObject(object, true);
    }
    CheckObjects();
    // Recorded after the values, sizes and order are settled, so the undo data describes the
    // objects as they stay on the label.
    RecordUndo(TUndoData::Insert, selection_);
    return true;
}

void TLabel::placePasted(TVordListImp<TObject>& objects, const TPoint& shift) {
    TBSModule* engine = GetBarcodeModule();
    // The cache spans the whole loop and has to be ended on every way out, which is why the
    // exception is caught and passed on. There may be no engine.
    if (engine) engine->StartPrinterCache(&Printer);
    try {
        for (TObject* object : objects) {
            // Objects go to the page being shown, whichever page they were copied from. The order
            // below matters: units follow the new place, contents are renewed next, and the
            // printer layout comes last because it works on both.
            object->nPage = Settings.CurrentPage;
            object->Rect = object->Rect.OffsetBy(shift.x, shift.y);
            object->SetupUnits();
            object->UpdateContents();
            if (auto* text = dynamic_cast<TText*>(object)) text->MatchFontSize(false);
            object->UpdateForPrinter();
        }
    } catch (...) {
        if (engine) engine->EndPrinterCache(&Printer);
        throw;
    }
    if (engine) engine->EndPrinterCache(&Printer);
}

// Decides for each pasted item whether it is new or stands for one the label has. A new item gets
// a free id and a name; id 0 marks a merged one, which MergePasted leaves to be deleted. On a
// clash it puts the message id on the error stack and returns false, and nothing is merged.
bool TLabel::RenamePastedItems(TVordListImp<TObject>& objects, TVars& vars, TOperators& functions) {
    TFreeIds varIds(variables_);
    TFreeIds functionIds(functions_);
    std::vector<TVar*> renamed;
    // Variables an object shows directly. They become new variables even if the label has one of
    // the same name.
    std::set<const TVar*> shown;
    for (const TObject* object : objects) shown.insert(object->Var);
    const auto fail = [](int error) {
        ErrorStack().SetMessageId(error);
        return false;
    };
    // The pasted lookups name their inputs in their filters (":Name"): an input renamed
    // here takes a name without blanks, which a placeholder can hold, and the lookups'
    // placeholders and parameters follow it.
    std::vector<TSeekOperator*> lookups;
    for (TOperator* f : functions)
        if (auto* lookup = dynamic_cast<TSeekOperator*>(f)) lookups.push_back(lookup);
    const auto readers = [&](const TVar* v) {
        std::vector<TSeekOperator*> found;
        for (TSeekOperator* lookup : lookups)
            if (std::find(lookup->Inputs.begin(), lookup->Inputs.end(), v) != lookup->Inputs.end())
                found.push_back(lookup);
        return found;
    };
    const auto nameTaken = [&](const std::string& name, const TVar* self) {
        const auto same = [&](const TVar* v) { return v != self && v->Name == name; };
        return std::any_of(variables_.begin(), variables_.end(), same) || std::any_of(vars.begin(), vars.end(), same);
    };
    // Gives the variable a new id and the name the pattern makes of it, one that no other
    // variable has; answers the old name.
    const auto renameTo = [&](TVar* v, std::string pattern) {
        // With ids 1 to 3 in use, the pattern "V %d" gives id 4 and the name "V 4", or "V4" when a
        // pasted lookup reads the variable. If that name exists, the next round takes id 5, so
        // number and id stay equal.
        std::string old = v->Name;
        const std::vector<TSeekOperator*> filters = readers(v);
        if (!filters.empty()) std::erase(pattern, ' ');
        do {
            v->ID = varIds.Take();
            v->Name = Numbered(pattern.c_str(), v->ID);
        } while (nameTaken(v->Name, v));
        for (TSeekOperator* lookup : filters) lookup->RenameKeptInput(old, v->Name);
        renamed.push_back(v);
        return old;
    };
    const auto renameOutputs = [&](TOperator& f) {
        // Each output gets a new name by its input type and the function's kind. The functions
        // remember outputs by name, so those kept names have to change in the same step or the
        // references could not be restored from them.
        for (TVar* output : f.Outputs) {
            std::string old;
            if (output->InputType == TVar::FunctionOnly) {
                old = renameTo(output, "CP__%d");
            } else if (output->InputType != TVar::FunctionResult) {
                old = renameTo(output, "V %d");
            } else if (f.OperatorKind == TOperator::Currency) {
                old = renameTo(output, "EuroV%d");
                // A currency function keeps its targets by name; the one that pointed at the old
                // name follows the output.
                if (auto* euro = dynamic_cast<TEuroOperator*>(&f))
                    for (TEuroVar& target : euro->Targets)
                        if (target.KeptName == old) target.KeptName = output->Name;
            } else if (f.OperatorKind == TOperator::Concatenation) {
                old = renameTo(output, "ConcV%d");
            } else {
                old = renameTo(output, "EanV %d");
                if (auto* ean = dynamic_cast<TEan128Operator*>(&f)) ean->RenameKeptOutput(old, output->Name);
            }
            if (auto* lookup = dynamic_cast<TSeekOperator*>(&f)) lookup->RenameKeptOutput(old, output->Name);
        }
    };
    for (TOperator* f : functions) {
        // Only a database lookup of the label with the same name leads to a merge. A pasted
        // function of any other name is always taken in as a new one.
        TOperator* g = FindOperatorByName(functions_, f->Name.c_str(), -1);
        if (g && g->OperatorKind == TOperator::DatabaseLookup) {
            if (!SameLookup(*f, *g)) return fail(ErrorLookupMismatch);
            auto* fs = dynamic_cast<TSeekOperator*>(f);
            auto* gs = dynamic_cast<TSeekOperator*>(g);
            if (fs && gs && fs->GetDatabase().Alias != gs->GetDatabase().Alias) return fail(ErrorLookupAlias);
            // The label's lookup and its outputs take over from the pasted ones, which are marked
            // with 0 and keep their names so that they can be found by name later.
            f->ID = 0;
            for (TVar* output : f->Outputs) output->ID = 0;
            continue;
        }
        f->ID = functionIds.Take();
        f->SetName(Numbered(f->OperatorKind == TOperator::Currency        ? "Euro %d"
                            : f->OperatorKind == TOperator::Concatenation ? "Conc %d"
                                                                          : "Ean %d",
                            f->ID));
        renameOutputs(*f);
    }
    for (TVar* v : vars) {
        // Outputs were dealt with together with their functions above; renaming them again would
        // give them a second id.
        if (ShowsFunctionInput(v->InputType) || std::find(renamed.begin(), renamed.end(), v) != renamed.end())
            continue;
        TVar* w = FindVarByName(variables_, v->Name.c_str(), -1);
        // A variable is merged only if the label has its name and no pasted object shows it, as
        // with one that is just a function's input. A pasted text showing "Price" gets a variable
        // of its own, while a function reading "Price" shares the label's.
        if (!w || shown.count(v)) {
            renameTo(v, "V %d");
            continue;
        }
        // Sharing is possible only if the input type and length agree; otherwise the whole paste
        // is refused rather than the variable changed.
        if (w->InputType != v->InputType || w->Length != v->Length) return fail(ErrorInputTypeClash);
        if (!v->GetFormat()) return fail(ErrorNoFormat);
        v->ID = 0;
    }
    for (TObject* object : objects) {
        object->ID = IncLastObjectId();
        // References to merged variables move to the label's variable of the same name now,
        // because the pasted one is deleted when the paste ends.
        for (TVar** var : {&object->Var, &object->AuxVar})
            if (*var && (*var)->ID == 0) *var = FindVarByName(variables_, (*var)->Name.c_str(), -1);
        // The id the object names follows its variable's new one.
        if (object->Var) object->VarID = object->Var->ID;
    }
    return true;
}

// A pasted database lookup merges with the label's of the same name when it reads and
// gives the same variables.
bool TLabel::SameLookup(const TOperator& f, const TOperator& g) {
    // Equal counts are needed because the loop below goes only one way, from the label's names to
    // the pasted ones. The database alias is compared by the caller.
    if (f.OperatorKind != g.OperatorKind || f.Inputs.size() != g.Inputs.size() || f.Outputs.size() != g.Outputs.size())
        return false;
    const auto hasName = [](const std::vector<TVar*>& list, const std::string& name) {
        return std::any_of(list.begin(), list.end(), [&](const TVar* v) { return v->Name == name; });
    };
    for (const std::vector<TVar*>* list : {&g.Inputs, &g.Outputs})
        for (const TVar* v : *list)
            if (!hasName(f.Inputs, v->Name) && !hasName(f.Outputs, v->Name)) return false;
    return true;
}

// Moves the pasted items into the label's lists and empties the pasted lists of whatever the label
// now owns. Variables go before functions, since the functions look up their inputs in the label's
// variables.
void TLabel::MergePasted(TVordListImp<TObject>& objects, TVars& vars, TOperators& functions) {
    selection_.Flush();
    for (TObject* object : objects_) object->Select(false);
    std::set<std::string> names;
    for (const TObject* object : objects_) names.insert(object->Name);
    std::map<uint32_t, int> nextNumber;
    for (TObject* object : objects) {
        object->LockedPosition = false;
        object->SelectState = 1;
        // Each kind counts from 1 on its own. Names given here join `names` at once, so two pasted
        // objects cannot get the same one.
        int& next = nextNumber.try_emplace(object->Kind, 1).first->second;
        object->Name = TObject::ChooseName(
            nullptr, object->Kind, [&](const std::string& name) { return names.count(name) > 0; }, next);
        names.insert(object->Name);
        object->bCustomName = false;
        object->ZOrder = -1;
        // Merged references already point at the label's variable, so this counts the new user on
        // the variable that stays.
        if (object->Var) ++object->Var->UseCount;
        AddObject(object, false);
    }
    // The label owns the objects now; left in this list, they would be deleted by TPasteScope.
    objects.Flush();
    // Merged items (id 0) stay in the pasted lists, which the paste deletes.
    const std::vector<TVar*> pastedVars(vars.begin(), vars.end());
    vars.Clear();
    for (TVar* var : pastedVars) {
        if (var->ID == 0) {
            vars.Add(var);
            continue;
        }
        variables_.Add(var);
        // Functions that merged (id 0) are deleted with the pasted lists.
        const std::vector<TOperator*> readers(var->GetFunctions().begin(), var->GetFunctions().end());
        var->GetFunctions().Clear();
        for (TOperator* reader : readers)
            if (reader->ID != 0) var->GetFunctions().Add(reader);
    }
    const std::vector<TOperator*> pastedFunctions(functions.begin(), functions.end());
    functions.Clear();
    for (TOperator* function : pastedFunctions) {
        if (function->ID == 0) {
            functions.Add(function);
            continue;
        }
        functions_.Add(function);
        std::vector<TVar*> inputs;
        for (TVar* input : function->Inputs) {
            // Found by name, an input that was merged becomes the label's own variable, and that
            // variable learns of its new reader. An input whose name is not found is dropped from
            // the function.
            if (TVar* own = FindVarByName(variables_, input->Name.c_str(), -1)) {
                inputs.push_back(own);
                if (!own->GetFunctions().Contains(function)) own->GetFunctions().Add(function);
            }
        }
        function->Inputs = std::move(inputs);
    }
}

// ---------------------------------------------------------------- duplicating

bool TLabel::Duplicate(const TPoint& screenPoint) {
    // Expects a preceding CopyToBuffer; without a block in the buffer the paste returns false. The
    // screen rectangles include the scroll offset, so it is taken off to get window pixels.
    const TPoint offset = GetScrollOffset();
    // Measured before DeselectAll, after which there is no selection left to measure.
    const TRect before = GetSelectionScreenRect(true).OffsetBy(-offset.x, -offset.y);
    DeselectAll();
    bufferFlag_ = true;
    const TPoint at = ScreenToLabel(screenPoint);
    const bool pasted = Paste(&at);
    if (!window_) return pasted;
    // The old place is repainted to remove the selection's handles, then the new one to show the
    // duplicates. This is done even if the paste failed, as the selection is gone by then.
    window_->InvalidateRect(before);
    window_->InvalidateRect(GetSelectionScreenRect(true).OffsetBy(-offset.x, -offset.y));
    if (pasted) window_->MarkModified();
    return pasted;
}
