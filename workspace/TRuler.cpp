/*
 * Paints a ruler and keeps the inverted position marker on it. Positions come in two kinds:
 * document pixels, counted from the start of the scrolled area, and client pixels, which are
 * document pixels less ScrollOffset. The setters change the state and call Invalidate, which
 * rebuilds the marker region and asks for a repaint. paintEvent then draws the strip, the frames
 * and the ticks from GetTicks, and flips the pixels in Inverted last.
 */
#include "TRuler.h"

#include "services/TDeskTop.h"
#include "label/TLabel.h"
#include "platform/screen_font.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Major steps in label units (1/100 mm): a centimetre and an inch.
constexpr int kCentimetre = 1000;
constexpr int kInch = 2540;
constexpr double kInchesPerLabelUnit = 0.0003937007874015748;
// The width of the largest number in dots is estimated at 100 dots an inch.
constexpr double kEstimateDotsPerLabelUnit = 0.03937007874015748;
// The width reserved for a number, per character.
constexpr int kNumberCharWidth = 10;

// Edges as the old drawing calls take them: right and bottom lie outside the area.
struct TEdges {
    int left, top, right, bottom;
    TEdges Grown(int by) const { return {left - by, top - by, right + by, bottom + by}; }
};

TEdges EdgesOf(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// The four lines top-right, top-left, bottom-left, bottom-right and back, each
// leaving out its last point.
void DrawFrame(QPainter& p, const TEdges& e, const QColor& top, const QColor& left, const QColor& bottom,
               const QColor& right) {
    if (e.right > e.left) p.fillRect(QRect(e.left + 1, e.top, e.right - e.left, 1), top);
    if (e.bottom > e.top) p.fillRect(QRect(e.left, e.top, 1, e.bottom - e.top), left);
    if (e.right > e.left) p.fillRect(QRect(e.left, e.bottom, e.right - e.left, 1), bottom);
    if (e.bottom > e.top) p.fillRect(QRect(e.right, e.top + 1, 1, e.bottom - e.top), right);
}

QColor ColorOf(const TColor& c) { return QColor(c.Red(), c.Green(), c.Blue()); }

// The number at the k-th major step from the label's origin, in the ruler's unit.
int TickNumber(int unit, int k, int resolution) {
    // Dots step by the inch, so the k-th number is k times the dots per inch: 300, 600, 900 at 300
    // dpi. Millimetres step by the centimetre and so count in tens.
    switch (unit) {
        case 3: return 10 * k;
        case 2: return int(std::lround(double(resolution) * k));
        default: return k;
    }
}

}  // namespace

