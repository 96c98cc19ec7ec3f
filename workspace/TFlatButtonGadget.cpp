#include "TFlatButtonGadget.h"

#include "services/application_module.h"
#include "platform/TModule.h"

#include <QPainter>

TFlatButtonGadget::TFlatButtonGadget(int bitmapId, int commandId, TType type, bool enabled, TState state, bool repeat,
                                     QWidget* parent)
    : TButtonGadget(commandId, type, enabled, state, repeat, parent) {
    BuildCelArray(ApplicationModule().LoadBitmap(bitmapId));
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
    if (!Cels.empty()) return Cels.front().size() + QSize(2 * BorderWidth, 2 * BorderWidth);
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(toolTip()) + 4 * BorderWidth, metrics.height() + 4 * BorderWidth);
}

void TFlatButtonGadget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const TPaintPlan plan = PlanPaint();
    PaintBorder(painter, plan.border, rect());
    const QRect inner = rect().adjusted(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth);
    const QPixmap* cel =
        Cels.empty() ? nullptr : &Cels[static_cast<size_t>(plan.cel) < Cels.size() ? static_cast<size_t>(plan.cel) : 0];
    PaintFace(painter, inner, cel, toolTip(), plan.face, plan.drawPressed);
}

void TFlatButtonGadget::BuildCelArray(const QPixmap& glyph) {
    Cels.clear();
    if (glyph.isNull()) return;
    const int width = glyph.width() / 2;
    Cels.push_back(glyph.copy(0, 0, width, glyph.height()));
    Cels.push_back(glyph.copy(width, 0, width, glyph.height()));
}
