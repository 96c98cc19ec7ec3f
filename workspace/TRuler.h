#pragma once
// One of the two rulers of a label window: the label's extent as a strip in the
// desktop's label colour, a scale in the chosen unit counted from the label's origin,
// and a position marker (a line or a band) that the view moves. It takes no input and
// scrolls with the view along its own axis.
//
// The marker is drawn inverted. The ruler keeps what is inverted as a region of its
// client area; moving the marker inverts the old and new shapes into that region and
// repaints only what changed.
#include <QRegion>
#include <QWidget>

#include <vector>

class QPainter;
class TLabel;

class TRuler : public QWidget {
public:
    // Geometry across the ruler, pixels from its top (horizontal) or left (vertical) edge.
    static constexpr int StripStart = 3, StripEnd = 18, NumberedTickEnd = 6, TickEnd = 10, MinorTickEnd = 14,
                         NumberStart = 4;
    // The scroller: units of 10 pixels, a range of 1000 units until the view gives its own.
    static constexpr int ScrollUnit = 10;

    TRuler(QWidget* parent, bool horizontal);

    bool IsHorizontal() const { return Horizontal; }
    void SetLabel(TLabel* label);
    TLabel* GetLabel() const { return Label; }
    // 0 cm, 1 inch, 2 dots, 3 mm; -1 the next one.
    void SetUnits(int unit);
    int GetUnits() const { return Unit; }
    // Moves the marker to client coordinate `position`: a line for an extent of 1 or
    // less, else a band of that length.
    void ShowPosition(int position, int extent);
    bool IsMarkerShown() const { return MarkerShown; }
    // The view's scroll position along this ruler's axis, in pixels. Scrolling across
    // takes the horizontal ruler's marker away; the vertical one keeps it where the
    // document has it.
    void ScrollTo(int offset);
    int GetScrollOffset() const { return ScrollOffset; }
    // The view's scroll range along this ruler's axis, in scroll units: the scale reaches
    // as far as the view can scroll.
    void SetScrollRange(int range);
    // The marker taken away (the view's tracking ended).
    void ClearTracking();
    // A major tick of the scale as the ruler draws it: client position along the axis,
    // drawn when it lies past the ruler's edge, long and numbered or short, and the
    // client positions of the minor ticks after it.
    struct TTick {
        int Position = 0;
        bool Shown = false;
        bool Numbered = false;
        int Number = 0;
        std::vector<int> Minor;
    };
    // The ticks that fall on the client area; none without a label.
    std::vector<TTick> GetTicks() const;
    // Draws the whole ruler again: a marker line stays where the document has it, a band
    // is gone.
    void Invalidate();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A rectangle given along and across the ruler, in client coordinates.
    QRect Box(int alongStart, int acrossStart, int alongEnd, int acrossEnd) const;
    QRect MarkerShape(int position, int extent) const;
    void Invert(const QRect& shape);
    // The label's origin along the axis, screen pixels.
    int LabelOrigin() const;
    // The far end of the drawn area, document pixels: the scroller's whole range.
    int AreaEnd() const;
    void PaintRuler(QPainter& painter);

    bool Horizontal;
    TLabel* Label = nullptr;
    int Unit = 0;
    bool MarkerShown = false;
    int MarkerPosition = 0;
    int MarkerExtent = 1;
    int ScrollRange = 1000;
    int MarkerDocPosition = 0;
    int ScrollOffset = 0;
    QRegion Inverted;
};
