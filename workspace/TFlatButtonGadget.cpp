#include "TFlatButtonGadget.h"

#include "TGadgetWindow.h"

#include "app/services/application_module.h"
#include "platform/TModule.h"
#include "app/services/commands.h"

#include <QIcon>
#include <QPainter>
#include <qdrawutil.h>

namespace {

constexpr int kBorder = 2;  // room for the widest border on each side

}  // namespace

TFlatButtonGadget::TFlatButtonGadget(int bitmapId, int commandId, TType type, bool enabled, TState state, bool repeat,
                                     QWidget* parent)
    : QAbstractButton(parent), CommandId(commandId), Type(type), State(state) {
    setEnabled(enabled);
    setAutoRepeat(repeat || type == RepeatCmd);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    BuildCelArray(ApplicationModule().LoadBitmap(bitmapId));
    connect(this, &QAbstractButton::clicked, this, [this] { Clicked(); });
}

void TFlatButtonGadget::SetButtonState(TState state) {
    if (State == state) return;
    State = state;
    update();
}

TFlatButtonGadget::TPaintPlan TFlatButtonGadget::PlanPaint() const {
    const bool enabled = isEnabled();
    const bool pressed = isDown();
    TPaintPlan plan;
    if (Hot)
        plan.border = State == Down || pressed ? ButtonDn : Raised;
    else
        plan.border = Type != Command && State == Down ? ButtonDn : Plain;
    plan.cel = Hot && enabled && Type == Command ? 0 : 1;
    if (!enabled) {
        plan.face = FaceDisabled;
    } else if (State == Indeterminate) {
        plan.face = FaceIndeterminate;
        plan.drawPressed = pressed;
    } else if (State == Down && !pressed && !Hot) {
        plan.face = FaceDown;
    } else {
        plan.face = FaceNormal;
        plan.drawPressed = pressed || (Hot && State == Down);
    }
    return plan;
}

QSize TFlatButtonGadget::sizeHint() const {
    if (!Cels.empty()) return Cels.front().size() + QSize(2 * kBorder, 2 * kBorder);
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(toolTip()) + 4 * kBorder, metrics.height() + 4 * kBorder);
}

void TFlatButtonGadget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const TPaintPlan plan = PlanPaint();
    PaintBorder(painter, plan.border);
    PaintFace(painter, plan);
}

void TFlatButtonGadget::PaintBorder(QPainter& painter, TBorderStyle style) const {
    if (style == None) return;
    const QPalette& colors = palette();
    const QRect r = rect();
    if (style == Raised && isEnabled()) {
        painter.setPen(colors.color(QPalette::Light));
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(colors.color(QPalette::Dark));
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    } else if (style == ButtonDn && isEnabled()) {
        qDrawWinButton(&painter, r, colors, true);
    } else {
        painter.setPen(QPen(colors.color(QPalette::Button), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(1, 1, -1, -1));
    }
}

void TFlatButtonGadget::PaintFace(QPainter& painter, const TPaintPlan& plan) const {
    const QRect inner = rect().adjusted(kBorder, kBorder, -kBorder, -kBorder);
    if (plan.face == FaceDown || plan.face == FaceIndeterminate)
        painter.fillRect(inner, QBrush(palette().color(QPalette::Light), Qt::Dense4Pattern));
    const QPoint offset = plan.drawPressed ? QPoint(1, 1) : QPoint();
    if (Cels.empty()) {
        painter.setPen(palette().color(plan.face == FaceDisabled ? QPalette::Disabled : QPalette::Active,
                                       QPalette::ButtonText));
        painter.drawText(inner.translated(offset), Qt::AlignCenter, toolTip());
        return;
    }
    const QPixmap& cel = Cels[static_cast<size_t>(plan.cel) < Cels.size() ? plan.cel : 0];
    const bool grey = plan.face == FaceDisabled || plan.face == FaceIndeterminate;
    const QPixmap image = grey ? QIcon(cel).pixmap(cel.size(), QIcon::Disabled) : cel;
    const QPoint origin = inner.topLeft() + QPoint((inner.width() - image.width()) / 2,
                                                   (inner.height() - image.height()) / 2);
    painter.drawPixmap(origin + offset, image);
}

void TFlatButtonGadget::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    MouseEnter();
}

void TFlatButtonGadget::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    MouseLeave();
}

void TFlatButtonGadget::MouseEnter() {
    Hot = true;
    if (TGadgetWindow* bar = TGadgetWindow::Of(this); bar && bar->GetHintMode() == TGadgetWindow::EnterHints)
        bar->SetHintCommand(parentWidget(), CommandId);
    repaint();
}

void TFlatButtonGadget::MouseLeave() {
    Hot = false;
    if (TGadgetWindow* bar = TGadgetWindow::Of(this); bar && bar->GetHintMode() == TGadgetWindow::EnterHints)
        bar->SetHintCommand(parentWidget(), -1);
    repaint();
}

void TFlatButtonGadget::BuildCelArray(const QPixmap& glyph) {
    Cels.clear();
    if (glyph.isNull()) return;
    const int width = glyph.width() / 2;
    Cels.push_back(glyph.copy(0, 0, width, glyph.height()));
    Cels.push_back(glyph.copy(width, 0, width, glyph.height()));
}

void TFlatButtonGadget::nextCheckState() {}

void TFlatButtonGadget::Clicked() {
    if (Type == NonExclusive)
        SetButtonState(State == Down ? Up : Down);
    else if (Type == Exclusive || Type == SemiExclusive)
        SetButtonState(Down);
    SendCommand(this, CommandId);
}
