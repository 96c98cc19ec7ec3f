/*
 * Works out the look of a flat button from its enabled, hot, pressed and latched state and draws
 * it with the base class's painter. Paint must call UpdateBorderStyle before PlanPaint, because
 * the plan copies the stored BorderStyle and would otherwise carry the border of an earlier paint.
 * BuildCelArray fills Glyph, which both the size hint and the painting measure.
 */
#include "TButtonGadgetEx.h"

#include "TButtonGadgetEnablerEx.h"
#include "TDockableControlBarEx.h"

#include "services/application_module.h"
#include "platform/TModule.h"

#include <QEvent>
#include <QPainter>

TButtonGadgetEx::TButtonGadgetEx(int glyphId, int commandId, TType type, bool enabled, TState state, QWidget* parent)
    : TButtonGadget(commandId, type, enabled, state, false, parent), GlyphId(glyphId) {
    BuildCelArray();
}

void TButtonGadgetEx::BuildCelArray() {
    Glyph = {};
    if (GlyphId == 0) return;
    const QPixmap bitmap = ApplicationModule().LoadBitmap(GlyphId);
    if (bitmap.isNull()) {
        // With the id at 0, later palette changes return at the top and do not try the load again.
        GlyphId = 0;
        return;
    }
    // A 32 by 16 bitmap is cut to its left 16 by 16; one of 24 by 16 is below twice its height and
    // stays whole.
    Glyph = bitmap.width() >= 2 * bitmap.height() ? bitmap.copy(0, 0, bitmap.width() / 2, bitmap.height()) : bitmap;
}

void TButtonGadgetEx::changeEvent(QEvent* event) {
    // New system colours: the glyph is made again for them.
    if (event->type() == QEvent::PaletteChange) BuildCelArray();
    TButtonGadget::changeEvent(event);
}

void TButtonGadgetEx::CommandEnable() {
    // The enabler writes to the button itself, so without an answer the button keeps its present
    // state.
    TButtonGadgetEnablerEx enabler(*this);
    RouteEnabler(enabler);
}

void TButtonGadgetEx::MouseEnter() {
    TButtonGadget::MouseEnter();
    auto* bar = dynamic_cast<TDockableControlBarEx*>(parentWidget());
    // Must follow the base call, which sets Hot whatever the bar is.
    Hot = bar && bar->GetHarbor();
    update();
}

void TButtonGadgetEx::MouseLeave() {
    TButtonGadget::MouseLeave();
    update();
}

// Pressing shows in the border only while the button is hot; a latched button keeps its sunken
// edge after the mouse has left.
void TButtonGadgetEx::UpdateBorderStyle() {
    BorderStyle = None;
    if (!isEnabled()) return;
    if (Hot)
        BorderStyle = isDown() || State == Down ? Recessed : Raised;
    else if (State == Down)
        BorderStyle = Recessed;
}

TButtonGadget::TPaintPlan TButtonGadgetEx::PlanPaint() const {
    TPaintPlan plan;
    plan.border = BorderStyle;
    plan.cel = 0;
    const bool pressed = isDown();
    if (!isEnabled()) {
        plan.face = FaceDisabled;
    } else if (State == Indeterminate) {
        plan.face = FaceIndeterminate;
        plan.drawPressed = pressed;
    } else if (State == Down) {
        // Under the mouse a latched button loses its dithered face but is drawn moved; at rest it
        // is dithered and unmoved.
        plan.face = Hot ? FaceNormal : FaceDown;
        plan.drawPressed = Hot || pressed;
    } else {
        plan.drawPressed = pressed;
    }
    return plan;
}

QSize TButtonGadgetEx::sizeHint() const {
    return (Glyph.isNull() ? QSize() : Glyph.size()) + QSize(2 * BorderWidth, 2 * BorderWidth);
}

QRect TButtonGadgetEx::InnerRect(const QRect& bounds) const {
    return bounds.adjusted(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth);
}

void TButtonGadgetEx::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Paint(painter, rect());
}

void TButtonGadgetEx::Paint(QPainter& painter, const QRect& bounds) {
    UpdateBorderStyle();
    PaintBorder(painter, bounds);
    const TPaintPlan plan = PlanPaint();
    // The glyph sits at the left, so that a caption or an arrow can follow it.
    const QRect inner = InnerRect(bounds);
    // The face is exactly as wide as the glyph, so PaintFace centres it only vertically and the
    // dither ends at the glyph's right edge.
    const QRect face(inner.topLeft(), QSize(Glyph.isNull() ? inner.width() : Glyph.width(), inner.height()));
    PaintFace(painter, face, Glyph.isNull() ? nullptr : &Glyph, QString(), plan.face, plan.drawPressed);
}

void TButtonGadgetEx::PaintBorder(QPainter& painter, const QRect& bounds) const {
    TButtonGadget::PaintBorder(painter, BorderStyle, bounds);
}
