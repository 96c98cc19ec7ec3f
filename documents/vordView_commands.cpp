// The label view's command table: the editing, zoom, page and object commands, the
// commands it passes on to the MDI client and the database bar, and their enablers.
// Every command first gives way to the help mode of a menu item.
#include "vordView.h"

#include "TChildLink.h"
#include "TDocument.h"
#include "TViewDialogs.h"
#include "application_link.h"
#include "services/TCommandEnabler.h"
#include "services/messages.h"
#include "printing/TSVisor.h"
#include "label/TGraphics.h"
#include "label/TInPlaceEditor.h"
#include "label/TLabel.h"
#include "label/TObject.h"
#include "label/TUndoData.h"
#include "platform/message_service.h"
#include "variables/TVar.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>

#include <algorithm>
#include <vector>

namespace {

// These numbers are the case labels of Run, Enable and Handles, and as an unscoped enum they
// compare directly with an int id. Some repeat constants in the view's header, such as 103 for
// CmZoomInId and 24325 for CmDeleteId, so a changed number has to change in both places.
enum : int {
    CmZoomIn = 103, CmZoomOut = 104, CmPageView = 105, CmRotate = 107, CmAlign = 108, CmLabelSetup = 113,
    CmZoomDialog = 114, CmZoomLabel = 115, CmZoomPage = 116, CmZoomObjects = 117, CmZoomTool = 120,
    CmZoomBack = 121, CmSnapToGrid = 122, CmShowGrid = 123, CmClientPrinting = 164, CmVariableNames = 165,
    CmVariableValues = 166, CmProperties = 136, CmPasteHere = 137, CmEmbedPictures = 138, CmLockPosition = 141,
    CmBoxAround = 142, CmBarcodeProperties = 158, CmFormInfo = 178, CmBoxAroundEach = 186, CmNextPage = 188,
    CmVariablesRefresh = 402, CmVariablesShow = 403, CmShowVariable = 408, CmDatabaseFirst = 503,
    CmDatabaseSecond = 506, CmSelectAll = 601, CmDeselectAll = 602, CmSelect = 603, CmDeselect = 604,
    CmPasteSpecial = 24311, CmPasteLink = 24312, CmInsertOleObject = 24313, CmOleLinks = 24314, CmUndo = 24321,
    CmCut = 24322, CmCopy = 24323, CmPaste = 24324, CmDelete = 24325, CmRedo = 24329,
};

// Whether the pictures shall stop referring to their files.
constexpr int QuestionEmbedPictures = 6506;

// DispatchCommand and DispatchEnabler test for these before anything else, so they reach the MDI
// client even when the view has no label.
bool IsClientCommand(int id) {
    return id == CmSnapToGrid || id == CmShowGrid || id == CmVariableNames || id == CmVariableValues;
}

// Exactly 503 and 506; the numbers between them are not passed on.
bool IsDatabaseCommand(int id) { return id == CmDatabaseFirst || id == CmDatabaseSecond; }

// The data belongs to the clipboard and may go when its contents change, so callers read it at
// once and keep no pointer.
const QMimeData* ClipboardData() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

// The picture forms data (the clipboard's unless given) offers, metafile first.
std::vector<TViewDialogs::TPasteForm> PictureForms(const QMimeData* data = ClipboardData()) {
    // The default argument is evaluated at each call, so a call without data sees the clipboard as
    // it is then. Paste and Drop take the front form, so the order here decides that a metafile
    // wins when both are offered.
    std::vector<TViewDialogs::TPasteForm> forms;
    if (!data) return forms;
    if (data->hasFormat(TGraphics::MetaFileMimeType)) forms.push_back(TViewDialogs::FormMetaFile);
    if (TGraphics::OffersBitmap(*data)) forms.push_back(TViewDialogs::FormBitmap);
    return forms;
}

}  // namespace

// The command handlers, kept out of the view's header.
class TViewCommands {
public:
    // The label is dereferenced without a test, so whoever makes this object must first check that
    // Label() is not null. It is made afresh for one command or event and holds only references.
    explicit TViewCommands(vordView& view) : View(view), L(*view.Label()) {}

