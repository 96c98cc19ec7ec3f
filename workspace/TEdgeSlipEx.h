#pragma once
// The strip along one edge of the main frame that holds docked bars in rows (top and
// bottom) or columns (left and right), laid out by TGridLayout. It is as thick as its
// lines and has the frame lay itself out again when that changes. An etched line runs
// along its inner side; the 2 pixels it takes above (below) the bars are outside the
// slip's client coordinates, in which bar places are kept.
#include "TDockingSlip.h"

#include <QWidget>

class TDecoratedFrame;

class TEdgeSlipEx : public QWidget, public TDockingSlip {
public:
    TEdgeSlipEx(TDecoratedFrame& frame, int location);

    void DockableInsert(TDockableControlBarEx& bar, const QPoint* topLeft) override;
    void DockableMove(TDockableControlBarEx& bar, const QPoint* topLeft) override;
    void DockableRemoved(const QRect& rect) override;
    int GetLocation() const override { return Location; }
    bool IsVertical() const { return Vertical; }

    // A docked bar changed its size.
    void DockableResized();
    // Lays out every bar again from (-2, -2).
    void SetupWindow();
    // Lays the bars out around `moving` (or none); sets the slip's thickness.
    void Relayout(QWidget* moving);
    void SetThickness(int thickness);
    // How far a line may reach: the width of a row slip, the client height of a column slip.
    int Limit() const;
    // The client place of a bar that comes with only a relative position (TRelPosition):
    // before or after the bars there, within the first line or in a line of its own.
    QPoint RelativePlace(int position) const;

    // Between client coordinates and the slip's widget and the screen.
    QPoint ClientToScreen(const QPoint& point) const;
    QPoint ScreenToClient(const QPoint& point) const;
    // The slip's window rectangle on the screen.
    QRect ScreenRect() const { return QRect(mapToGlobal(QPoint(0, 0)), size()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The rows of the non-client area above and below the client.
    int ClientTop() const;
    void SetBarMargins(QWidget* window);
    void MoveBar(QWidget* bar, const QPoint& client);

    TDecoratedFrame& Frame;
    int Location;
    bool Vertical;
    bool Inserting = false;
};
