/*
 * Numbers names by their place in one list: the first gets 0xC000, the second 0xC001. Names are
 * only appended, never removed or reordered, which keeps numbers already handed out valid.
 */
#include "clipboard_format.h"

#include <string>
#include <vector>

namespace {

constexpr uint16_t kFirstFormat = 0xC000;

std::vector<std::string>& formats() {
    static std::vector<std::string> names;
    return names;
}

}  // namespace

uint16_t RegisterClipboardFormat(std::string_view name) {
    std::vector<std::string>& names = formats();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<uint16_t>(kFirstFormat + i);
    names.emplace_back(name);
    return static_cast<uint16_t>(kFirstFormat + names.size() - 1);
}

QString ClipboardFormatMimeType(uint16_t format) {
    const std::vector<std::string>& names = formats();
    // The lower bound is tested first, so the index cannot be negative.
    if (format < kFirstFormat || static_cast<size_t>(format - kFirstFormat) >= names.size()) return {};
    return "application/x-" + QString::fromStdString(names[format - kFirstFormat]).toLower();
}