TRuler::TRuler(QWidget* parent, bool horizontal) : QWidget(parent), Horizontal(horizontal) {
    setEnabled(false);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TRuler::SetLabel(TLabel* label) {
    Label = label;
    Invalidate();
}

void TRuler::SetUnits(int unit) {
    // Asked for the next unit with millimetres (3) in use, it starts again at centimetres (0).
    Unit = unit == -1 ? (Unit == 3 ? 0 : Unit + 1) : unit;
    Invalidate();
}

QRect TRuler::Box(int alongStart, int acrossStart, int alongEnd, int acrossEnd) const {
    // The corners given to QRect are inclusive, hence the minus 1: 3 to 18 across gives the rows 3
    // to 17.
    return Horizontal ? QRect(QPoint(alongStart, acrossStart), QPoint(alongEnd - 1, acrossEnd - 1))
                      : QRect(QPoint(acrossStart, alongStart), QPoint(acrossEnd - 1, alongEnd - 1));
}

QRect TRuler::MarkerShape(int position, int extent) const {
    return Box(position, StripStart, position + (extent <= 1 ? 1 : extent), StripEnd);
}

void TRuler::Invert(const QRect& shape) {
    // Exclusive or, so that a second call with the same shape takes the inversion away again.
    Inverted ^= QRegion(shape);
    update(shape);
}

// Inverting the old shape and the new one leaves the pixels of their overlap as they
// were, however the two lie.
void TRuler::ShowPosition(int position, int extent) {
    if (MarkerShown) Invert(MarkerShape(MarkerPosition, MarkerExtent));
    Invert(MarkerShape(position, extent));
    MarkerShown = true;
    MarkerPosition = position;
    MarkerExtent = extent;
    MarkerDocPosition = position + ScrollOffset;
}

void TRuler::ScrollTo(int offset) {
    // Has to be cleared before Invalidate, which would otherwise put the line back at its document
    // position.
    if (Horizontal) MarkerShown = false;
    ScrollOffset = offset;
    Invalidate();
}

void TRuler::SetScrollRange(int range) {
    ScrollRange = std::max(range, 0);
    Invalidate();
}

void TRuler::ClearTracking() {
    if (!MarkerShown) return;
    MarkerShown = false;
    Inverted = QRegion();
    update(MarkerShape(MarkerPosition, MarkerExtent));
}

void TRuler::Invalidate() {
    Inverted = QRegion();
    if (MarkerShown && MarkerExtent <= 1) {
        // The line is placed from its document position: at 250 with a ScrollOffset of 100 it lies
        // at client 150.
        Inverted = QRegion(MarkerShape(MarkerDocPosition - ScrollOffset, 1));
    } else {
        MarkerShown = false;
    }
    update();
}

int TRuler::LabelOrigin() const {
    // The origin as the screen has it, whichever scale is in use.
    const bool printerScale = Label->IsPrinterScale();
    // The label's scale switch is changed for one call and put back, so the caller's scale stays
    // in force. Label must be set here; both callers run only with a label.
    Label->UsePrinterScale(false);
    const TPoint origin = Label->GetOrigin();
    Label->UsePrinterScale(printerScale);
    return Horizontal ? origin.x : origin.y;
}

int TRuler::AreaEnd() const {
    return (Horizontal ? width() : height()) + ScrollRange * ScrollUnit + 1 - StripStart;
}

void TRuler::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (Label) PaintRuler(painter);
    if (!Inverted.isEmpty()) {
        // Limited to the pixels just redrawn: flipping one that still shows its inverted state
        // would turn it back.
        painter.setClipRegion(event->region() & Inverted);
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.fillRect(rect(), Qt::black);
    }
}

void TRuler::PaintRuler(QPainter& painter) {
    const int origin = LabelOrigin();
    const TDeviceScale& screen = Label->GetScreenScale();
    const QColor face = palette().color(QPalette::Button);
    const QColor shadow = palette().color(QPalette::Dark);

    const int thickness = Horizontal ? height() : width();
    painter.fillRect(Box(-ScrollOffset, 0, AreaEnd() + StripStart - ScrollOffset, thickness + 1), face);

    const int labelLength =
        screen.LabelToDevice(Horizontal ? Label->Settings.LabelSizeX : Label->Settings.LabelSizeY, Horizontal);
    const QRect strip = Box(origin - ScrollOffset, StripStart, origin + labelLength - ScrollOffset, StripEnd);
    painter.fillRect(strip, ColorOf(DeskTop().Label));

    const TEdges b = EdgesOf(strip).Grown(1);
    DrawFrame(painter, b, Qt::black, Qt::black, face, shadow);
    DrawFrame(painter, b.Grown(1), shadow, shadow, Qt::white, shadow);
    // The 3 pixels leave room for the frames without overlap: with the strip starting at 40 its
    // two frames lie at 39 and 38, and the groove ending at 36 has its own at 36 and 37.
    const int bStart = origin - ScrollOffset - 1, bEnd = origin + labelLength - ScrollOffset + 1;
    const TEdges grooves[] = {EdgesOf(Box(15 - ScrollOffset, StripStart - 1, bStart - 3, StripEnd + 1)),
                              EdgesOf(Box(bEnd + 3, StripStart - 1, AreaEnd() - ScrollOffset, StripEnd + 1))};
    for (const TEdges& groove : grooves) {
        DrawFrame(painter, groove, Qt::white, Qt::white, shadow, shadow);
        DrawFrame(painter, groove.Grown(1), shadow, shadow, Qt::white, Qt::white);
    }

    // No face, in a cell 11 pixels high: the numbers fit between the ticks.
    painter.setFont(platform::ScreenFont("", 11, FW_NORMAL));
    painter.setPen(Qt::black);
    const int ascent = painter.fontMetrics().ascent();
    for (const TTick& tick : GetTicks()) {
        const int x = tick.Position;
        if (tick.Shown) painter.fillRect(Box(x, tick.Numbered ? NumberedTickEnd : TickEnd, x + 1, StripEnd), Qt::black);
        if (tick.Numbered) {
            const QString text = QString::number(tick.Number);
            // A vertical ruler's numbers are not turned; they stand below their tick.
            if (Horizontal)
                painter.drawText(x + 3, NumberStart + ascent, text);
            else
                painter.drawText(NumberStart, x + 3 + ascent, text);
        }
        for (int m : tick.Minor) painter.fillRect(Box(m, MinorTickEnd, m + 1, StripEnd), Qt::black);
    }
}

