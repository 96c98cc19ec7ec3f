#pragma once
// One label in memory: its objects with their ids and drawing order, selection and hit
// testing, the page settings, the printer object, the two device scales, the undo
// ring, the zoom history and view geometry, the status texts and the RFID record.
//
// Coordinates: object rectangles are in label units (1/100 mm). "Screen" points are
// dots of the screen scale measured from the label's origin; the view turns them into
// window pixels by subtracting GetScrollOffset.
#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QImage>

#include "TLabelQuestions.h"
#include "TLabelSettings.h"
#include "TRFIDData.h"
#include "TVordListImp.h"
#include "TZoomState.h"
#include "controls/TDeviceScale.h"
#include "controls/TIO.h"
#include "printing/TSVisor.h"
#include "printing/TVordPrinter.h"
#include "platform/TPrintDC.h"
#include "platform/geometry.h"
#include "variables/TLabelContext.h"
#include "variables/TOperator.h"
#include "variables/TVars.h"
#include "variables/modes.h"

class QMimeData;
class QWidget;
class TGraphics;
class TText;
class TFormat;
class TInPlaceEditor;
class TLabelView;
class TObject;
class TOcPart;
class TOcPartList;
class TOleObject;
class TProductionInfo;
class TSeekOperator;
struct TPrintKindEntry;
class TUndoData;
struct TUndoState;
class TDib;
class TVordDatabase;

class TLabel : public TLabelContext, public TSVisor::TOwner {
    // Takes the label's own lists and its edited object as they are.
    friend struct TUndoState;

public:
    static constexpr int32_t CurrentVersion = 29;
    static constexpr int UndoSlots = 20;
    static constexpr size_t MaxZoomStates = 20;
    static constexpr int MinZoom = 3, MaxZoom = 3000;

    explicit TLabel(bool stock);
    ~TLabel() override;
    TLabel(const TLabel&) = delete;
    TLabel& operator=(const TLabel&) = delete;

    // Turns the label into a stock's label: the stock flag set, the objects deleted.
    void MakeStock();

    // Accessors.
    TVordListImp<TObject>& GetObjects() { return objects_; }
    TVordListImp<TObject>& GetSelection() { return selection_; }
    const std::vector<TObject*>& GetZOrder() const { return zOrder_; }
    std::vector<TFormat*>& GetFormats() override { return formats_; }
    // The pasted variables while a paste reads its data, else the label's own.
    TVars& GetVariables() override { return pasting_ && pastedVariables_ ? *pastedVariables_ : variables_; }
    TOperators& GetFunctions() override { return functions_; }
    void SetPastedVariables(TVars* variables) { pastedVariables_ = variables; }
    // The variable with that id among GetVariables, or null.
    TVar* FindVariable(int32_t id);
    // The format with that id among the label's formats, or null.
    TFormat* FindFormat(int32_t id) const;
    TLabelView* GetWindow() const { return window_; }
    void SetWindow(TLabelView* window) { window_ = window; }
    // Parent of the label's messages: the view's widget, or null.
    QWidget* GetParentWidget() const override;
    // Who answers the messages and questions of reading and printer binding; the
    // message service when the owner set none.
    void SetQuestions(TLabelQuestions* questions) { questions_ = questions; }
    TLabelQuestions& Questions() const { return questions_ ? *questions_ : TLabelQuestions::Default(); }
    int GetVersion() const override { return Version; }
    void SetVersion(int32_t version) { Version = version; }
    int32_t GetUnit() const { return CurrentUnit; }
    bool IsStock() const { return stock_; }
    bool IsDiscarded() const { return discarded_; }
    void SetDiscarded() { discarded_ = true; }
    void SetProduction(TProductionInfo* production) { production_ = production; }
    TProductionInfo* GetProduction() const override { return production_; }
    void SetTextFormat(bool textForm) { textForm_ = textForm; }
    // The profile text form is in use: the text-form flag, unless a copy or paste runs.
    bool IsProfileFormat() const { return textForm_ && !copying_ && !pasting_; }
    void SetCopying(bool copying) { copying_ = copying; }
    bool IsCopying() const { return copying_; }
    void SetPasting(bool pasting) { pasting_ = pasting; }
    void SetViewFitted(bool fitted) { ViewFitted = fitted; }
    TPoint GetPrintOffset() const { return printOffset_; }
    void SetPrintOffset(TPoint offset) { printOffset_ = offset; }
    int32_t IncLastObjectId() { return ++lastObjectId_; }
    int32_t DecLastObjectId() { return --lastObjectId_; }
    int32_t GetLastObjectId() const { return lastObjectId_; }
    TIO& GetBodyStream() { return bodyStream_; }
    // The file of the label's document (its folder is searched for pictures); empty without one.
    const std::string& GetDocumentPath() const override { return documentPath_; }
    void SetDocumentPath(std::string path) { documentPath_ = std::move(path); }
    bool IsFirstSetup() const { return firstSetup_; }
    void SetFirstSetup(bool firstSetup) { firstSetup_ = firstSetup; }
    TVordPrinter& GetPrinter() { return Printer; }
    TDC* GetPrinterDC() override { return printerDC_.get(); }
    void SetPrinterDC(std::unique_ptr<TPrintDC> dc);
    TInPlaceEditor* GetInPlaceEditor() const { return editor_.get(); }
    void SetInPlaceEditor(std::unique_ptr<TInPlaceEditor> editor);
    bool IsEvaluating() const override { return evaluating_; }
    void SetEvaluating(bool evaluating) override { evaluating_ = evaluating; }
    bool PrinterHasClock() const override;
    std::vector<std::string> GetPrinterClockFormats(int pictureType) const override;
    bool IsVarShownByObject(int varId) const override;
    // The RFID blocks bound to it lose their variable.
    void VariableDeleted(const TVar& var) override;
    // The variable is one of the label's own (not one an undo step holds out of it).
    bool HasVariable(const TVar* var) const;
    void ShowVarInObjects(const TVar& var, const std::string& text) override;
    std::optional<std::string> NameOfObjectShowing(int varId) const override;
    TVar* VarOfObjectNamed(const std::string& name) const override;
    // The driver's formats become the label's own (through the label operations).
    void UpdateFormats(const std::vector<TBarcodeInputFormat>& formats) override;
    TSVisor& GetVisor() { return Visor; }
    int32_t GetPreviewState() const { return previewState_; }
    // The label last applied the data preview switched on.
    bool IsInDataPreview() const { return previewState_ == DataPreviewViewMode; }
    void SetPreviewState(int32_t state) { previewState_ = state; }

