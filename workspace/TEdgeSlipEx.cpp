/*
 * Keeps the bars docked at one edge in place and makes the strip as thick as they need. Inserting,
 * moving, removing or resizing a bar ends in Relayout, which hands the bars' client rectangles to
 * TGridLayout, moves the bars to the results and sets the thickness. A new thickness makes the
 * frame lay itself out and the slip run Relayout once more. Places are held in client coordinates,
 * so code that reads or sets a child's position has to allow for ClientTop.
 */
#include "TEdgeSlipEx.h"

#include "TDecoratedFrame.h"
#include "TDockableControlBarEx.h"
#include "TGridLayout.h"
#include "THarborEx.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The etched line along a slip's inner side.
constexpr int kEtchedLine = 2;
// Where a bar goes that comes without a place: the first line, first position.
constexpr int kFirstPos = -2;
// Before every line: a line coordinate that no line of bars reaches.
constexpr int kBeforeAllLines = -(1 << 20);

}  // namespace

// An empty slip has no thickness and so takes no room in the frame; SetThickness opens it when
// bars arrive.
TEdgeSlipEx::TEdgeSlipEx(TDecoratedFrame& frame, int location)
    : QWidget(&frame), Frame(frame), Location(location), Vertical(location == Left || location == Right) {
    setWindowTitle("EdgeSlipEx");
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    if (Vertical)
        setFixedWidth(0);
    else
        setFixedHeight(0);
}

// Counts the etched line above the bars only, 2 pixels on every slip but the bottom one. At height
// 0 no line is drawn, so the offset is 0 as well.
int TEdgeSlipEx::ClientTop() const { return height() > 0 && Location != Bottom ? kEtchedLine : 0; }

// The etched lines run horizontally and so shorten columns but not rows: a left slip 300 high has
// lines at both ends and leaves 296.
int TEdgeSlipEx::Limit() const {
    if (!Vertical) return width();
    const int nonClient = height() > 0 ? (Location != Bottom ? kEtchedLine : 0) + (Location != Top ? kEtchedLine : 0) : 0;
    return std::max(height() - nonClient, 0);
}

// `pos` runs along a line of bars, `line` across the lines. With visible bars covering (0, 0) to
// 200x30 in a top slip, RightOf gives (199, -2), Below gives (-2, 30), and Above gives -2 with the
// coordinate before all lines. LeftOf and no position both give (-2, -2).
QPoint TEdgeSlipEx::RelativePlace(int position) const {
    QRect bars;
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(this)) bars |= child->geometry().translated(0, -ClientTop());
    const bool alongLine =
        Vertical ? position == Above || position == Below : position == LeftOf || position == RightOf;
    const bool after = position == Below || position == RightOf;
    int pos = kFirstPos, line = kFirstPos;
    if (alongLine && after && !bars.isEmpty())
        pos = Vertical ? bars.bottom() : bars.right();
    else if (!alongLine && after && !bars.isEmpty())
        line = (Vertical ? bars.right() : bars.bottom()) + 1;
    else if (!alongLine && position != NoRelPosition)
        line = kBeforeAllLines;
    return Vertical ? QPoint(line, pos) : QPoint(pos, line);
}

QPoint TEdgeSlipEx::ClientToScreen(const QPoint& point) const { return mapToGlobal(point + QPoint(0, ClientTop())); }

QPoint TEdgeSlipEx::ScreenToClient(const QPoint& point) const { return mapFromGlobal(point) - QPoint(0, ClientTop()); }

void TEdgeSlipEx::MoveBar(QWidget* bar, const QPoint& client) {
    const QPoint target = client + QPoint(0, ClientTop());
    if (bar->pos() != target) bar->move(target);
}

void TEdgeSlipEx::SetBarMargins(QWidget* window) {
    auto* bar = dynamic_cast<TDockableControlBarEx*>(window);
    if (!bar || !GetHarbor()) return;
    // 9 pixels of gripper plus 5 on the side where the bar begins.
    bar->SetMargins(Vertical ? QMargins(5, 14, 5, 5) : QMargins(14, 5, 5, 5));
}

