#include "TFloatingSlipEx.h"

#include "TDockableControlBarEx.h"
#include "THarborEx.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

// Floating bars keep 4 pixels left and right and 3 above and below their gadgets.
const QMargins kFloatingMargins(4, 3, 4, 3);

}  // namespace

TFloatingSlipEx::TFloatingSlipEx(QWidget* parent, int x, int y, TDockableControlBarEx& bar)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(bar.windowTitle());
    setMouseTracking(true);
    move(x, y);
    DockableInsert(bar, nullptr);
}

TDockableControlBarEx* TFloatingSlipEx::GetBar() const {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* bar = dynamic_cast<TDockableControlBarEx*>(child)) return bar;
    return nullptr;
}

QSize TFloatingSlipEx::NonClient() const { return QSize(2 * BorderWidth, 2 * BorderWidth + CaptionHeight); }

QRect TFloatingSlipEx::ClientRect() const {
    return QRect(BorderWidth, BorderWidth + CaptionHeight, width() - NonClient().width(),
                 height() - NonClient().height());
}

QRect TFloatingSlipEx::CloseBox() const {
    return QRect(width() - BorderWidth - CaptionHeight + 1, BorderWidth + 1, CaptionHeight - 2, CaptionHeight - 2);
}

QSize TFloatingSlipEx::ComputeSize(QSize frameSize) const {
    const TDockableControlBarEx* bar = GetBar();
    if (!bar) return frameSize;
    const QSize nonClient = NonClient();
    const QSize inner(frameSize.width() > 0 ? std::max(frameSize.width() - nonClient.width(), 1) : 0,
                      frameSize.height() > 0 ? std::max(frameSize.height() - nonClient.height(), 1) : 0);
    return bar->ComputeSize(Floating, inner) + nonClient;
}

void TFloatingSlipEx::Layout(QSize frameSize) {
    resize(frameSize);
    if (TDockableControlBarEx* bar = GetBar()) {
        bar->move(ClientRect().topLeft());
        bar->Layout(Floating, frameSize - NonClient());
    }
    update();
}

void TFloatingSlipEx::SetFrameRect(const QRect& rect, bool moving) {
    const QSize fitted = ComputeSize(rect.size());
    QPoint topLeft = rect.topLeft();
    if (moving) topLeft.ry() += (rect.height() - fitted.height()) / 2;
    move(topLeft);
    Layout(fitted);
}

void TFloatingSlipEx::KeepOnScreen() {
    const QRect frame = frameGeometry();
    if (QGuiApplication::screenAt(frame.topLeft())) return;
    const QScreen* nearest = nullptr;
    int64_t best = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        const int64_t dx = std::max({area.left() - frame.left(), 0, frame.left() - area.right()});
        const int64_t dy = std::max({area.top() - frame.top(), 0, frame.top() - area.bottom()});
        if (!nearest || dx * dx + dy * dy < best) {
            nearest = screen;
            best = dx * dx + dy * dy;
        }
    }
    if (!nearest) return;
    const QRect area = nearest->availableGeometry();
    const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    move(pos() + QPoint(x, y) - frame.topLeft());
}

TRect TFloatingSlipEx::SizingRect(int side, TRect rect, const std::function<QSize(QSize)>& computeSize) {
    QSize s(rect.Width(), rect.Height());
    const bool leftOrRight = side == SideLeft || side == SideRight;
    const bool topOrBottom = side == SideTop || side == SideBottom;
    if (leftOrRight) s.setHeight(0);
    if (topOrBottom) s.setWidth(0);
    const QSize r = computeSize(s);
    if (leftOrRight) rect.top += (rect.Height() - r.height()) / 2;
    if (topOrBottom) rect.left += (rect.Width() - r.width()) / 2;
    switch (side) {
        case SideLeft:
        case SideBottomLeft:
            rect.left = rect.right - r.width();
            rect.bottom = rect.top + r.height();
            break;
        case SideRight:
        case SideBottom:
        case SideBottomRight:
            rect.right = rect.left + r.width();
            rect.bottom = rect.top + r.height();
            break;
        case SideTop:
        case SideTopRight:
            rect.top = rect.bottom - r.height();
            rect.right = rect.left + r.width();
            break;
        case SideTopLeft:
            rect.left = rect.right - r.width();
            rect.top = rect.bottom - r.height();
            break;
        default: break;
    }
    return rect;
}

void TFloatingSlipEx::DockableInsert(TDockableControlBarEx& bar, const QPoint* topLeft) {
    bar.hide();
    bar.setParent(this);
    bar.SetMargins(kFloatingMargins);
    bar.Layout(Floating);
    if (topLeft) move(*topLeft);
    Layout(bar.size() + NonClient());
    bar.show();
}

void TFloatingSlipEx::DockableMove(TDockableControlBarEx&, const QPoint* topLeft) {
    if (topLeft) move(*topLeft);
}

void TFloatingSlipEx::DockableRemoved(const QRect&) {}

int TFloatingSlipEx::SideAt(const QPoint& point) const {
    const bool left = point.x() < BorderWidth, right = point.x() >= width() - BorderWidth;
    const bool top = point.y() < BorderWidth, bottom = point.y() >= height() - BorderWidth;
    if (top) return left ? SideTopLeft : right ? SideTopRight : SideTop;
    if (bottom) return left ? SideBottomLeft : right ? SideBottomRight : SideBottom;
    if (left) return SideLeft;
    if (right) return SideRight;
    return 0;
}

bool TFloatingSlipEx::InCaption(const QPoint& point) const {
    return SideAt(point) == 0 && point.y() < BorderWidth + CaptionHeight;
}

