#pragma once
// The view of a label document: the window inside the label's MDI child in which the
// label is drawn at the label's zoom and scroll position, and in which a print run can
// show its labels (print preview, mode 20) or ask for values on the label itself
// (mode 19). It answers the label model as its window (TLabelView), the shell as a
// view of a document (TViewLink) and the frame's command chain (TCommandTarget).
//
// Window points are pixels of the view's viewport. The label draws in its own device
// coordinates; the scroll origin turns one into the other.
#include "TDocumentView.h"
#include "TProduction.h"
#include "services/TCommandTarget.h"
#include "label/TLabelView.h"
#include "services/menu_resource.h"
#include "platform/geometry.h"

#include <QCursor>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMenu;
class TDC;
class TDocument;
class TInPlaceEditor;
class TObject;
class TPreviewRun;
class TText;
class TVar;

class vordView : public TDocumentView, public TLabelPrompting, public TCommandTarget {
public:
    // Mouse modes that other code sets and reads.
    static constexpr int ModePointer = 1, ModeBand = 2, ModeSelected = 3, ModeMoving = 4, ModeResizing = 5,
                         ModeZoomTool = 6, ModeZoomBand = 7, ModeAddBand = 8, ModeBoxTool = 9, ModeTextTool = 10,
                         ModePictureTool = 11, ModeBarcodeTool = 12, ModeLineTool = 16, ModeInverseTool = 17,
                         ModeEditing = 18, ModePrompting = 19, ModePreview = 20, ModeTextVarTool = 22,
                         ModePictureVarTool = 23, ModeBarcodeVarTool = 24, ModeParagraphTool = 25,
                         ModeParagraphVarTool = 26;
    // DragDropState: where a selection dragged out of the view would go.
    static constexpr int DragNone = 0, DragMove = 1, DragCopy = 2, DragDelete = 3, DragRefused = 4;
    // The modifier bit of a double click that the Enter key makes.
    static constexpr unsigned KeyboardFlag = 0x1000;
    // The scroller's pages: 5 units.
    static constexpr int PageUnits = 5;
    // Commands of the view that other code of the view gives.
    static constexpr int CmZoomInId = 103, CmZoomOutId = 104, CmPageViewId = 105, CmZoomLabelId = 115,
                         CmZoomPageId = 116, CmZoomObjectsId = 117, CmZoomBackId = 121, CmFormInfoId = 178,
                         CmNextPageId = 188, CmLabelSetupId = 113, CmZoomToolId = 120, CmPointerId = 201,
                         CmDeleteId = 24325;
    // The maximum size of the view while the application prints.
    static constexpr int PrintingMaxSize = 32000;

    // Makes the in-place text editor on an object of a label (mode 0 editing, 1 a
    // prompted value); the shell registers it, as the editor's class lives above the view.
    using TEditorFactory = std::function<std::unique_ptr<TInPlaceEditor>(TLabel&, TObject&, int mode, bool isNew)>;
    static void SetEditorFactory(TEditorFactory factory);

    vordView(TDocument& document, QWidget* parent);
    ~vordView() override;

    // Modes: SetMode keeps the mode it replaces for RestoreMouseMode.
    void SetMode(int mode);
    void RestoreMouseMode() { MouseMode = PrevMouseMode; }
    int GetMouseMode() const override { return MouseMode; }

    // The print preview: the run whose labels it shows (null ends it) and how many label
    // positions it shows. The print client sets both, then mode 20, and repaints.
    void SetProduction(TPreviewRun* run);
    void SetPreviewCount(int count) { PreviewCount = count; }

    // Whether the label may be edited now; nearly every editing command asks.
    bool CanEditObjects(bool evenWhileEditing, bool ignorePageView) const;
    // -2: the label's own unit; -1: the next of the four units (cm, inch, dots, mm).
    void SetUnit(int unit) override;
    int GetDisplayUnit() const { return DisplayUnit; }
    void ZoomToObjects();
    // The default zoom fits the label to the window once the window shows at its real
    // size: a hidden view (not yet shown, or in a minimised child) fits when it shows.
    void ShowAtDefaultZoom(TLabel& label) override;
    // A changed system setting: "devices" or "windows" follow the default printer,
    // "clear cache" binds the printer again and repaints.
    void EvSettingChange(const char* section);
    // The mouse position (or, while moving, the selection's corner) in the display
    // unit into the status bar.
    void UpdatePosition();
    // The last mouse position, in window pixels.
    void SetMousePosition(const TPoint& windowPoint);
    // Draws the label (or the preview's labels) into `rect`, in window pixels.
    void Paint(TDC& dc, bool erase, TRect& rect) override;