    // Device scales: the screen's, the printer's and the one in use.
    TDeviceScale& GetScreenScale() { return screenScale_; }
    TDeviceScale& GetPrinterScale() { return printerScale_; }
    TDeviceScale& GetCurrentScale() { return *currentScale_; }
    // Drawing goes on at printer resolution (the current scale is the printer's).
    bool IsPrinterScale() const { return currentScale_ == &printerScale_; }
    void UsePrinterScale(bool printer) { currentScale_ = printer ? &printerScale_ : &screenScale_; }

    // Objects. AddObject puts an object into the list, the selection when it is selected,
    // and the drawing order (at its ZOrder, or with `atZOrder` before the first object
    // whose ZOrder is not smaller). RemoveObject takes it out, keeping its index in
    // ZOrder, and with `destroy` deletes it and renumbers.
    void AddObject(TObject* object, bool atZOrder);
    void RemoveObject(TObject* object, bool destroy);
    // An object whose size changed in the list (its dialog, the in-place editor, the text
    // bar) from `placed`, the rectangle it had in its place, takes its sorted place again,
    // among the areas of the design also while values show; one of the same area, or still
    // in order, stays where it is, so that an edit that changed nothing changes no order.
    void KeepSorted(TObject& object, const TRect& placed);
    void RenumberZOrder();
    TObject* FindObject(int32_t id) const;
    TObject* ObjectAt(const TPoint& screenPoint);
    TObject* OleObjectAt(const TPoint& screenPoint);
    TRect GetSelectionBounds(bool skipLocked);
    TRect GetObjectsBounds(bool picturesOnly);
    TRect GetSelectionScreenRect(bool inflate);
    // With `intersect`: the rectangles meet; without: `a` contains `b`.
    static bool TestRect(const TRect& a, const TRect& b, bool intersect);
    bool CanSaveAsText() const;
    // Gives every object its status against the label area and the printer (repainting
    // those that change), lets the own-driver interface plan its counters again, and takes
    // the design's overlaps anew (KeepDesignedOverlaps) once the label was laid out for its
    // printer, unless a print run holds it.
    void CheckObjects();
    // Keeps where each object lies once the label is laid out for its printer, as designed
    // and as a save writes it: the area a symbol shares there with another object is the
    // one it may cover at a print.
    void KeepDesignedOverlaps();
    bool AreDesignedOverlapsKept() const { return designedOverlapsKept_; }
    // An object on the same page that `object`, printing beyond its designed extent as kept,
    // meets where both print now beyond the area the two share as kept, where one of the
    // two is a symbol (with its quiet zone); a box whose inside holds the symbol is its
    // frame, and an object around the symbol's design holds it wherever it lies within.
    // Null when none.
    const TObject* FindOverlapped(TObject& object);
    // Where the object was designed, as kept once the label was laid out for its printer.
    TRect GetDesignedExtent(TObject& object) const;
    // The object, where it prints now, reaches out of the label.
    bool LeavesLabel(TObject& object) const;
    // The ink of the object drawn alone at the printer's scale; empty when it draws none.
    TRect InkOf(TObject& object);
    // The own-driver interface marks the counters the printer steps itself (TVar's
    // printer stepping); false, with none marked, when the printer cannot hold them all.
    bool PlanPrinterPrompts();

