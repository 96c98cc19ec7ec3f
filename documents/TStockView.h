#pragma once
// The view of a stock document: the page with the outlines of its labels and the
// dimension markers that the mouse drags to change offsets, sizes, gaps and the corner
// radius. A click on a marker without moving switches which of two meeting markers
// is taken. Window points are pixels of the viewport; a window point plus the scroll
// offset is a point in the label's device coordinates.
#include "TDocumentView.h"
#include "services/TCommandTarget.h"
#include "label/TLabelView.h"
#include "platform/geometry.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QRegion>

class TDC;
class TDocument;

class TStockView : public QAbstractScrollArea, public TDocumentView, public TCommandTarget {
public:
    // The scroller: units of 10 x 10 pixels, 100 x 100 units until the label sets it up.
    static constexpr int ScrollUnit = 10, InitialRange = 100;
    static constexpr int CmZoomInId = 103, CmZoomOutId = 104, CmLabelSetupId = 113, CmZoomLabelId = 115,
                         CmZoomPageId = 116;

    TStockView(TDocument& document, QWidget* parent);
    ~TStockView() override;

    // -2: the label's own unit; -1: the next of the four units (cm, inch, dots, mm).
    void SetUnit(int unit) override;
    int GetDisplayUnit() const { return DisplayUnit; }
    // The label device point at the window's top-left corner.
    TPoint GetScrollOffset() const;
    // The dimension being dragged (1 to 8), 0 for none.
    int GetDragged() const { return Dragged; }
    // Draws the stock into `rect` (window pixels); nothing while a print run prints.
    void Paint(TDC& dc, bool erase, TRect& rect);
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
    QWidget* GetWidget() override { return this; }
    TSize GetClientSize() const override;
    TPoint GetScrollPosition() const override;
    TSize GetScrollUnit() const override { return TSize(ScrollUnit, ScrollUnit); }
    void SetScroller(TSize range, TPoint position) override;
    void Invalidate() override;
    void InvalidateRect(const TRect& windowRect) override;
    void InvalidateObject(TObject*) override {}
    void NotifyControlBars(TLabel&) override {}

    // TViewLink.
    bool IsLabelView() const override { return false; }
    void AttachToChild(TChildLink& child) override;
    void CheckObjects() override {}
    int GetLabelUnit() const override;
    void ZoomToLabel() override;
    void ZoomToPage() override;
    int GetMouseMode() const override { return 0; }
    void UpdateVariableValues() override {}
    void SettingChange(const char*) override {}

    // TCommandTarget.
    bool DispatchCommand(int id) override;
    bool DispatchEnabler(TCommandEnabler& enabler) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    TLabel* Label() const { return ViewData.GetLabel(); }
    TPoint ToDevice(const TPoint& windowPoint) const;
    void Scrolled();
    void ZoomToFit(int what);
    // The dragged marker drawn inverted on the back buffer: twice leaves it as it was.
    void DrawMarker();
    bool EnsureBuffer();

    int DisplayUnit;
    int Dragged = 0;
    int SavedRop = 0;
    TPoint DragStart, DragLast;
    // The mouse point in label units.
    TPoint MousePos;
    bool SettingScroller = false;
    int LastScrollAction = 0;
    TPoint LastScrollPosition;
    QImage BackBuffer;
    // Drawn again at the next paint; the rest of a paint only shows the buffer.
    QRegion Repaint;
};