    // The commands the view answers itself (tools included).
    static bool Handles(int id);
    static TCommandTarget* ForwardTarget(int id);

    void Run(int id);
    void Enable(TCommandEnabler& enabler);
    // A picture dropped from another program.
    bool CanDrop(const QMimeData& data) const;
    void Drop(const QMimeData& data, const TPoint& windowPoint);

private:
    // Page view rules out editing first, then the view is asked with neither exception granted, so
    // an object being edited in place also counts against it. Rotate's enabler asks with
    // evenWhileEditing set instead.
    bool Editable() const { return !View.PageView && View.CanEditObjects(false, false); }
    bool HasSelection() const { return !L.GetSelection().empty(); }
    TObject* Popup() const;
    bool CanPaste() const;
    bool HasPicturesWithFiles() const;
    bool PrinterTakes(int mode) const;

    void Changed(const TRect& before);
    void EndBySelection();
    void Cut();
    void Copy();
    void Paste(const TPoint* labelPoint);
    void PasteSpecial();
    bool InsertPicture(int form);
    bool InsertPicture(int form, const TPoint& at, const QMimeData* data);
    void Undo(bool redo);
    void SelectAll();
    void DeselectAll();
    void SelectPopup(bool select);
    void Rotate();
    void Align();
    void LockPosition();
    bool BoxAroundSelection();
    void BoxAroundEach();
    void Properties(unsigned char barcode);
    void ShowVariable();
    void EmbedPictures();
    void NextPage();
    void ZoomDialog();
    void ZoomBack();

    vordView& View;
    TLabel& L;
};

// The remembered pointer is only compared with the label's present objects and not followed, so an
// object that has been removed gives null. Callers must expect null.
TObject* TViewCommands::Popup() const {
    // The object may have gone since its menu was shown.
    TObject* object = View.PopupObject;
    const auto& objects = L.GetObjects();
    return object && std::find(objects.begin(), objects.end(), object) != objects.end() ? object : nullptr;
}

// Accepts the same two sources as Paste: label objects, or at least one picture form.
bool TViewCommands::CanPaste() const { return TLabel::ClipboardHoldsLabel() || !PictureForms().empty(); }

// Pictures another program drops: their data, or a local picture file.
bool TViewCommands::CanDrop(const QMimeData& data) const {
    // A picture file counts even when the data has no picture form; Drop then inserts with
    // AnyFormat.
    return Editable() && (!PictureForms(&data).empty() || !TGraphics::OfferedFile(data).empty());
}

bool TViewCommands::HasPicturesWithFiles() const {
    return std::any_of(L.GetObjects().begin(), L.GetObjects().end(), [](TObject* object) {
        // The cast gives null for objects of other kinds. A picture fed by a variable does not
        // count, even when it has a file name.
        const auto* picture = dynamic_cast<const TGraphics*>(object);
        return picture && !object->Var && !picture->FileName.empty();
    });
}

// The printer's driver records say what it prints: boxes, lines, inverse areas, pictures.
bool TViewCommands::PrinterTakes(int mode) const {
    const TSVisor& visor = L.GetVisor();
    // A zero in the driver's record means the printer cannot print that kind. Modes without a
    // case, such as the text and barcode tools, are taken as printable.
    switch (mode) {
        case vordView::ModeBoxTool: return visor.GetDriverCaps().Words[0] != 0;
        case vordView::ModeLineTool: return visor.GetLineLimits().Words[0] != 0;
        case vordView::ModeInverseTool: return visor.GetInverseLimits().Words[0] != 0;
        case vordView::ModePictureTool:
        case vordView::ModePictureVarTool: return visor.GetGraphicsCaps().Mode != 0;
        default: return true;
    }
}

// After a change of objects: the document is modified, the old and the new selection
// areas are drawn again.
void TViewCommands::Changed(const TRect& before) {
    // `before` must have been measured while the old selection still stood; by now the selection
    // is the new one, which the last line repaints.
    View.MarkDocumentModified();
    // An empty rectangle means that nothing was selected before, so there is no old area to clear.
    if (!before.IsEmpty()) View.InvalidateRect(before);
    View.InvalidateSelection();
}