    // Editing (TLabel_edit.cpp). Points are screen dots from the label's origin.
    // InsertObject's `flag` is read by kind: a box around the selection (placed on the
    // selection's bounds, whatever the point), or a text,
    // barcode or paragraph on a variable. 0, or -1 after its message was shown. A picture
    // from the clipboard takes `data` in its place when given (a drop): its picture, or
    // the local picture file it names.
    int InsertObject(int kind, const TPoint& screenPoint, bool flag, bool fromClipboard, int clipboardFormat,
                     const QMimeData* data = nullptr);
    // Edits the object under the point (every selected one with `allSelected`); a point
    // on no object runs the label set-up.
    void EditObjectProperties(const TPoint& screenPoint, bool allSelected, unsigned char barcodeOption);
    // A drag: BeginMove or BeginResize at the press ((-1,-1) and (-2,-2) resize every
    // unlocked selected object at its right or bottom edge), CanMoveSelection and
    // MoveSelection or ResizeSelection per step (the objects drawn on the tracking DC
    // before and after), EndResize at the release.
    void BeginMove();
    void BeginResize(const TPoint& screenPoint);
    bool CanMoveSelection(const TPoint& delta);
    void MoveSelection(TDC& trackingDC, const TPoint& delta, bool keepY, bool keepX);
    // The applied delta comes back in `delta`.
    void ResizeSelection(TDC& trackingDC, TSize& delta);
    void EndResize(TDC& dc);
    // The in-place editor of a newly drawn paragraph has ended: left empty the
    // paragraph goes, else its insertion is one undo step.
    void FinishNewParagraph(TObject& paragraph);
    // Moves a point in label units to the nearer grid line on each axis not kept.
    void SnapToGrid(TPoint& point, bool keepY, bool keepX);
    void RotateSelection();
    // Flags: 1 top, 2 middle, 4 bottom, 0x10 left, 0x20 centre, 0x40 right, 0x80
    // distribute across, 0x08 distribute down, 0x1000 to the label.
    void AlignSelection(int flags);
    // Refused (message 1294) while an object's variable feeds a function.
    void DeleteSelection();
    void LabelSetup();

    // Clipboard and duplication (TLabel_clipboard.cpp). With the buffer flag set, a copy
    // goes to the program's internal buffer and a paste takes it from there.
    // True when the copy was made; a failure has been shown (message 1113).
    bool Copy();
    // Deletes the selection only once it was copied; true when it did.
    bool Cut();
    bool CanCopy();
    // True when the objects were added; a failure has been shown.
    bool Paste(const TPoint* labelPoint);
    // The system clipboard holds objects of a label ("VORDLabel").
    static bool ClipboardHoldsLabel();
    bool CopyToBuffer();
    // True when the buffer's objects were added at the point.
    bool Duplicate(const TPoint& screenPoint);
    bool RenamePastedItems(TVordListImp<TObject>& objects, TVars& vars, TOperators& functions);
    void MergePasted(TVordListImp<TObject>& objects, TVars& vars, TOperators& functions);
    // Adds what a copy of an object showing `var` must carry: the variable, or the
    // function that makes it with its outputs and, in turn, its inputs.
    void CollectVariable(TVar* var, TVars& vars, TOperators& functions);
    static void AddVariableOnce(TVar* var, TVars& vars);
    static void AddFunctionOnce(TOperator* function, TOperators& functions);
    bool IsBufferFlagSet() const { return bufferFlag_; }