void TFloatingSlipEx::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    TDockableControlBarEx* bar = GetBar();
    THarborEx* harbor = GetHarbor();
    // The whole frame around the bar answers as its caption does: the bar takes its own clicks.
    if (event->button() == Qt::RightButton) {
        // The bars' list, as a right click on the docking bands shows it.
        std::unique_ptr<QMenu> menu = harbor ? harbor->BuildToolbarMenu(true) : nullptr;
        if (QMenu* popup = menu ? THarborEx::FirstSubmenu(*menu) : nullptr)
            popup->exec(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    if (CloseBox().contains(point)) {
        // The bar may refuse the close and put itself away.
        QCloseEvent close;
        if (bar) QApplication::sendEvent(bar, &close);
        if (close.isAccepted()) hide();
        return;
    }
    if (const int side = SideAt(point)) {
        SizingSide = side;
        SizingStart = event->globalPosition().toPoint();
        const QRect frame = frameGeometry();
        SizingFrom = TRect(frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1);
        return;
    }
    if (InCaption(point) && bar && harbor) {
        const QPoint grab = event->globalPosition().toPoint();
        harbor->DockDraggingBegin(*bar, grab, grab - frameGeometry().topLeft());
    }
}

void TFloatingSlipEx::mouseMoveEvent(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    if (SizingSide != 0) {
        const QPoint d = global - SizingStart;
        TRect rect = SizingFrom;
        if (SizingSide == SideLeft || SizingSide == SideTopLeft || SizingSide == SideBottomLeft) rect.left += d.x();
        if (SizingSide == SideRight || SizingSide == SideTopRight || SizingSide == SideBottomRight) rect.right += d.x();
        if (SizingSide == SideTop || SizingSide == SideTopLeft || SizingSide == SideTopRight) rect.top += d.y();
        if (SizingSide == SideBottom || SizingSide == SideBottomLeft || SizingSide == SideBottomRight) rect.bottom += d.y();
        ClampToTrackSize(rect);
        TRect sized = SizingRect(SizingSide, rect, [this](QSize s) { return ComputeSize(s); });
        ClampToTrackSize(sized);
        SetFrameRect(QRect(sized.left, sized.top, sized.Width(), sized.Height()));
        return;
    }
    if (THarborEx* harbor = GetHarbor(); harbor && GetBar() && harbor->IsDragging(*GetBar())) {
        harbor->DockDraggingTick(global);
        return;
    }
    static const Qt::CursorShape shapes[] = {Qt::ArrowCursor,     Qt::SizeHorCursor, Qt::SizeHorCursor,
                                             Qt::SizeVerCursor,   Qt::SizeFDiagCursor, Qt::SizeBDiagCursor,
                                             Qt::SizeVerCursor,   Qt::SizeBDiagCursor, Qt::SizeFDiagCursor};
    setCursor(shapes[SideAt(event->position().toPoint())]);
}

void TFloatingSlipEx::ClampToTrackSize(TRect& rect) const {
    QSize minTrack(0, 0), maxTrack(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (TDockableControlBarEx* bar = GetBar()) bar->GetMinMaxTrackSize(minTrack, maxTrack);
    const bool left = SizingSide == SideLeft || SizingSide == SideTopLeft || SizingSide == SideBottomLeft;
    const bool top = SizingSide == SideTop || SizingSide == SideTopLeft || SizingSide == SideTopRight;
    const int width = std::clamp(rect.Width(), minTrack.width(), maxTrack.width());
    const int height = std::clamp(rect.Height(), minTrack.height(), maxTrack.height());
    // The side being dragged gives way; the other stays.
    if (left)
        rect.left = rect.right - width;
    else
        rect.right = rect.left + width;
    if (top)
        rect.top = rect.bottom - height;
    else
        rect.bottom = rect.top + height;
}

void TFloatingSlipEx::mouseReleaseEvent(QMouseEvent* event) {
    if (SizingSide != 0) {
        SizingSide = 0;
        return;
    }
    if (THarborEx* harbor = GetHarbor(); harbor && GetBar() && harbor->IsDragging(*GetBar()))
        harbor->DockDraggingEnd(event->globalPosition().toPoint());
}

void TFloatingSlipEx::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || CloseBox().contains(event->position().toPoint())) return;
    // The press before it may have begun sizing by a border.
    SizingSide = 0;
    if (TDockableControlBarEx* bar = GetBar()) bar->ToggleDocking();
}

void TFloatingSlipEx::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colors = palette();
    painter.fillRect(rect(), colors.color(QPalette::Button));
    painter.setPen(colors.color(QPalette::Shadow));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(colors.color(QPalette::Light));
    painter.drawLine(1, 1, width() - 2, 1);
    painter.drawLine(1, 1, 1, height() - 2);
    const QRect caption(BorderWidth, BorderWidth, width() - 2 * BorderWidth, CaptionHeight);
    painter.fillRect(caption, colors.color(QPalette::Highlight));
    QFont small = font();
    small.setPixelSize(CaptionHeight - 2);
    painter.setFont(small);
    painter.setPen(colors.color(QPalette::HighlightedText));
    painter.drawText(caption.adjusted(2, 0, -CaptionHeight, 0), Qt::AlignLeft | Qt::AlignVCenter, windowTitle());
    const QRect box = CloseBox();
    painter.fillRect(box, colors.color(QPalette::Button));
    painter.setPen(colors.color(QPalette::ButtonText));
    painter.drawLine(box.left() + 2, box.top() + 2, box.right() - 2, box.bottom() - 2);
    painter.drawLine(box.right() - 2, box.top() + 2, box.left() + 2, box.bottom() - 2);
}