void TViewCommands::EndBySelection() {
    // The mode comes from what is selected now, so this has to run after the selection has its
    // final state; the cursor is set after the mode.
    View.MouseMode = View.ModeBySelection();
    View.EvSetCursor();
}

void TViewCommands::Copy() { L.Copy(); }

void TViewCommands::Cut() {
    // An embedded object's part cannot travel without an OLE layer: cutting it would lose it.
    if (L.IsOleObjectSelected()) return;
    // Measured before the cut, because afterwards the objects are no longer there to measure.
    const TRect area = View.SelectionArea();
    // A failed copy keeps the selection, and the label is as it was.
    if (!L.Cut()) return;
    View.MarkDocumentModified();
    View.InvalidateRect(area);
    View.MouseMode = vordView::ModePointer;
    // The hit code may still describe a handle or object that has just been cut, so it goes back
    // to 0 with the mode.
    View.HitCode = 0;
    View.EvSetCursor();
}

// Label objects keep their stored places (or come to `labelPoint`); without them a
// picture on the clipboard is inserted where new embedded objects go.
void TViewCommands::Paste(const TPoint* labelPoint) {
    // Has to come before DeselectAll, which would leave nothing to measure for the repaint in
    // Changed.
    const TRect before = View.SelectionArea();
    View.InvalidateSelection();
    L.DeselectAll();
    // Label objects win when the clipboard holds both. Otherwise only the first picture form is
    // tried; PasteSpecial lets the user choose among them.
    if (TLabel::ClipboardHoldsLabel()) {
        L.Paste(labelPoint);
    } else if (const std::vector<TViewDialogs::TPasteForm> forms = PictureForms(); !forms.empty()) {
        if (InsertPicture(forms.front())) View.Invalidate();
    }
    Changed(before);
    EndBySelection();
}

void TViewCommands::PasteSpecial() {
    std::vector<TViewDialogs::TPasteForm> forms = PictureForms();
    // The label form goes to the front of the list offered, ahead of the picture forms.
    if (TLabel::ClipboardHoldsLabel()) forms.insert(forms.begin(), TViewDialogs::FormLabel);
    const std::optional<TViewDialogs::TPasteForm> form = ViewDialogs().ChoosePasteForm(&View, forms);
    // Nothing has been deselected yet, so a cancelled dialog leaves the selection as it was.
    if (!form) return;
    View.InvalidateSelection();
    L.DeselectAll();
    if (*form == TViewDialogs::FormLabel) {
        L.Paste(nullptr);
    } else if (!InsertPicture(*form)) {
        return;
    }
    View.MarkDocumentModified();
    View.Invalidate();
    EndBySelection();
}

// The place of a new embedded object: the window's corner in label units, 5 mm in
// where the label begins further right or lower.
bool TViewCommands::InsertPicture(int form) {
    // The scroll offset is the device point at the window's top left corner, so converting it
    // gives the label position shown there.
    const TPoint offset = L.GetScrollOffset();
    TPoint corner = L.GetScreenScale().DeviceToLabelPoint(offset.x, offset.y);
    constexpr int Inset = 500;
    // Each axis is tested by itself: a corner at (-1200, 300) becomes (500, 300), and one at (800,
    // 300) stays. A negative value means the window begins outside the label.
    if (corner.x < 0) corner.x = Inset;
    if (corner.y < 0) corner.y = Inset;
    // Back to device coordinates, as InsertObject takes its point in those. The null data means
    // that no dropped data is given.
    return InsertPicture(form, L.GetScreenScale().LabelToDevicePoint(corner.x, corner.y), nullptr);
}

// A picture that cannot be read is reported by the label, which then answers 0 too.
bool TViewCommands::InsertPicture(int form, const TPoint& at, const QMimeData* data) {
    // An answer of 0 alone does not prove an insertion, so the objects are counted too: with 7
    // before, success needs an answer of 0 and at least 8 after.
    const size_t before = L.GetObjects().size();
    return L.InsertObject(TObject::KindPicture, at, false, true, form, data) == 0 && L.GetObjects().size() > before;
}

