#include "TOutwardText.h"

#include "codepage.h"

#include <utility>

namespace platform {

TOutwardText TOutwardText::Utf8(std::string text) {
    TOutwardText outward;
    outward.text_ = std::move(text);
    return outward;
}

TOutwardText TOutwardText::FromModel(std::string_view ansi) { return Utf8(AnsiToUtf8(ansi)); }

}  // namespace platform
