#pragma once
// The docking manager of the main frame: moves bars between the four edge slips
// (made on first need) and floating frames, tracks the drag of a bar, keeps the list
// of all bars, pops up the toolbar list on a right-click in a docking band and filters
// tooltip texts. Bars it holds itself, outside every slip, are hidden.
#include "TDCBData.h"
#include "TDockingSlip.h"

#include <QPoint>
#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class QRubberBand;
class TDecoratedFrame;
class TDockableControlBarEx;
class TDockingSlip;
class TEdgeSlipEx;
class TFloatingSlipEx;

class THarborEx : public QWidget {
public:
    static constexpr int ToolbarMenuId = 20100;
    static constexpr int CmToolbarMenuFirst = 20150;
    static constexpr int ToolBoxTextId = 7950;
    // A bar's name is the text whose id is its window id less this.
    static constexpr int CaptionOffset = 3150;

    explicit THarborEx(TDecoratedFrame& frame);
    ~THarborEx() override;

    TDecoratedFrame& GetFrame() const { return Frame; }
    TEdgeSlipEx* GetEdgeSlip(int location) const;

    // Docks the bar at `location` (0: floating), at `topLeft` on the screen when given,
    // else at `relPosition` (TDockingSlip::TRelPosition) among the edge's bars; the slip
    // that took it.
    TDockingSlip* Insert(TDockableControlBarEx& bar, int location, const QPoint* topLeft = nullptr,
                         int relPosition = TDockingSlip::NoRelPosition);
    // Takes the bar out of its slip; the harbor keeps it hidden.
    void Remove(TDockableControlBarEx& bar);

    // A drag of `bar` begins at `grab` (screen), `offset` from the top-left corner of
    // what moves (the bar, or its floating frame).
    bool DockDraggingBegin(TDockableControlBarEx& bar, const QPoint& grab, const QPoint& offset);
    bool IsDragging(const TDockableControlBarEx& bar) const { return Dragging == &bar; }
    void DockDraggingTick(const QPoint& point);
    void DockDraggingEnd(const QPoint& point);

    struct TDrop {
        int Location;
        QPoint TopLeft;
    };
    // Where a drop at `point` puts the bar: in the edge slip under it, at an empty frame
    // edge within the bar's thickness, or else floating.
    TDrop DropAt(const TDockableControlBarEx& bar, const QPoint& point, const QPoint& offset) const;

    // Rebuilds the list: the bars of the slips and floating frames, then the harbor's
    // own; shown-at-start bars first, each group by window id.
    void CollectBars();
    const std::vector<TDCBData>& GetBarList() const { return Bars; }
    // Menu 20100 with the toolbox and the frame's bars put in front of its first
    // pop-up's items; none when the menu does not load.
    std::unique_ptr<QMenu> BuildToolbarMenu(bool rebuild);
    static QMenu* FirstSubmenu(QMenu& menu);
    // Looks at presses before they are dispatched; true when one was consumed (a
    // right-click in a docking band or on a floating bar).
    bool RouteControlMouse(QObject* receiver, QEvent* event);
    // A tooltip's first tab (else BEL, else backspace) becomes a blank; other texts stay.
    static std::string GetHintText(std::string text, bool tooltip);

private:
    TEdgeSlipEx* ConstructEdgeSlip(int location);
    TFloatingSlipEx* ConstructFloatingSlip(int x, int y, TDockableControlBarEx& bar);
    void AddRecord(TDockableControlBarEx* bar, TDockingSlip* slip);

    TDecoratedFrame& Frame;
    std::array<TEdgeSlipEx*, 5> EdgeSlips{};
    std::vector<TDCBData> Bars;
    TDockableControlBarEx* Dragging = nullptr;
    QPoint DragStart;
    QPoint DragOffset;
    bool DragMoved = false;
    std::unique_ptr<QRubberBand> Outline;
};