    // Embedded objects and the document's parts, bound by name.
    TOleObject* InsertOleObject(TOcPart* part);
    // Mode 0 rebinds after loading (objects without a part are dropped), 1 adds objects
    // for new parts (an undo step), 2 drops objects whose parts are gone.
    void SyncOleParts(TOcPartList& parts, int mode);
    TOleObject* FindOleObject(const TOcPart* part) const;
    TOcPart* GetSelectedOlePart() const;
    bool IsOleObjectSelected() const;
    // An embedded object of the label shows the part of that name, or one an undo step may
    // bring back: the document keeps the part in its file.
    bool HoldsPart(const std::string& name) const;

    // Asks the view to repaint an area of the label, grown by 6 pixels each side.
    void RepaintObjectArea(const TRect& labelRect);

    // Selection.
    void DeselectAll();
    void SelectObject(TObject* object, bool select);
    int SelectInRect(const TRect& screenRect, bool add);
    int SelectAllOnPage();
    void SelectNextObject(bool previous);
    void SetAnchorPointAt(const TPoint& screenPoint);
    TRect GetAlignmentReference() const { return alignmentReference_; }

    // Undo ring. An operation calls BeginUndoStep (1) before it changes anything, which
    // keeps the label as it is, and RecordUndo once it knows its step; the step ends with
    // EndUndoStep, or at the next step, Undo or Redo, and keeps then what the operation
    // made, removed or changed. Only a step that changed something enters the ring.
    // RecordUndo's objects matter only to an insert recorded without BeginUndoStep: they
    // are new. While an object's dialog runs, a step begun inside it is part of the
    // dialog's step.
    bool BeginUndoStep(unsigned kind);
    bool RecordUndo(int kind, const TVordListImp<TObject>& objects);
    bool RecordUndo(int kind, TObject* object);
    void EndUndoStep();
    // Runs an operation made of several edits, each of which would be a step of its own,
    // as one step of `kind`: one Undo takes them all back.
    void RunAsOneStep(int kind, const std::function<void()>& operation);
    // Ends the recorded step by taking back what it changed (Esc in the in-place
    // editor); the ring stays as it was.
    void CancelUndoStep();
    bool Undo(bool advance);
    bool Redo();
    // A variable or function that an operation took out of the label: the step of the
    // operation keeps it, so that nothing that still holds it finds it freed; without a
    // step it is deleted.
    void KeepForUndo(TVar* var);
    void KeepForUndo(TOperator* function);
    // The objects that show the variable leave the label (the database wizard's Finish on
    // a field no longer read), and the variable with them unless something else refers to it.
    void DropVariable(TVar* var);

    // Whether a variable is still used, one question for every road that takes one out
    // (TLabel_integrity.cpp): the references to it of the objects that show it or keep it as
    // their fixed value, of every function (inputs, outputs and own members: a join's parts,
    // a lookup's fields and parameters, a conversion's targets), and of the RFID blocks;
    // those of `except` left out.
    int CountVariableUses(const TVar& var, const TOperator* except = nullptr) const;
    bool IsVariableUsed(const TVar& var, const TOperator* except = nullptr) const {
        return CountVariableUses(var, except) > 0;
    }
    // Some output of the function is used by something other than the function itself.
    bool IsFunctionUsed(const TOperator& function) const;
    // Takes the variable out of the label, into the step of the operation, when nothing
    // refers to it; true when it went.
    bool RemoveVariableIfUnused(TVar* var);
    // The function leaves the label with its outputs when nothing but the function itself
    // refers to them; with `withInputs` its inputs go too, those nothing else refers to.
    void RemoveFunctionIfUnused(TOperator& function, bool withInputs);
    // The first fault of the label's wholeness, or empty: ids and variable names unique,
    // every reference to a variable resolves to one of the label's and the id an object or
    // RFID block names is the id of the variable it holds, each variable's use count is the
    // count of objects showing it and its readers are the functions that read it, every
    // variable an object shows is filled at print (IsVariableFilled), and the undo ring
    // holds each thing once and nothing still in or referred to by the label.
    std::string CheckIntegrity() const;
    // Whether something fills the variable when the label prints: its own kind (a prompt,
    // a counter, a clock, a fixed value) or a function of the label (a ticked lookup field).
    bool IsVariableFilled(const TVar& var) const;
    int GetUndoCount() const { return undoHeld_; }
    int GetUndoneCount() const { return undoUndone_; }
    // The ring slot the next step takes.
    int GetUndoHead() const { return undoHead_; }

