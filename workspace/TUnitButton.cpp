#include "TUnitButton.h"

#include "platform/window_ids.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QWheelEvent>

namespace {

constexpr const char* kCaptions[TUnitButton::UnitCount] = {"cm", "in", "dot", "mm"};

}  // namespace

TUnitButton::TUnitButton(QWidget* parent, int id, const QString& text, int x, int y, int w, int h)
    : QPushButton(text, parent) {
    platform::SetWindowId(this, id);
    setGeometry(x, y, w, h);
    setEnabled(false);
    setFocusPolicy(Qt::NoFocus);
    QFont small = font();
    small.setFamily("MS Sans Serif");
    small.setPixelSize(11);
    small.setWeight(QFont::Normal);
    setFont(small);
}

// A unit outside the four keeps the caption it has.
void TUnitButton::SetUnit(int unit) {
    Unit = unit == -1 ? (Unit + 1) % UnitCount : unit;
    if (Unit >= 0 && Unit < UnitCount && text() != kCaptions[Unit]) setText(kCaptions[Unit]);
    update();
}

// A disabled widget would drop the wheel, and the button has no use for it.
bool TUnitButton::event(QEvent* event) {
    if (event->type() != QEvent::Wheel) return QPushButton::event(event);
    if (!WheelTarget) return true;
    auto* wheel = static_cast<QWheelEvent*>(event);
    auto* area = qobject_cast<QAbstractScrollArea*>(WheelTarget);
    QWidget* target = area ? area->viewport() : WheelTarget;
    const QPointF at = target->mapFromGlobal(wheel->globalPosition());
    QWheelEvent passed(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                       wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
    QApplication::sendEvent(target, &passed);
    return true;
}