// The picture's corner lands at the drop point; one that cannot be read leaves
// everything as it was.
void TViewCommands::Drop(const QMimeData& data, const TPoint& windowPoint) {
    const std::vector<TViewDialogs::TPasteForm> forms = PictureForms(&data);
    // Taken before the insertion, which may change the selection that Changed has to clear from
    // the screen.
    const TRect before = View.SelectionArea();
    // ToLabel adds the scroll origin to the window point. An empty form list here means that the
    // drop was accepted for its picture file.
    if (!InsertPicture(forms.empty() ? int(TGraphics::AnyFormat) : int(forms.front()), View.ToLabel(windowPoint),
                       &data))
        return;
    Changed(before);
    EndBySelection();
}

void TViewCommands::Undo(bool redo) {
    if (redo)
        L.Redo();
    else
        L.Undo(true);
    // A step back or forward can change which objects exist and which are selected, so the mode is
    // worked out again and the whole view is repainted instead of two selection areas.
    View.MouseMode = View.ModeBySelection();
    View.Invalidate();
}

void TViewCommands::SelectAll() {
    L.SelectAllOnPage();
    View.MouseMode = vordView::ModeSelected;
    // Repainted after selecting, since the area is measured from the selection; DeselectAll has to
    // do it the other way round.
    View.InvalidateSelection();
    L.UpdateStatus(true);
}

void TViewCommands::DeselectAll() {
    // The area must be marked while the objects are still selected; after L.DeselectAll there is
    // nothing left to measure.
    View.InvalidateSelection();
    L.DeselectAll();
    View.MouseMode = vordView::ModePointer;
    L.UpdateStatus(true);
}

void TViewCommands::SelectPopup(bool select) {
    TObject* object = Popup();
    if (!object) return;
    L.SelectObject(object, select);
    View.InvalidateObject(object);
    // The menu's object is used up: a later command finds null in Popup until another object menu
    // is opened.
    View.PopupObject = nullptr;
    View.MouseMode = View.ModeBySelection();
    L.UpdateStatus(true);
}

void TViewCommands::Rotate() {
    // Marked before and after turning, because the turned objects can cover other pixels than they
    // did before.
    View.InvalidateSelection();
    L.RotateSelection();
    View.InvalidateSelection();
    View.PressToolOfMode(vordView::ModePointer);
    View.StickyTool = 0;
    // Rotation is also allowed while text is edited in place, and the view must then go back to
    // the editing mode, not to the selected one.
    View.MouseMode = L.GetInPlaceEditor() ? vordView::ModeEditing : vordView::ModeSelected;
    View.MarkDocumentModified();
}

void TViewCommands::Align() {
    const std::optional<int> flags = ViewDialogs().RunAlignDialog(&View, 0);
    // A cancelled dialog answers nothing, and the label is neither repainted nor marked as
    // modified.
    if (!flags) return;
    View.InvalidateSelection();
    L.AlignSelection(*flags);
    View.InvalidateSelection();
    View.MarkDocumentModified();
}

// Locks every selected object while any is unlocked, else unlocks them all. The lock is
// stored with the label, so the label is changed: Close asks before it is lost.
void TViewCommands::LockPosition() {
    const auto& selection = L.GetSelection();
    // With one unlocked object among three, `lock` is true and all three end up locked. The next
    // call finds none unlocked, so `lock` is false and all three are freed.
    const bool lock = std::any_of(selection.begin(), selection.end(), [](TObject* o) { return !o->LockedPosition; });
    for (TObject* object : selection) object->LockedPosition = lock;
    View.InvalidateSelection();
    View.MarkDocumentModified();
}

bool TViewCommands::BoxAroundSelection() {
    // Measured first, while the selection is still the objects to be boxed; inserting the box may
    // change it.
    const TRect bounds = L.GetSelectionBounds(false);
    View.PressToolOfMode(vordView::ModePointer);
    View.InvalidateSelection();
    const TPoint at = L.GetScreenScale().LabelToDevicePoint(bounds.left, bounds.top);
    // Any answer but 0 means that no box was made, so the document is not marked as modified.
    if (L.InsertObject(TObject::KindBox, at, true, false, 0) != 0) {
        View.MouseMode = vordView::ModePointer;
        return false;
    }
    View.InvalidateSelection();
    View.MouseMode = vordView::ModePointer;
    View.MarkDocumentModified();
    return true;
}