    // View geometry, zoom and status.
    int32_t GetZoom() const { return zoom_; }
    TPoint GetScrollOffset() const;
    TPoint GetOrigin() const;
    void SetViewOrigin(TPoint origin) { viewOrigin_ = origin; }
    TPoint GetViewOrigin() const { return viewOrigin_; }
    TPoint GetViewCentre() const { return viewCentre_; }
    void SaveViewCentre();
    void SetupScroller(int mode);
    void ZoomToFit(int what);
    void ZoomIn(bool fine);
    void ZoomOut(bool fine);
    void SetZoom(int percent);
    // Zooms to a rectangle of screen dots, which comes back inflated by 5 dots.
    void ZoomToRect(TRect& screenRect);
    void PopZoom();
    bool CanPopZoom() const { return !zoomStack_.empty(); }
    size_t GetZoomDepth() const { return zoomStack_.size(); }
    void ShowPrinterName();
    void ShowPageInfo();
    void UpdateStatus(bool notifyBars);
    void SetCurrentUnit(int unit) { CurrentUnit = unit; }
    // The size of the sheet as the view shows it, in label units.
    TSize GetSheetSize() const;

    // The label file body (TLabel_file.cpp). Read and Write go through the body stream
    // (binary form: the document attaches its streams) or, in the text form, a profile
    // stream on the document's file. Read answers false after a failure it has shown
    // (or flagged as reported); a damaged or shortened record throws the stream's TXOwl,
    // which the document shows. Write throws the stream's TXOwl on a write failure.
    bool Read();
    bool Write();
    // One list block at the stream's position; `clipboard` as for the clipboard's data.
    bool ReadVariables(TVars& list, TIO& io, bool clipboard);
    bool ReadFunctions(TOperators& list, TIO& io, bool clipboard);
    bool ReadObjects(TVordListImp<TObject>& list, TIO& io, bool clipboard);
    bool ReadDatabases(std::vector<TVordDatabase*>& list, TIO& io, bool clipboard);
    bool WriteVariables(TVars& list, TIO& io, bool clipboard);
    bool WriteFunctions(TOperators& list, TIO& io, bool clipboard);
    bool WriteObjects(TVordListImp<TObject>& list, TIO& io, bool clipboard);
    bool WriteDatabases(TOperators& list, TIO& io, bool clipboard);
    std::vector<TVordDatabase*>* GetDatabases() override { return &databases_; }

    // The label defaults file and the preview blocks (TLabel_defaults.cpp).
    void ReadIniDefaults();
    // A 16-colour picture of the label (of the page for a stock) fitted into
    // width x height pixels; with `withValues` the objects show sample data. Null when
    // it cannot be made.
    std::unique_ptr<TDib> MakePreview(int width, int height, bool withValues);
    bool WritePreview(TIO& io);
    bool ReadPreview(TIO& io);

    // Data preview and variable values (TLabel_values.cpp).
    void EnterDataPreview();
    void LeaveDataPreview();
    void UpdateVariableValues(TOperator* changed, bool evaluate, bool check);
    // Only these objects show their variables (a paste's objects, those a dialog bound): one
    // with contents of its own keeps them in Variable Names, one without is saved without.
    void ShowValuesIn(const std::vector<TObject*>& objects);
    // Shows a variable's text in a bound object: Variable Values its value, Variable Names
    // the contents it was designed with, or the variable's design text when it has none.
    void ShowValueIn(TObject& object, const std::string& text);
    // In Variable Names a bound object with contents of its own shows them: a refresh of
    // the variables passes it by.
    bool HoldsOwnDesign(TObject& object) const;
    // After a print: Variable Values shows where the print left the values; Variable
    // Names keeps what the objects showed before it, which is what a save writes.
    void ShowValuesAfterPrint();
    // 0, the variable's error (the variable is the error's subject), or 1140 when no
    // variable has the name (compared in upper case without blanks at either end).
    int SetVariableValue(const char* name, const char* value, int first, int second);
    bool AllPromptVarsOnLabel();
    bool IsPromptFree() override;
    void MarkModified() override;
    void UpdateFormats(const std::vector<TFormat*>& formats);
    void ClearPictureFileNames();
    int CheckForDownload(bool checkPictures);

