#include "contents_mask.h"

std::string ApplyContentsMask(const std::string& contents, const std::string& mask, char placeholder) {
    std::string out;
    size_t at = 0;
    for (char c : contents) {
        while (at < mask.size() && mask[at] != placeholder) out += mask[at++];
        out += c;
        if (at < mask.size()) ++at;  // past the placeholder the character took
    }
    for (; at < mask.size(); ++at)
        if (mask[at] != placeholder) out += mask[at];
    return out;
}
