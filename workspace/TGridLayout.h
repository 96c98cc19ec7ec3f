#pragma once
// The layout of the bars of one edge slip for one pass: bars become items in lines
// (rows in a horizontal slip, columns in a vertical one), a moved or new bar finds its
// line by how far it reaches into the lines it was dropped on, lines too long for the
// slip spill their last bars into a new line, and the lines are stacked from -2 on.
// All coordinates are the slip's client coordinates.
#include "TGridLine.h"

#include <QPoint>
#include <QRect>

#include <functional>
#include <utility>
#include <vector>

class QWidget;

class TGridLayout {
public:
    // `location`: 1 top, 2 bottom (rows), 3 left, 4 right (columns). `movingWindow`:
    // the bar being inserted or moved, kept out of the lines until it is placed.
    TGridLayout(int location, QWidget* movingWindow);
    ~TGridLayout();
    TGridLayout(const TGridLayout&) = delete;
    TGridLayout& operator=(const TGridLayout&) = delete;

    bool IsVertical() const { return Location == 3 || Location == 4; }

    // One item per bar, from its window rectangle.
    void Build(const std::vector<std::pair<QWidget*, QRect>>& windows);
    // Puts the item into the line with its coordinate, making that line when needed.
    TGridLine* InsertItem(TGridItem* item);
    // Finds the line the moving item joins and puts it there; null without one.
    TGridLine* PlaceMovingItem();
    // Moves `overflow` and the items after it to the line after its own, in their
    // order, starting at -2; that line.
    TGridLine* SpillOver(TGridItem* overflow);
    // Stacks the lines from -2 on; the slip's thickness.
    int AssignCoordinates();
    // Places the moving item and arranges its line within `limit`, spilling once; the thickness.
    int ArrangeMoving(int limit);
    // Arranges every line within `limit`, spilling until nothing overflows; the thickness.
    int ArrangeAll(int limit);
    // Hands every item's window and its top-left corner to `apply`.
    void ApplyPositions(const std::function<void(QWidget*, QPoint)>& apply) const;

    TGridLine* FirstLine = nullptr;
    QWidget* MovingWindow;
    TGridItem* MovingItem = nullptr;
    int Location;
};