    // The reader replaced the stored printer: the document is to be marked modified.
    bool PrinterReplaced = false;

    // Drawing. Paint draws the label on any device context: the paper and label
    // shapes (screen scale only), the objects of the current page in their passes,
    // the inverse areas over them, the objects being dragged and the handles (screen
    // only); in page view and for stocks the sheet's construction lines instead of
    // the objects. `clip` is in the device's units (window pixels on the screen,
    // page dots at printer resolution). The layers take the clip in label units.
    void Paint(TDC& dc, const TRect& clip);
    void PaintLabelShape(TDC& dc, const TRect& clip);
    void PaintObjects(TDC& dc, const TRect& clip);
    void PaintEditedObject(TDC& dc, const TRect& clip);
    void PaintInverseAreas(TDC& dc, const TRect& clip);
    void PaintDraggedObjects(TDC& dc, const TRect& clip);
    void PaintHandles(TDC& dc, const TRect& clip);
    void PaintPageFrames(TDC& dc);

    // Printer binding. ApplyPrinter binds the label to the printer of its setup data
    // and lays everything out again (TXOwl 1011 without any printer, 1012 for a
    // printer that cannot be selected, 15023 when its device context cannot be made;
    // an exception from an object's AdjustToLabel reaches the caller with every object
    // back in the label). SetPrinter moves the label to the installed printer of that
    // name (false, nothing changed, when there is none); UpdateDefaultPrinter follows
    // the system default printer when the label asks for it and refreshes the port.
    void ApplyPrinter(bool fullRecalc, bool newOwnDriver);
    bool SetPrinter(const std::string& name);
    void UpdateDefaultPrinter();

    // Dimension markers of the stock and page views (1 offset across, 2 offset down,
    // 3 width, 4 height, 5 gap across, 6 gap down, 7 and 8 corner rounding). Points
    // and deltas are screen dots from the label's origin.
    int DimensionAt(const TPoint& screenPoint);
    void GetDimension(int which);
    void QueryPaperLimits();
    void DrawDimensionMarker(TDC& dc, int which);
    void SetDimension(int which, const TPoint& delta);
    void ApplyPaperSize();
    void SetPageView(bool on);
    void UpdateDimensionsBar();
    // The centres of a dimension's markers in label units: two for 1 to 6, 10 mm
    // outside the paper on the line the dimension moves, one for 7 and 8.
    std::vector<TPoint> DimensionMarkerPlaces(int which) const;

    // Prints the label at sheet position `labelIndex` (row x labels across + column)
    // through the own printer driver: one element record per printable element, the
    // objects printed as pictures in one band bitmap when the driver asks for that.
    // 0, or -1 when a driver call fails.
    int PrintPage(TDC& printerDC, const TPrintKindEntry* kinds, int entryCount, int labelIndex);

    // Flags other parts of the label model read and set.
    bool PageView = false;
    bool ViewFitted = false;
    bool PrinterNotDefined = false;
    bool MissingVariableValues = false;
    bool DrawingForExport = false;   // painting a copy for export: no name tags
    bool PictureBand = false;        // own-driver printing draws the picture band only
    bool OwnDriverPage = false;      // the page is being printed through the own-driver interface

    // Painting: PaintMode 0 everything, 1 only PaintCount label shapes in print order,
    // 2 the objects without paper and shapes; FirstLabelOnly draws neither paper nor
    // shadow and only the first shape (previews). DrawingForExport above leaves out
    // handles, grid, margins, the read-only mark, name tags and page-view lines.
    int32_t PaintMode = 0;
    int32_t PaintCount = 0;
    bool FirstLabelOnly = false;

    // Printer binding: the next binding makes a new label as large as the printable
    // page; the orientation was turned in the printer setup (both) or the label wizard
    // (the second only); the paper fix-ups the label reader and UpdateDefaultPrinter
    // ask the next binding for.
    bool LayoutFromPage = true;
    bool OrientationChanged = false;
    bool TurnObjectsPending = false;
    bool CustomPaperUnavailable = false;
    bool SheetBecameCustom = false;
    bool CustomPaperKept = false;

