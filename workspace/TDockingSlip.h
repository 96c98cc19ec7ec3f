#pragma once
// What the harbor asks of a window that holds docked bars: an edge slip or a floating
// frame. Points are screen coordinates.
#include <QPoint>
#include <QRect>

class TDockableControlBarEx;
class THarborEx;

class TDockingSlip {
public:
    // Location codes: 0 floating, 1 top, 2 bottom, 3 left, 4 right.
    enum TAbsLocation { Floating = 0, Top = 1, Bottom = 2, Left = 3, Right = 4 };
    static bool IsHorizontal(int location) { return location == Top || location == Bottom; }
    // Where a bar goes among the bars already there: 0 anywhere, 1 above, 2 below, 3 right of, 4 left of.
    enum TRelPosition { NoRelPosition = 0, Above = 1, Below = 2, RightOf = 3, LeftOf = 4 };

    virtual ~TDockingSlip() = default;

    // Takes the bar in, with its top-left corner at `topLeft` when one is given.
    virtual void DockableInsert(TDockableControlBarEx& bar, const QPoint* topLeft) = 0;
    // Moves a bar the slip holds.
    virtual void DockableMove(TDockableControlBarEx& bar, const QPoint* topLeft) = 0;
    // A bar has left; `rect` is where it was.
    virtual void DockableRemoved(const QRect& rect) = 0;
    virtual int GetLocation() const = 0;

    THarborEx* GetHarbor() const { return Harbor; }
    void SetHarbor(THarborEx* harbor) { Harbor = harbor; }

private:
    THarborEx* Harbor = nullptr;
};
