#include "TOutwardText.h"

#include "codepage.h"

#include <cstdio>
#include <utility>

namespace platform {

TOutwardText TOutwardText::Utf8(std::string text) {
    TOutwardText outward;
    outward.text_ = std::move(text);
    return outward;
}

TOutwardText TOutwardText::FromModel(std::string_view ansi) { return Utf8(AnsiToUtf8(ansi)); }

std::string VisibleText(std::string_view utf8) {
    std::string shown;
    shown.reserve(utf8.size());
    char escape[8];
    for (size_t at = 0; at < utf8.size(); ++at) {
        const auto c = static_cast<unsigned char>(utf8[at]);
        const auto next = at + 1 < utf8.size() ? static_cast<unsigned char>(utf8[at + 1]) : 0u;
        const bool kept = c == '\n' || c == '\t' || (c == '\r' && next == '\n');
        if ((c < 0x20 && !kept) || c == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            shown += escape;
        } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            // The controls of U+0080 to U+009F, CSI among them.
            std::snprintf(escape, sizeof escape, "\\u%04x", next);
            shown += escape;
            ++at;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

}  // namespace platform
