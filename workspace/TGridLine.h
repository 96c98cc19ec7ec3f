#pragma once
// One row (or column) of bars in an edge slip, its items sorted by position. Arrange
// resolves overlaps by packing bars back towards the start and pushing them on towards
// the slip's end.
#include "TGridItem.h"

class TGridLine {
public:
    explicit TGridLine(int coord) : Coord(coord) {}
    ~TGridLine();
    TGridLine(const TGridLine&) = delete;
    TGridLine& operator=(const TGridLine&) = delete;

    // Links the item after the last item with a smaller position; the line owns it.
    void AddItem(TGridItem* item);
    // Unlinks an item of this line; the caller owns it again.
    void RemoveItem(TGridItem* item);
    void UpdateThickness();
    int End() const { return Coord + Thickness - 2; }

    // Resolves the overlaps around `item` (null: the first) within `limit`; the first
    // item that starts at or past the limit, or null. Nothing for an item of another line.
    TGridItem* Arrange(TGridItem* item, int limit);

    int Coord;
    int Thickness = 0;
    TGridItem* First = nullptr;
    TGridLine* Next = nullptr;
    TGridLine* Prev = nullptr;

private:
    static void PackBackward(TGridItem* item);
    static void PushForward(TGridItem* item, bool pullBack, int limit);
    static void ResolveBackward(TGridItem* item);
    static void ResolveForward(TGridItem* item, int limit);
};
