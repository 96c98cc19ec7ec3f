#include "TActColorButton.h"

#include "choosers.h"
#include "owner_draw.h"

#include <QPainter>

TActColorButton::TActColorButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h,
                                 bool isDefault, TModule*)
    : TButton(parent, id, text ? text : "", x, y, w, h, isDefault) {
    connect(this, &QAbstractButton::clicked, this, &TActColorButton::BNClicked);
}

TActColorButton::TActColorButton(TWindow* parent, int id, TModule*) : TButton(parent, id) {
    connect(this, &QAbstractButton::clicked, this, &TActColorButton::BNClicked);
}

void TActColorButton::BNClicked() {
    if (ChooseColorA(parentWidget(), Color, nullptr)) update();
}

void TActColorButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool pressed = isDown();
    DrawButton(painter, pressed, !pressed && hasFocus());
}

void TActColorButton::DrawButton(QPainter& painter, bool pressed, bool focus) {
    const auto fill = [&painter](int left, int top, int right, int bottom, const TColor& colour) {
        painter.fillRect(EdgeRect(left, top, right, bottom), QColor(colour.Red(), colour.Green(), colour.Blue()));
    };
    const int W = width(), H = height();
    fill(0, 0, W, H, TColor::LtGray);
    for (int inset = 0; inset < 2; ++inset) {
        const int l = inset, t = inset, r = W - inset, b = H - inset;
        if (pressed) {
            fill(l, t, r, t + 1, TColor::Gray);
            fill(l, t + 1, l + 1, b, TColor::Gray);
        } else {
            fill(l, t, r - 1, t + 1, TColor::White);
            fill(l, t + 1, l + 1, b - 1, TColor::White);
            fill(r - 1, t + 1, r, b, TColor::Gray);
            fill(l + 1, b - 1, r - 1, b, TColor::Gray);
        }
    }
    fill(2, 2, W - 2, H - 2, Color);
    if (focus) DrawFocusRect(painter, EdgeRect(5, 5, W - 5, H - 5));
}