void TViewCommands::BoxAroundEach() {
    // A copy, because the steps below keep changing the label's own selection.
    std::vector<TObject*> listed(L.GetSelection().begin(), L.GetSelection().end());
    std::vector<TObject*> boxes;
    for (TObject* object : listed)
        if (object->Kind == TObject::KindBox) boxes.push_back(object);
    // Boxes get no box of their own. With a box and two texts selected, the old box is deleted and
    // two new ones are made; with only boxes selected, they are just deleted.
    std::erase_if(listed, [](TObject* object) { return object->Kind == TObject::KindBox; });
    bool changed = !boxes.empty();
    // The old boxes go and the new ones come in one step.
    L.RunAsOneStep(TUndoData::Insert, [&] {
        L.DeselectAll();
        if (changed) {
            // View.Delete works on the selection, so exactly the old boxes are selected for it.
            for (TObject* box : boxes) L.SelectObject(box, true);
            View.Delete();
        }
        for (TObject* object : listed) {
            // One object at a time is selected, so that the bounds below are those of this object
            // alone.
            L.DeselectAll();
            L.SelectObject(object, true);
            View.PressToolOfMode(vordView::ModePointer);
            const TRect bounds = L.GetSelectionBounds(false);
            const TPoint at = L.GetScreenScale().LabelToDevicePoint(bounds.left, bounds.top);
            // A failed insertion ends the loop; boxes already made stay, and `changed` still
            // records them.
            if (L.InsertObject(TObject::KindBox, at, true, false, 0) != 0) break;
            changed = true;
            L.DeselectAll();
        }
    });
    View.Invalidate();
    View.MouseMode = vordView::ModePointer;
    if (changed) View.MarkDocumentModified();
}

void TViewCommands::Properties(unsigned char barcode) {
    // Fetched before PopupObject is cleared on the next line, otherwise it would be null.
    TObject* object = Popup();
    View.PopupObject = nullptr;
    // A request for barcode properties needs a barcode as the menu's object. With `barcode` 0 even
    // a null object goes on, since the edit below goes by the menu's point.
    if (barcode && (!object || object->Kind != TObject::KindBarcode)) return;
    L.EditObjectProperties(View.ToLabel(View.PopupPoint), false, barcode);
    // This method does not mark the document itself; it shows the modified state that the document
    // reports after the edit.
    View.ViewData.ShowModified(View.GetDocument().IsDirty());
}

void TViewCommands::ShowVariable() {
    TObject* object = Popup();
    View.PopupObject = nullptr;
    TApplicationLink* app = GetApplicationLink();
    if (!object || !object->Var || !app) return;
    TCommandTarget* window = app->OpenVariablesWindow();
    if (!window) return;
    // Selected only once the variables window is there, so a failure to open it leaves the
    // selection alone.
    L.SelectObject(object, true);
    View.InvalidateObject(object);
    // The enabler's answer is not read here; it is sent so that the window handles the refresh id
    // before the show command.
    TCommandEnabler refresh(CmVariablesRefresh);
    window->DispatchEnabler(refresh);
    window->DispatchCommand(CmVariablesShow);
}

