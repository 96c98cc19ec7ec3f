#pragma once
// The small frame a floating bar sits in: a thin sizing border and a tiny caption with
// a close box, drawn here so that double-clicks and right-clicks on them reach us. It
// stays above the main frame. Its size always follows what the bar can take: sizing by
// a side gives the bar's rows for the new width (or height).
#include "TDockingSlip.h"

#include "platform/geometry.h"

#include <QWidget>

#include <functional>

class TFloatingSlipEx : public QWidget, public TDockingSlip {
public:
    // Sizing sides, as the window system numbers them.
    enum TSide { SideLeft = 1, SideRight, SideTop, SideTopLeft, SideTopRight, SideBottom, SideBottomLeft, SideBottomRight };
    // The sizing border and the caption, in pixels: the caption is 58 percent of a
    // normal one of 19.
    static constexpr int BorderWidth = 3;
    static constexpr int CaptionHeight = 11;

    // A frame at (x, y) on the screen, child of `parent`'s window, for `bar`.
    TFloatingSlipEx(QWidget* parent, int x, int y, TDockableControlBarEx& bar);

    void DockableInsert(TDockableControlBarEx& bar, const QPoint* topLeft) override;
    void DockableMove(TDockableControlBarEx& bar, const QPoint* topLeft) override;
    void DockableRemoved(const QRect& rect) override;
    int GetLocation() const override { return Floating; }

    TDockableControlBarEx* GetBar() const;
    // Where the bar sits, in frame coordinates.
    QRect ClientRect() const;
    // The frame size for a frame size asked for: the bar's size for its client part.
    QSize ComputeSize(QSize frameSize) const;
    // Gives the frame that size and lays the bar out in it.
    void Layout(QSize frameSize);
    // Moves and sizes the frame to `rect`, kept to a size the bar takes, centred across
    // the side that gave way.
    void SetFrameRect(const QRect& rect, bool move = true);
    // A frame whose corner lies on no screen (one kept from a monitor that is gone) moves
    // onto the nearest screen, as far as it must to lie within its work area.
    void KeepOnScreen();

    // The rectangle a sizing drag by `side` leaves: `computeSize` fits a frame size (a
    // component of 0 leaves it free) to what the bar can take.
    static TRect SizingRect(int side, TRect rect, const std::function<QSize(QSize)>& computeSize);
    // The sizing side under `point` (frame coordinates), or 0.
    int SideAt(const QPoint& point) const;
    // The close box, in frame coordinates.
    QRect CloseBox() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QSize NonClient() const;
    bool InCaption(const QPoint& point) const;
    // Keeps a sized frame rectangle within what the bar allows.
    void ClampToTrackSize(TRect& rect) const;

    int SizingSide = 0;
    QPoint SizingStart;
    TRect SizingFrom;
};