std::vector<TRuler::TTick> TRuler::GetTicks() const {
    std::vector<TTick> ticks;
    if (!Label) return ticks;
    const int origin = LabelOrigin();
    const TDeviceScale& screen = Label->GetScreenScale();
    const int first = screen.DeviceToLabel(StripStart - origin, Horizontal);
    const int last = screen.DeviceToLabel(AreaEnd() - origin, Horizontal);
    const int visibleEnd = Horizontal ? width() : height();

    const int perCentimetre = screen.LabelToDevice(10000, Horizontal) / 10;
    const bool metric = Unit == 0 || Unit == 3;
    const int step = metric ? kCentimetre : kInch;
    const double pixelsPerStep = metric ? perCentimetre : 2.54 * perCentimetre;
    const int wholeCentimetres = last / kCentimetre;
    const double largest = metric      ? wholeCentimetres
                           : Unit == 1 ? last * kInchesPerLabelUnit
                                       : last * kEstimateDotsPerLabelUnit;
    const double numberWidth = double(kNumberCharWidth * QString::number(int(largest)).size());
    const int resolution = Horizontal ? Label->GetPrinterScale().ResolutionX : Label->GetPrinterScale().ResolutionY;

    // Halving runs 10, 5, 2, 1 until the minor ticks stand at least 3 pixels apart. At 20 pixels a
    // step, 10 parts would be 2 pixels each, so 5 are used; with 1 there are no minor ticks.
    int minorCount = 10;
    while (pixelsPerStep / minorCount < 3.0 && minorCount > 1) minorCount /= 2;

    int k = first / step;
    // Division cuts toward zero, so a negative start needs one step more: -1500 / 1000 gives -1,
    // and the tick at -2000 is needed for the minor ticks that follow it.
    if (first < 0) --k;
    double counter = 0;
    for (double at = double(k) * step; int(at) <= last; at += step, ++k) {
        const int d = screen.LabelToDevice(int(at), Horizontal) + origin;
        const int x = d - ScrollOffset;
        // Ticks past the client are never seen.
        if (x > visibleEnd) break;
        TTick tick;
        tick.Position = x;
        tick.Shown = d > StripStart;
        tick.Numbered = tick.Shown && counter == 0;
        tick.Number = TickNumber(Unit, k, resolution);
        for (int i = 1; i < minorCount; ++i) {
            const double o = i * pixelsPerStep / minorCount + 0.5;
            if (d + o > StripStart) tick.Minor.push_back(int(x + o));
        }
        ticks.push_back(tick);
        // Leaves out numbers that would run into each other: with two digits (20 pixels) and 15
        // pixels a step the counter goes 0, 15, 30 and back to 0, so every second tick has a
        // number. The starting step does not depend on ScrollOffset, so scrolling keeps the same
        // ticks numbered.
        counter += pixelsPerStep;
        if (counter > numberWidth) counter = 0;
    }
    return ticks;
}