    // On-label prompting: PromptCancelled once the operator left typing values on the
    // label with Esc; a test run sees it and stops, and sets it back.
    static constexpr int PromptCancelled = 3;
    int32_t OnLabelPrompting = 0;

    // Dimension drags: the dragged dimension's value at the start, the driver's paper
    // limits and the sheet at the start (label units), and the gap markers taking
    // precedence where they meet the size markers.
    int32_t DragStartValue = 0;
    bool DimensionDragActive = false;
    bool PreferGapMarkers = false;
    TPoint MinPaperExtent;
    TPoint MaxPaperExtent;
    TPoint SavedPhysicalPageSize;

    int32_t Version = CurrentVersion;
    int32_t CurrentUnit = 0;
    TLabelSettings Settings;
    TVordPrinter Printer;
    TRFIDData RFID;
    TSVisor Visor;

private:
    // The same for a drag, among the sizes the objects show.
    void keepSortedAmongShown(TObject& object, const TRect& placed);
    // Steps of ApplyPrinter: the printer, the page's turn, the page extents (a new
    // printer context is returned), the media and paper fix-ups, the labels' layout on
    // the sheet, the objects taken out for their re-layout and put back, their turn.
    std::unique_ptr<TPrintDC> BindPageExtents();
    void SelectWorkingPrinter();
    void AskToTurnLabel();
    std::unique_ptr<TPrintDC> ApplyPageExtents();
    void ChooseMedia();
    bool ApplyPaperFixups();
    void ShowPrinterInWindow();
    void AskToTurnObjects();
    void LayOutLabels(bool fullRecalc);
    std::vector<TObject*> TakeObjectsForLayout();
    void LayOutObjects(std::vector<TObject*>& working, bool fullRecalc, bool newOwnDriver);

    void removeContents();
    // CheckObjects without taking the design's overlaps: values shown on the label are no design.
    void checkStatuses();
    // Shows `text` in the objects that show `var`; with `keepDesigns` not in those that hold
    // their own design.
    void showVarIn(const TVar& var, const std::string& text, bool keepDesigns);
    // Where each object was designed, by object id.
    using TPlaces = std::unordered_map<int32_t, TRect>;
    // Steps of the editing operations.
    TPoint ScreenToLabel(const TPoint& screenPoint) const;
    static std::string PictureFilter();
    void addInsertedObject(std::unique_ptr<TObject> object);
    void startDrawing(std::unique_ptr<TObject> object, int handle);
    void prepareNewText(TText& text);
    void insertText(int32_t id, TPoint at, bool withVariable);
    void insertBox(int32_t id, TPoint at, TSize size, bool aroundSelection);
    void insertArea(int32_t id, TPoint at, TSize size, bool line);
    void insertParagraph(int32_t id, TPoint at);
    void insertBarcode(int32_t id, TPoint at, bool withVariable);
    void insertPicture(int32_t id, TPoint at, bool fromClipboard, int clipboardFormat, const QMimeData* data);
    // What an object's dialog answers when the object was dropped while it ran.
    static constexpr int IdDropped = -1;
    int editOneObject(TObject& object, unsigned char barcodeOption);
    int aroundDialog(TObject& object, const std::function<int()>& dialog);
    // An object's dialog: when it applied, the functions that read a variable whose
    // length it changed size their outputs anew, down what they feed.
    int objectDialog(const std::function<int()>& dialog);
    int editPicture(TGraphics& picture);
    void dropObjectWithVariables(TObject& object);
    void dropUnusedSource(TVar* result);
    // Steps of the clipboard.
    void writeCopy(TIO& io, const TPoint& origin);
    void putPictures(QMimeData& data, const TRect& bounds);
    void paintSelection(TDC& dc, const TRect& bounds);
    // Runs `paint` at the printer's scale with `bounds`' corner where the label's corner
    // prints now: the device's origin, or in a print the label's place on its page.
    void paintAtPrinterScale(TDC& dc, const TRect& bounds, const std::function<void()>& paint);
    QImage renderSelection(const TRect& bounds);
    QByteArray selectionSvg(const TRect& bounds);
    static bool SameLookup(const TOperator& pasted, const TOperator& own);
    bool readPaste(HGLOBAL block, const TPoint* labelPoint);
    void placePasted(TVordListImp<TObject>& objects, const TPoint& shift);
    // Steps of the file reader.
    void clearDatabases();
    bool readPrinterBinding(TIO& io, bool textForm);
    void readDevMode(TIO& io, bool changed, bool storedWanted);
    void countVariableUse();
    void linkPromptsToObjects();
    void dropUnusedFunctionOutputs();
    void readObjectInto(TObject& object, TIO& io, bool clipboard);
    TObject* readObjectRecord(std::unique_ptr<TObject> object, TIO& io, bool clipboard);
    void readPictures(TVordListImp<TObject>& list, TIO& io, bool clipboard);
    void setZoomValue(int zoom);
    void UndoStep(TUndoData& step);
    // Steps of UndoStep: the variables, functions, objects and RFID blocks of the step's
    // target side back in the label; `gone` the variables that left it.
    void putVariables(TUndoData& step, const TUndoState& target, const TUndoState& other, std::vector<TVar*>& gone);
    void putFunctions(TUndoData& step, const TUndoState& target, const TUndoState& other,
                      const std::vector<TVar*>& gone);
    void putObjects(TUndoData& step, const TUndoState& target, const TUndoState& other,
                    const std::vector<TVar*>& gone);
    void putRFID(const TUndoState& target, const TUndoState& other, const std::vector<TVar*>& gone);
    // The label's own variable of that id (not a pasted one), or null.
    TVar* ownVariable(int32_t id) const;
    // The function leaves the label and the readers of its inputs; the step of the
    // operation keeps it.
    void takeOutFunction(TOperator* function);
    // The step of the operation under way; null outside an operation.
    TUndoData* collectingStep();
    // The recorded step ends, trimmed to what it changed; null when it changed nothing.
    std::unique_ptr<TUndoData> endRecordedStep();
    // Ends the recorded step and keeps it in the ring when it changed something.
    void closeOpenStep();
    // A dialog left without OK: what was made inside it is taken back, and the ring stays
    // as it was.
    void takeBackDialogStep();
    void closeEditorForUndo();
    void DropUndone();
    // An object's dialog, or an operation run as one step, runs: steps begun inside it
    // join the operation's step.
    bool joining() const;
    int hostDialog(const std::function<int()>& dialog);
    void SelectIds(const std::vector<int32_t>& ids);

