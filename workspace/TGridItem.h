#pragma once
// One docked bar during one layout pass of an edge slip: where it sits along its line
// and across, and its neighbours in the line. Made on the heap and owned by its line.
class QWidget;
class TGridLine;

struct TGridItem {
    QWidget* Window = nullptr;
    int Pos = 0;        // along the line, slip client coordinates
    int LineCoord = 0;  // the line's coordinate, the key of the line it joins
    int Length = 0;     // extent along the line
    int Thickness = 0;  // extent across the line
    TGridLine* Line = nullptr;
    TGridItem* Next = nullptr;
    TGridItem* Prev = nullptr;

    // Neighbouring bars overlap by 2 pixels.
    int End() const { return Pos + Length - 2; }
};
