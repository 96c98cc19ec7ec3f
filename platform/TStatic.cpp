#include "TStatic.h"

#include "codepage.h"

#include <algorithm>
#include <cstring>

TStatic::TStatic(TWindow* parent, int id, unsigned textLimit)
    : QLabel(parent), TControl(this, id), textLimit_(textLimit) {}

TStatic::TStatic(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h, unsigned textLimit)
    : QLabel(platform::AnsiToUnicode(text), parent), TControl(this, id, QRect(x, y, w, h)), textLimit_(textLimit) {}

std::string TStatic::GetText() const { return platform::UnicodeToAnsi(text()); }

void TStatic::SetText(const std::string& text) { setText(platform::AnsiToUnicode(text)); }

unsigned TStatic::Transfer(void* buffer, TTransferDirection direction) {
    if (textLimit_ == 0) return 0;
    auto* text = static_cast<char*>(buffer);
    if (direction == tdGetData) {
        const std::string value = GetText();
        const size_t n = std::min<size_t>(value.size(), textLimit_);
        std::memcpy(text, value.data(), n);
        text[n] = '\0';
    } else if (direction == tdSetData) {
        SetText(std::string(text, strnlen(text, textLimit_)));
    }
    return textLimit_ + 1;
}