    bool stock_;
    TLabelView* window_ = nullptr;
    TLabelQuestions* questions_ = nullptr;
    TVordListImp<TObject> objects_;
    TVordListImp<TObject> selection_;
    std::vector<TObject*> zOrder_;
    std::vector<TFormat*> formats_;
    TVars variables_;
    TOperators functions_;
    TVars* pastedVariables_ = nullptr;
    int32_t lastObjectId_ = 1;
    int32_t zoom_ = 100;
    std::vector<TZoomState> zoomStack_;
    TPoint viewCentre_;
    TPoint viewOrigin_{100, 100};
    TPoint printOffset_;
    TIO bodyStream_;
    std::string documentPath_;
    bool copying_ = false;
    bool pasting_ = false;
    TRect alignmentReference_;
    TProductionInfo* production_ = nullptr;
    bool textForm_ = false;
    bool discarded_ = false;
    bool firstSetup_ = true;
    TPlaces designedPlaces_;
    bool designedOverlapsKept_ = false;
    // Draws nothing: where objects would put their ink at the printer's resolution (InkOf).
    std::unique_ptr<TDC> inkDc_;
    TDeviceScale screenScale_;
    TDeviceScale printerScale_;
    TDeviceScale* currentScale_ = &screenScale_;
    std::unique_ptr<TPrintDC> printerDC_;
    std::array<std::unique_ptr<TUndoData>, UndoSlots> undo_;
    int undoHeld_ = 0;
    int undoUndone_ = 0;
    int undoHead_ = 0;
    // The step of the operation under way, out of the ring until it ends.
    std::unique_ptr<TUndoData> pending_;
    // The pending step is recorded and its operation has not ended.
    bool stepOpen_ = false;
    int dialogsOpen_ = 0;  // object dialogs and one-step operations that run now
    std::unique_ptr<TInPlaceEditor> editor_;
    // The object whose dialog runs: it stays in the list, and a drop that takes it out
    // leaves it alive until the dialog has closed.
    TObject* inDialog_ = nullptr;
    bool evaluating_ = false;
    int32_t previewState_ = -1;
    std::vector<TVordDatabase*> databases_;
    TRect dragStartBounds_;
    bool insertPending_ = false;
    bool bufferFlag_ = false;
};