    // The mouse and the keyboard. Points are window pixels; `modKeys` are Qt's modifiers.
    void EvLButtonDown(unsigned modKeys, const TPoint& point);
    void EvMouseMove(unsigned modKeys, const TPoint& point);
    void EvLButtonUp(unsigned modKeys, const TPoint& point);
    void EvLButtonDblClk(unsigned modKeys, const TPoint& point);
    void EvRButtonUp(unsigned modKeys, const TPoint& point);
    void EvSetCursor();
    void EvKeyDown(int key, unsigned modKeys);
    void EvKeyUp(int key, unsigned modKeys);
    void EvChar(int character);
    // A tool command (201 to 212, 120, 413 to 431); with Shift the tool stays after each
    // new object.
    void ChooseTool(int command, bool shift);
    // Leaves the client area with Alt held while moving: what a drop would do where the
    // mouse is; DropSelection then does it.
    void TrackDragOut(unsigned modKeys, const TPoint& point);
    void DropSelection(const TPoint& point);
    // Inside the client rectangle, right and bottom edges excluded.
    bool PointInClient(const TPoint& point) const;
    // The window's size limits: 32000 x 32000 while printing, else the default.
    void EvGetMinMaxInfo();

    int GetHitCode() const { return HitCode; }
    int GetStickyTool() const { return StickyTool; }
    int GetDragDropState() const { return DragDropState; }
    TPoint GetDragPoint() const { return DragPoint; }
    QCursor GetCurrentCursor() const { return viewport()->cursor(); }
    // The size change that Shift+arrow keys gathered.
    static TPoint KeyResizeDelta;

    // TView.
    QWidget* GetWindow() override { return this; }
    // Refused while printing, and in mode 19 with message 1161; otherwise the document
    // decides (it may ask to save).
    bool CanClose() override;

    // TLabelView.
    // Repaints one object's area: its rectangle on the screen, 6 pixels more all round.
    void InvalidateObject(TObject* object) override;
    void NotifyControlBars(TLabel& label) override;
    void MarkControlBarsStale() override;
    void SetMouseMode(int mode) override;

    // TViewLink.
    bool IsLabelView() const override { return true; }
    void AttachToChild(TChildLink& child) override;
    void CheckObjects() override;
    int GetLabelUnit() const override;
    void UpdateVariableValues() override;
    void SettingChange(const char* section) override { EvSettingChange(section); }

    // TCommandTarget.
    bool DispatchCommand(int id) override;
    bool DispatchEnabler(TCommandEnabler& enabler) override;

    // The popup menu of a right click at a window point, its items enabled as their
    // commands are (null when the label cannot be edited); ShowPopupMenu runs it.
    // `on`: the object whose menu it is, whatever lies at the point (the keyboard's menu).
    std::unique_ptr<QMenu> MakePopupMenu(const TPoint& point, TObject* on = nullptr);
    TPoint GetPopupPoint() const { return PopupPoint; }
    TObject* GetPopupObject() const { return PopupObject; }
    // Menu 32406: the view's Edit and Object groups, which the frame shows while a
    // label view is active.
    static std::optional<TMenuResource> LoadViewMenu();
    // One of the view's menus (32406 and the popup menus 650, 651, 652 and 32405) with
    // the texts of `module`; nothing for another id or when the module lacks a text.
    static std::optional<TMenuResource> LoadMenu(const TLanguageModule& module, int menuId);

