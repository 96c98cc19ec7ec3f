/*
 * Draws a tab-shaped button and keeps the state its dialog sets on it. Each state setter stores
 * its own flag and asks for a repaint, while SetTab only stores numbers. Painting depends on the
 * hidden and disabled flags; the selected flag and the tab extent are just kept for callers to
 * read.
 */
#include "TPaperButton.h"

#include "platform/screen_font.h"

#include <QEvent>
#include <QPainter>

TPaperButton::TPaperButton(TWindow* parent, int id, const std::string& caption, int x, int y, int w, int h)
    : TButton(parent, id, caption, x, y, w, h) {
    setFocusPolicy(Qt::StrongFocus);
}

void TPaperButton::Select(bool selected) {
    selected_ = selected;
    update();
}

void TPaperButton::SetHidden(bool hidden) {
    // Kept apart from Qt's visibility, which is also false when merely the parent is hidden.
    hidden_ = hidden;
    setVisible(!hidden);
    update();
}

void TPaperButton::SetDisabled(bool disabled) {
    disabled_ = disabled;
    setEnabled(!disabled);
    update();
}

void TPaperButton::SetTab(int left, int right) {
    tabLeft_ = left;
    tabRight_ = right;
}

bool TPaperButton::event(QEvent* event) {
    // The focus moves before the base handles the shortcut, because that handling triggers the
    // click and the click's receiver looks at the focus.
    if (event->type() == QEvent::Shortcut) setFocus(Qt::ShortcutFocusReason);
    return TButton::event(event);
}

void TPaperButton::paintEvent(QPaintEvent*) {
    if (hidden_) return;
    QPainter painter(this);
    const QPalette& colours = palette();
    // Colours come from the Active group, so the tab looks the same in an inactive window.
    painter.fillRect(rect(), colours.color(QPalette::Active, QPalette::Button));
    // The item rectangle with its right edge moved in by one.
    const int left = 0, top = 0, right = width() - 2, bottom = height() - 1;
    painter.setPen(colours.color(QPalette::Active, QPalette::Light));
    // The outline climbs the left side, cuts the corner from (0, 2) to (2, 0) and follows the top.
    // At width 80, right is 78, so column 79 shows only the background.
    painter.drawLine(left, bottom, left, top + 2);
    painter.drawLine(left, top + 2, left + 2, top);
    painter.drawLine(left + 2, top, right - 2, top);
    painter.setPen(disabled_ ? QColor(192, 192, 192) : colours.color(QPalette::Active, QPalette::Shadow));
    painter.drawLine(right - 1, top + 1, right, top + 2);
    painter.drawLine(right, top + 2, right, bottom);
    painter.setPen(colours.color(QPalette::Active, QPalette::Midlight));
    painter.drawLine(left + 1, bottom, left + 1, top + 2);
    painter.drawLine(left + 2, top + 1, right - 2, top + 1);
    painter.setPen(colours.color(QPalette::Active, QPalette::Dark));
    painter.drawLine(right - 1, top + 2, right - 1, bottom);
    painter.setFont(platform::ScreenFont("MS Sans Serif", 10, 400));
    painter.setPen(disabled_ ? colours.color(QPalette::Disabled, QPalette::WindowText)
                             : colours.color(QPalette::Active, QPalette::WindowText));
    // The caption starts three pixels down, clear of the edge lines.
    painter.drawText(QRect(left, top + 3, right - left, bottom - top - 3),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic, text());
}