// Hiding comes first, while the old parent is still set, so that a visible bar's hideEvent
// remembers the place it leaves. The margins must precede Layout, which counts them in the size.
// The bar is shown again once it has its final place.
void TEdgeSlipEx::DockableInsert(TDockableControlBarEx& bar, const QPoint* topLeft) {
    bar.hide();
    bar.setParent(this);
    SetBarMargins(&bar);
    // Layout reports a size change to the new parent; the flag holds back that relayout until
    // DockableMove has given the bar a place.
    Inserting = true;
    bar.Layout(Vertical ? Left : Top);
    Inserting = false;
    DockableMove(bar, topLeft);
    bar.show();
}

void TEdgeSlipEx::DockableMove(TDockableControlBarEx& bar, const QPoint* topLeft) {
    MoveBar(&bar, topLeft ? ScreenToClient(*topLeft) : QPoint(kFirstPos, kFirstPos));
    Relayout(&bar);
}

void TEdgeSlipEx::DockableRemoved(const QRect&) { Relayout(nullptr); }

void TEdgeSlipEx::DockableResized() {
    if (!Inserting) Relayout(nullptr);
}

namespace {

// Hidden bars are included, unlike in RelativePlace, so a bar being inserted takes part before it
// is shown.
std::vector<std::pair<QWidget*, QRect>> barRects(const QWidget& slip, int clientTop) {
    std::vector<std::pair<QWidget*, QRect>> rects;
    for (QWidget* child : slip.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        rects.emplace_back(child, child->geometry().translated(0, -clientTop));
    return rects;
}

}  // namespace

void TEdgeSlipEx::Relayout(QWidget* moving) {
    TGridLayout layout(Location, moving);
    layout.Build(barRects(*this, ClientTop()));
    const int thickness = layout.ArrangeMoving(Limit());
    layout.ApplyPositions([this](QWidget* bar, QPoint client) { MoveBar(bar, client); });
    SetThickness(thickness);
}

// Unlike Relayout, this discards the current places: all bars start from the same point and
// ArrangeAll spreads them out.
void TEdgeSlipEx::SetupWindow() {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) MoveBar(child, {kFirstPos, kFirstPos});
    TGridLayout layout(Location, nullptr);
    layout.Build(barRects(*this, ClientTop()));
    const int thickness = layout.ArrangeAll(Limit());
    layout.ApplyPositions([this](QWidget* bar, QPoint client) { MoveBar(bar, client); });
    SetThickness(thickness);
}

void TEdgeSlipEx::SetThickness(int thickness) {
    const int current = Vertical ? width() : height();
    if (Vertical)
        setFixedWidth(thickness);
    else
        setFixedHeight(thickness);
    if (thickness != current) {
        // The bars keep their client places when the etched line comes or goes.
        Frame.LayoutDecorations();
        Relayout(nullptr);
    }
}

void TEdgeSlipEx::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width(), h = height();
    auto etched = [&](int y) {
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, y, w - 1, y);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(0, y + 1, w - 1, y + 1);
    };
    if (h <= 0) return;
    if (Location != Bottom) etched(0);
    if (Location != Top) etched(h - kEtchedLine);
}

void TEdgeSlipEx::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // childAt() returns the innermost widget, so a press on a gadget finds the gadget instead of a
    // bar and starts no drag. ShouldBeginDrag expects bar coordinates, hence the mapping.
    if (auto* bar = dynamic_cast<TDockableControlBarEx*>(childAt(point));
        event->button() == Qt::LeftButton && bar && bar->parentWidget() == this && GetHarbor() &&
        bar->ShouldBeginDrag(bar->mapFrom(this, point))) {
        const QPoint grab = event->globalPosition().toPoint();
        if (GetHarbor()->DockDraggingBegin(*bar, grab, grab - bar->GetRect().topLeft())) return;
    }
    QWidget::mousePressEvent(event);
}
