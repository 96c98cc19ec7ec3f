/*
 * Splits a comma list into its items in one pass from left to right, and converts a single item to
 * a number with strict checking.
 */
#include "comma_text.h"

#include <charconv>
#include <stdexcept>

namespace {

// The cast keeps bytes from 0x80 up, as in UTF-8 letters, from comparing as negative and so as
// blank.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

// Blanks separate items as well as commas do: a, "b ""c""" d, gives a, then b "c", then d, then an
// empty item for the last comma. A text of blanks alone gives no items.
std::vector<std::string> SplitCommaText(std::string_view text) {
    std::vector<std::string> items;
    size_t at = 0;
    while (at < text.size() && isBlank(text[at])) ++at;
    if (at == text.size()) return items;
    while (true) {
        std::string item;
        if (at < text.size() && text[at] == '"') {
            ++at;
            while (at < text.size()) {
                if (text[at] == '"') {
                    if (at + 1 < text.size() && text[at + 1] == '"') {
                        item += '"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                item += text[at++];
            }
        } else {
            while (at < text.size() && !isBlank(text[at]) && text[at] != ',') item += text[at++];
        }
        items.push_back(item);
        while (at < text.size() && isBlank(text[at])) ++at;
        if (at >= text.size()) break;
        if (text[at] == ',') {
            ++at;
            while (at < text.size() && isBlank(text[at])) ++at;
            // A comma at the very end leaves one more, empty item.
            if (at >= text.size()) {
                items.emplace_back();
                break;
            }
        }
    }
    return items;
}

int32_t CommaItemToInt(const std::string& item) {
    int32_t value = 0;
    const char* first = item.data();
    // from_chars accepts a minus but no plus, so the plus is stepped over.
    if (!item.empty() && item[0] == '+') ++first;
    const auto result = std::from_chars(first, item.data() + item.size(), value);
    // The end check rejects trailing text such as 12x; a number beyond 32 bits fails through ec.
    if (item.empty() || result.ec != std::errc() || result.ptr != item.data() + item.size())
        throw std::runtime_error("'" + item + "' is not a valid integer value");
    return value;
}
