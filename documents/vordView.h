#pragma once
// The view of a label document: the window inside the label's MDI child in which the
// label is drawn at the label's zoom and scroll position, and in which a print run can
// show its labels (print preview, mode 20) or ask for values on the label itself
// (mode 19). It answers the label model as its window (TLabelView), the shell as a
// view of a document (TViewLink) and the frame's command chain (TCommandTarget).
//
// Window points are pixels of the view's viewport. The label draws in its own device
// coordinates; the scroll origin turns one into the other.
#include "TCommonViewData.h"
#include "TView.h"
#include "app/services/TCommandTarget.h"
#include "document_link.h"
#include "label/TLabelView.h"
#include "platform/geometry.h"

#include <QAbstractScrollArea>

#include <string>
#include <vector>

class TDC;
class TDocument;
class TPreviewRun;

class vordView : public QAbstractScrollArea, public TView, public TLabelView, public TViewLink, public TCommandTarget {
public:
    // Mouse modes that other code sets and reads.
    static constexpr int ModePointer = 1, ModeSelected = 3, ModeMoving = 4, ModeEditing = 18, ModePrompting = 19,
                         ModePreview = 20;
    // The scroller: units of 10 × 10 pixels, 100 × 100 units before the label sets its
    // range, pages of 5 units.
    static constexpr int ScrollUnit = 10, InitialRange = 100, PageUnits = 5;
    // Commands of the view (the editing commands and tools come with the designer's editing).
    static constexpr int CmZoomInId = 103, CmZoomOutId = 104, CmPageViewId = 105, CmZoomLabelId = 115,
                         CmZoomPageId = 116, CmZoomObjectsId = 117, CmZoomBackId = 121, CmFormInfoId = 178,
                         CmNextPageId = 188;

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

    // The label device point at the window's top-left corner.
    TPoint GetScrollOrigin() const;
    // Whether the label may be edited now; nearly every editing command asks.
    bool CanEditObjects(bool evenWhileEditing, bool ignorePageView) const;
    // -2: the label's own unit; -1: the next of the four units (cm, inch, dots, mm).
    void SetUnit(int unit) override;
    int GetDisplayUnit() const { return DisplayUnit; }
    void ZoomToLabel() override;
    void ZoomToPage() override;
    void ZoomToObjects();
    // A changed system setting: "devices" or "windows" follow the default printer,
    // "clear cache" binds the printer again and repaints.
    void EvSettingChange(const char* section);
    // The mouse position (or, while moving, the selection's corner) in the display
    // unit into the status bar.
    void UpdatePosition();
    // The last mouse position, in window pixels.
    void SetMousePosition(const TPoint& windowPoint);
    // Draws the label (or the preview's labels) into `rect`, in window pixels.
    void Paint(TDC& dc, bool erase, TRect& rect);

    // TView.
    QWidget* GetWindow() override { return this; }
    // Refused while printing, and in mode 19 with message 1161; otherwise the document
    // decides (it may ask to save).
    bool CanClose() override;
    void VnCommit() override;

    // TLabelView.
    QWidget* GetWidget() override { return this; }
    TSize GetClientSize() const override;
    TPoint GetScrollPosition() const override;
    TSize GetScrollUnit() const override { return TSize(ScrollUnit, ScrollUnit); }
    void SetScroller(TSize range, TPoint position) override;
    void Invalidate() override;
    void InvalidateRect(const TRect& windowRect) override;
    // Repaints one object's area: its rectangle on the screen, 6 pixels more all round.
    void InvalidateObject(TObject* object) override;
    void SetPrinterText(const std::string& text) override;
    void SetPositionText(const std::string& text) override;
    void SetStatusText(const std::string& text) override;
    void SetRulerMarks(int xRange, int yRange, int xPos, int yPos) override;
    void InvalidateRulers() override;
    void NotifyControlBars(TLabel& label) override;
    void MarkControlBarsStale() override;
    void SetMouseMode(int mode) override;
    void MarkModified() override;

    // TViewLink.
    bool IsLabelView() const override { return true; }
    const void* GetDocumentId() const override;
    std::string GetDocumentPath() const override;
    std::string GetTitle() const override;
    bool IsDocumentModified() const override;
    TLabel* GetLabel() override { return ViewData.GetLabel(); }
    void AttachToChild(TChildLink& child) override;
    void RefreshLabel() override { ViewData.RefreshLabel(); }
    void DiscardLabel() override;
    void CloseDocument() override;
    void CheckObjects() override;
    int GetLabelUnit() const override;
    void ShowLabelStatus(bool pageInfo) override;
    void SetupScroller() override;
    void LabelSetup() override;
    void UpdateVariableValues() override;
    void SettingChange(const char* section) override { EvSettingChange(section); }

    // TCommandTarget.
    bool DispatchCommand(int id) override;
    bool DispatchEnabler(TCommandEnabler& enabler) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TLabel* Label() const { return ViewData.GetLabel(); }
    void Scrolled(Qt::Orientation orientation);
    void PaintLabel(TDC& dc, const TRect& rect);
    void PaintPreview(TDC& dc, const TRect& rect);
    void ZoomToFit(int what);
    void TogglePageView();

    TCommonViewData ViewData;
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
    // Set while the label sets the scroller, which is no scroll of the user's.
    bool SettingScroller = false;
};
