#pragma once
// The view of a stock document: the page with the outlines of its labels and the
// dimension markers that the mouse drags to change offsets, sizes, gaps and the corner
// radius. A click on a marker without moving switches which of two meeting markers
// is taken. Window points are pixels of the viewport; a window point plus the scroll
// offset is a point in the label's device coordinates.
#include "TDocumentView.h"
#include "services/TCommandTarget.h"
#include "platform/geometry.h"

class TDC;
class TDocument;

class TStockView : public TDocumentView, public TCommandTarget {
public:
    static constexpr int CmZoomInId = 103, CmZoomOutId = 104, CmLabelSetupId = 113, CmZoomLabelId = 115,
                         CmZoomPageId = 116;

    TStockView(TDocument& document, QWidget* parent);
    ~TStockView() override;

    // -2: the label's own unit; -1: the next of the four units (cm, inch, dots, mm).
    void SetUnit(int unit) override;
    int GetDisplayUnit() const { return DisplayUnit; }
    // The dimension being dragged (1 to 8), 0 for none.
    int GetDragged() const { return Dragged; }
    // Draws the stock into `rect` (window pixels); nothing while a print run prints.
    void Paint(TDC& dc, bool erase, TRect& rect) override;
    // The position display: the last mouse point in the display unit.
    void UpdatePosition();

    void EvLButtonDown(const TPoint& point);
    void EvMouseMove(const TPoint& point);
    void EvLButtonUp(const TPoint& point);
    void EvLButtonDblClk(const TPoint& point);

    // TView.
    QWidget* GetWindow() override { return this; }
    bool CanClose() override;

    // TLabelView.
    void InvalidateObject(TObject*) override {}
    void NotifyControlBars(TLabel&) override {}

    // TViewLink.
    bool IsLabelView() const override { return false; }
    void AttachToChild(TChildLink& child) override;
    void CheckObjects() override {}
    int GetLabelUnit() const override;
    int GetMouseMode() const override { return 0; }
    void UpdateVariableValues() override {}
    void SettingChange(const char*) override {}

    // TCommandTarget.
    bool DispatchCommand(int id) override;
    bool DispatchEnabler(TCommandEnabler& enabler) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void Zoomed() override { Invalidate(); }
    // The dragged marker, inverted.
    void PaintOver(TDC& dc) override;

private:
    TLabel* Label() const { return ViewData.GetLabel(); }
    TPoint ToDevice(const TPoint& windowPoint) const;
    // The dragged marker drawn inverted on the back buffer: twice leaves it as it was.
    void DrawMarker();

    int DisplayUnit;
    int Dragged = 0;
    int SavedRop = 0;
    TPoint DragStart, DragLast;
    // The mouse point in label units.
    TPoint MousePos;
};