void TViewCommands::EmbedPictures() {
    // Any answer but Yes keeps the file names.
    if (ShowMessageById(&View, QuestionEmbedPictures, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
        platform::IDYES)
        return;
    L.ClearPictureFileNames();
    View.MarkDocumentModified();
}

void TViewCommands::NextPage() {
    L.DeselectAll();
    // Pages count from 1 and wrap: of 3 pages, page 2 gives 2 % 3 + 1 = 3 and page 3 gives 3 % 3 +
    // 1 = 1. The max keeps a page count of 0 from dividing by zero.
    L.Settings.CurrentPage = L.Settings.CurrentPage % std::max(1, L.Settings.nPages) + 1;
    View.Invalidate();
    L.ShowPageInfo();
}

void TViewCommands::ZoomDialog() {
    // The last argument tells the dialog whether there are objects to zoom to, the same condition
    // that enables the command for it.
    const TViewDialogs::TZoomAnswer answer =
        ViewDialogs().RunZoomDialog(&View, L.GetZoom(), !L.GetObjects().empty());
    switch (answer.Result) {
        case TViewDialogs::ZoomOk: L.SetZoom(answer.Percent); break;
        case TViewDialogs::Zoom100: L.SetZoom(100); break;
        case TViewDialogs::ZoomLabel: View.ZoomToLabel(); break;
        case TViewDialogs::ZoomPage: View.ZoomToPage(); break;
        case TViewDialogs::ZoomObjects: View.ZoomToObjects(); break;
        // A cancelled dialog changes no zoom, so the rulers keep their tracking marks.
        default: return;
    }
    View.ClearRulerTracking();
}

void TViewCommands::ZoomBack() {
    // Goes back to the zoom stored last; with none stored it zooms out instead.
    if (L.CanPopZoom())
        L.PopZoom();
    else
        L.ZoomOut(false);
    View.ClearRulerTracking();
    View.PressToolOfMode(vordView::ModePointer);
    View.StickyTool = 0;
    // An open in-place editor survives the zoom, so its mode has to be restored; otherwise the
    // selection decides.
    View.MouseMode = L.GetInPlaceEditor() ? vordView::ModeEditing : View.ModeBySelection();
}

void TViewCommands::Run(int id) {
    switch (id) {
        case CmZoomIn:
            L.ZoomIn(false);
            View.ClearRulerTracking();
            break;
        case CmZoomOut:
            L.ZoomOut(false);
            View.ClearRulerTracking();
            break;
        case CmPageView: View.TogglePageView(); break;
        case CmRotate: Rotate(); break;
        case CmAlign: Align(); break;
        case CmLabelSetup: L.LabelSetup(); break;
        case CmZoomDialog: ZoomDialog(); break;
        case CmZoomLabel: View.ZoomToLabel(); break;
        case CmZoomPage: View.ZoomToPage(); break;
        case CmZoomObjects: View.ZoomToObjects(); break;
        case CmZoomBack: ZoomBack(); break;
        case CmProperties: Properties(0); break;
        case CmBarcodeProperties: Properties(1); break;
        case CmPasteHere: {
            // The menu's point is in window pixels: the scroll origin makes it a device point, and
            // the screen scale then turns that into the label units Paste expects.
            const TPoint device = View.ToLabel(View.PopupPoint);
            const TPoint at = L.GetScreenScale().DeviceToLabelPoint(device.x, device.y);
            Paste(&at);
            break;
        }
        case CmEmbedPictures: EmbedPictures(); break;
        case CmLockPosition: LockPosition(); break;
        case CmBoxAround:
            // The enabler allows both box commands without a selection, so the test is made here.
            if (HasSelection()) BoxAroundSelection();
            break;
        case CmBoxAroundEach:
            if (HasSelection()) BoxAroundEach();
            break;
        case CmNextPage: NextPage(); break;
        case CmShowVariable: ShowVariable(); break;
        case CmSelectAll: SelectAll(); break;
        case CmDeselectAll: DeselectAll(); break;
        case CmSelect: SelectPopup(true); break;
        case CmDeselect: SelectPopup(false); break;
        case CmPasteSpecial: PasteSpecial(); break;
        case CmUndo: Undo(false); break;
        case CmRedo: Undo(true); break;
        case CmCut: Cut(); break;
        case CmCopy: Copy(); break;
        case CmPaste: Paste(nullptr); break;
        case CmDelete:
            // The Delete key goes to the window that has the focus when it is not the view.
            if (QWidget* focus = QApplication::focusWidget();
                focus && focus != &View && !L.GetInPlaceEditor() && !View.isAncestorOf(focus)) {
                // sendEvent delivers at once, so an event on the stack is enough. The key is
                // passed on only when no in-place editor is open and the focus is outside the view
                // and its children; otherwise View.Delete acts.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
                QApplication::sendEvent(focus, &press);
                break;
            }
            View.Delete();
            break;
        // Tool commands do not come here: DispatchCommand gives them to ChooseTool.
        default: break;
    }
}

void TViewCommands::Enable(TCommandEnabler& enabler) {
    const int id = enabler.GetId();
    const bool editable = Editable();
    const int mode = View.MouseMode;
    // Null when no object menu is pending or its object is gone; the cases below test it before
    // using it.
    TObject* popup = Popup();
    switch (id) {
        case CmZoomIn:
        case CmZoomOut:
        case CmLabelSetup:
        case CmZoomDialog:
        case CmZoomLabel:
        case CmZoomPage:
        case CmBoxAround:
        case CmBoxAroundEach:
        case CmSelect:
        case CmDeselect: enabler.Enable(true); break;
        case CmZoomObjects: enabler.Enable(!L.GetObjects().empty()); break;
        case CmPageView:
            enabler.SetCheck(View.PageView ? TCommandEnabler::Checked : TCommandEnabler::Unchecked);
            // Allowed in the pointer, band, selected, moving and add-band modes. `editable` is
            // false in page view, so PageView is tested as well; without that the user could not
            // switch back.
            enabler.Enable((mode == 1 || mode == 2 || mode == 3 || mode == 4 || mode == 8) &&
                           (View.PageView || editable));
            break;
        case CmRotate:
            // Editable() is not used because it refuses while text is edited in place, when
            // rotation is still allowed.
            enabler.Enable(HasSelection() && !View.PageView && View.CanEditObjects(true, false));
            break;
        case CmAlign:
        case CmDeselectAll: enabler.Enable(HasSelection() && editable); break;
        case CmZoomBack: enabler.Enable(!View.PageView && mode != vordView::ModePrompting); break;
        case CmProperties: enabler.Enable(popup && popup->IsSelected() && editable); break;
        case CmBarcodeProperties:
            enabler.Enable(popup && popup->IsSelected() && popup->Kind == TObject::KindBarcode && editable);
            break;
        case CmShowVariable:
            // A variable of the FunctionOnly input type is not offered, nor is an object without a
            // variable.
            enabler.Enable(popup && popup->IsSelected() && popup->Var &&
                           popup->Var->InputType != TVar::FunctionOnly && editable);
            break;
        case CmEmbedPictures: enabler.Enable(editable && HasPicturesWithFiles()); break;
        case CmLockPosition: {
            const auto& selection = L.GetSelection();
            // all_of is true for an empty range, so without the first test the item would be
            // checked with nothing selected. A mixed selection shows unchecked, in line with
            // LockPosition, which would then lock.
            const bool allLocked = !selection.empty() && std::all_of(selection.begin(), selection.end(),
                                                                     [](TObject* o) { return o->LockedPosition; });
            enabler.SetCheck(allLocked ? TCommandEnabler::Checked : TCommandEnabler::Unchecked);
            enabler.Enable(HasSelection() && editable);
            break;
        }
        case CmFormInfo: enabler.Enable(!L.Settings.FormName.empty()); break;
        case CmNextPage: enabler.Enable(L.Settings.nPages > 1); break;
        case CmSelectAll: enabler.Enable(!L.GetObjects().empty() && editable); break;
        // Without an OLE layer there is nothing to link or embed.
        case CmPasteLink:
        case CmInsertOleObject:
        case CmOleLinks: enabler.Enable(false); break;
        case CmPasteSpecial: enabler.Enable(editable && CanPaste()); break;
        // With 5 steps of which 2 are undone, undo and redo are both possible; with all 5 undone
        // only redo is left.
        case CmUndo: enabler.Enable(L.GetUndoneCount() < L.GetUndoCount() && editable); break;
        case CmRedo: enabler.Enable(L.GetUndoneCount() > 0 && editable); break;
        // A single embedded object cannot travel without its OLE part: it copies as its
        // picture, and is not cut.
        case CmCut: enabler.Enable(editable && L.CanCopy() && !L.IsOleObjectSelected()); break;
        case CmCopy: enabler.Enable(editable && L.CanCopy()); break;
        case CmPaste:
        case CmPasteHere: enabler.Enable(editable && CanPaste()); break;
        // An open in-place editor keeps delete enabled, although `editable` is false during an
        // edit.
        case CmDelete: enabler.Enable((HasSelection() && editable) || L.GetInPlaceEditor()); break;
        case CmZoomTool: enabler.Enable(!View.PageView && mode != vordView::ModePrompting); break;
        // What is left are the tool commands that Handles lets through; the tool's mode decides
        // what the printer must be able to do.
        default: enabler.Enable(editable && PrinterTakes(vordView::ToolMode(id))); break;
    }
}

// An id missing here reaches neither Run nor Enable, so a new command has to be added to this list
// as well as to those two.
bool TViewCommands::Handles(int id) {
    switch (id) {
        case CmZoomIn: case CmZoomOut: case CmPageView: case CmRotate: case CmAlign: case CmLabelSetup:
        case CmZoomDialog: case CmZoomLabel: case CmZoomPage: case CmZoomObjects: case CmZoomBack:
        case CmProperties: case CmPasteHere: case CmEmbedPictures: case CmLockPosition: case CmBoxAround:
        case CmBarcodeProperties: case CmFormInfo: case CmBoxAroundEach: case CmNextPage: case CmShowVariable:
        case CmSelectAll: case CmDeselectAll: case CmSelect: case CmDeselect: case CmPasteSpecial:
        case CmPasteLink: case CmInsertOleObject: case CmOleLinks: case CmUndo: case CmCut: case CmCopy:
        case CmPaste: case CmDelete: case CmRedo: return true;
        default: return vordView::IsToolCommand(id);
    }
}

// The window a passed-on command goes to; null when the command is the view's own or
// the window is absent.
TCommandTarget* TViewCommands::ForwardTarget(int id) {
    TApplicationLink* app = GetApplicationLink();
    // Without an application link nothing can be passed on, and both dispatchers answer false.
    if (!app) return nullptr;
    if (IsClientCommand(id) || id == CmClientPrinting) return app->GetMdiClient();
    if (IsDatabaseCommand(id)) return app->GetDatabaseBar();
    return nullptr;
}

bool vordView::DispatchCommand(int id) {
    if (IsClientCommand(id) || IsDatabaseCommand(id)) {
        TCommandTarget* target = TViewCommands::ForwardTarget(id);
        // False when the window is absent, so the caller knows that the command was not taken.
        return target && target->DispatchCommand(id);
    }
    if (!TViewCommands::Handles(id)) return false;
    // In help mode the command is used up here, before it can change anything in the label.
    if (ShowCommandHelp(id)) return true;
    // The command is the view's own, so it counts as answered although there is no label to act
    // on. TViewCommands must not be made in this state.
    if (!Label()) return true;
    if (IsToolCommand(id))
        ChooseTool(id, QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
    else
        TViewCommands(*this).Run(id);
    // Comes last, since either branch may have changed the selection and left handles standing on
    // the screen.
    EraseStaleHandles();
    return true;
}

bool vordView::DispatchEnabler(TCommandEnabler& enabler) {
    const int id = enabler.GetId();
    if (IsClientCommand(id) || id == CmClientPrinting || IsDatabaseCommand(id)) {
        TCommandTarget* target = TViewCommands::ForwardTarget(id);
        return target && target->DispatchEnabler(enabler);
    }
    if (!TViewCommands::Handles(id)) return false;
    if (!Label()) {
        // Disabled and answered: returning false would say that the command is not the view's.
        enabler.Enable(false);
        return true;
    }
    TViewCommands(*this).Enable(enabler);
    return true;
}

void vordView::dragEnterEvent(QDragEnterEvent* event) {
    // When the event is not accepted, Qt treats the view as no target for this drag.
    if (Label() && TViewCommands(*this).CanDrop(*event->mimeData())) event->acceptProposedAction();
}

void vordView::dragMoveEvent(QDragMoveEvent* event) {
    // Asked again at each move, because whether the label can be edited may change while the drag
    // goes on.
    if (Label() && TViewCommands(*this).CanDrop(*event->mimeData())) event->acceptProposedAction();
}

void vordView::dropEvent(QDropEvent* event) {
    // The state may have changed since the last move, so the data and the label are checked once
    // more before anything is inserted.
    if (!Label() || !TViewCommands(*this).CanDrop(*event->mimeData())) return;
    event->acceptProposedAction();
    // Qt gives the position in fractions of a pixel; it is rounded to the whole window pixels that
    // Drop takes.
    const QPoint at = event->position().toPoint();
    TViewCommands(*this).Drop(*event->mimeData(), TPoint(at.x(), at.y()));
}
