#include "TButton.h"

#include "codepage.h"

TButton::TButton(TWindow* parent, int id) : QPushButton(parent), TControl(this, id) {}

TButton::TButton(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h, bool isDefault)
    : QPushButton(platform::AnsiToUnicode(text), parent), TControl(this, id, QRect(x, y, w, h)) {
    setAutoDefault(false);
    setDefault(isDefault);
}