    // On-label prompting (mode 19): the run's prompted values typed into their text
    // objects with the in-place editor in value-entry form.
    static constexpr int TextPromptMissing = 1054;
    // The functions cannot be computed from the values typed.
    static constexpr int TextTypedValuesFail = 3501;
    // What the editor answers for a key that ends or moves the entry.
    static constexpr int PromptEscape = 0, PromptConfirm = 2, PromptNext = 3, PromptPrevious = 4, PromptCtrlEnd = 5;
    void BeginLabelPrompting(TProduction& run) override;
    int GetPromptResult() const override;
    void EditCurrentPrompt();
    bool AcceptPromptValue(TObject& edited);
    bool CheckPromptsComplete();
    // The run's functions evaluated once with the values typed; false, with message
    // 3501 shown, when one fails.
    bool EvaluateTypedValues();
    // The text object that shows the variable: the largest font, else the first.
    TText* FindPromptObject(TVar* var) const;
    void ClearPromptMarks();
    const std::vector<TVar*>& GetPromptVariables() const { return PromptVariables; }
    TVar* GetCurrentPrompt() const {
        return PromptCursor < PromptVariables.size() ? PromptVariables[PromptCursor] : nullptr;
    }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // Pictures dropped from other programs: image data or a local picture file.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    // The rulers lose their tracking marks and are drawn again; in page view a line
    // step moves the picture, and the page view's markers are drawn again.
    void ScrollRulers(const TPoint& position) override;
    bool MovesPictureOnLineStep() const override { return PageView; }
    void PictureMoved(const QRegion& exposed) override;
    void Zoomed() override { ClearRulerTracking(); }
    void PaintOver(TDC& dc) override;
    bool BeginInPlaceEdit(TObject& object) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TLabel* Label() const { return ViewData.GetLabel(); }
    void PaintLabel(TDC& dc, const TRect& rect);
    void PaintPreview(TDC& dc, const TRect& rect);
    void TogglePageView();
    void ClearRulerTracking();
    void MarkRulersWithSelection();
    // Tools and the modes they leave behind.
    void PressToolOfMode(int mode);
    int ModeBySelection();
    void ToStickyTool(int otherwise);
    void EndEditor();
    void InsertNew(int kind, const TPoint& labelPoint, bool withVariable, int mode);
    void StartSizingNew(TObject& object);
    void StartTextEdit(TObject& object, const TPoint& labelPoint);
    void Delete();
    void MarkDocumentModified();
    // The selection's screen area, 6 pixels more all round, in window pixels.
    TRect SelectionArea();
    void InvalidateSelection();
    // Where the selected objects' handles are, in pixels of the whole label (the window
    // pixels plus the scroll origin).
    QRegion HandleAreas();
    // Repaints the handles of objects no longer selected, after an event that may have
    // changed the selection; not while a drag draws its frames on the back buffer.
    void EraseStaleHandles();
    TPoint ToLabel(const TPoint& windowPoint) const;
    // Drawing while dragging: a context on the back buffer, the window updated over what
    // was touched without painting the label again.
    void DrawOnBuffer(const std::function<void(TDC&)>& draw, const TRect& touched);
    void ShowBuffer(const TRect& rect);
    void TrackSelection(const std::function<void(TDC&)>& draw);
    void DrawBand();
    void DrawMarker();
    void EndDrag(unsigned modKeys, TPoint point);
    void SnapWindowPoint(TPoint& point, unsigned modKeys);
    void KeyMove(int dx, int dy);
    void KeyResize(int dx, int dy);
    void FollowDragKeys(unsigned modKeys);
    void ScrollTowards(const TPoint& point);
    // The pointer of a tool or a drag, its picture read when first needed.
    const QCursor& ViewCursor(size_t which);
    static bool IsToolCommand(int id);
    // The mode a tool command arms (the pointer's for 201).
    static int ToolMode(int command);
    static std::vector<vordView*>& LiveViews();
    static TEditorFactory& EditorFactory();
    // The label view whose window lies under a screen point, or null.
    static vordView* ViewAt(const QPoint& global);
    void ShowPopupMenu(const TPoint& point, TObject* on = nullptr);
    // The menu asked for from the keyboard (Shift+F10, the menu key): the first selected
    // object's, on it, when the pointer is not on a selected object; else the menu of what
    // lies at the pointer.
    void ShowKeyboardPopupMenu();

    int DisplayUnit;
    int MouseMode = ModePointer;
    int PrevMouseMode = ModePointer;
    // -999 once the view is going, so that a late focus change does nothing.
    int StickyTool = 0;
    bool PageView = false;
    TPoint MousePos;
    TPreviewRun* Production = nullptr;
    int PreviewCount = 0;
    // The preview's state: 0 idle, 1 the sheet, 2 the labels, 3 failed (nothing more is drawn).
    int PreviewState = 0;
    int HitCode = 0;
    int SavedRop = 0;
    bool AxisLockY = false, AxisLockX = false;
    int DragDropState = DragNone;
    vordView* DropTarget = nullptr;
    TPoint PopupPoint;
    // The object the last object popup was opened on, until a command uses it.
    TObject* PopupObject = nullptr;
    friend class TViewCommands;
    // The drag: running from button down to up, its start, current point and rectangle.
    bool Dragging = false;
    bool NotEditable = false;
    TPoint DragStart, DragPoint;
    TRect DragRect;
    // What the view draws over the label itself (the band, a dimension marker) is shown.
    bool BandShown = false, MarkerShown = false;
    // The default zoom waits for the view to show.
    bool DefaultZoomPending = false;
    // Read on first use: a job's views never show a pointer.
    std::array<std::optional<QCursor>, 13> Cursors;
    // What drag steps drew on the back buffer: shown again without drawing the label.
    QRegion ShowOnly;
    // Where the window shows handles, as HandleAreas counts: a selection changed without
    // the old place repainted would leave them standing there.
    QRegion HandlesShown;
    // Where the mouse pointer was last seen, in window pixels.
    TPoint MousePoint;
    // Wheel movements not yet a whole notch (120), down and across: touchpads and fine
    // wheels turn in smaller steps.
    QPoint WheelRest;

    // On-label prompting: the keys and clicks of mode 19, and its end.
    void PromptKey(int result);
    void PromptClick(const TPoint& at);
    bool AcceptCurrentPrompt();
    void EndPromptEditor();
    // The variable's printed text in its prompt object, which is returned, and in the
    // other objects showing it.
    TText* ShowPrintedValue(TVar* var);
    // The value typed in the prompt object, in the other objects showing its variable.
    void ShowTypedValue();
    // `text` in the objects other than `except` that show `var`; one that refuses it
    // keeps what it showed.
    void ShowInOtherObjects(const TVar& var, const TObject* except, const std::string& text);
    void EndPrompting(int result);
    std::vector<TVar*> PromptVariables;
    TProduction* PromptRun = nullptr;
    size_t PromptCursor = 0;
    int PromptResult = TLabelPrompting::Prompting;
};
