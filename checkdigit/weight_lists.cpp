#include "weight_lists.h"

#include <cstdint>
#include <limits>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Up to `maxDigits` digits at `text`, saturated to `limit`; none reads as 0.
uint64_t readNumber(const char*& text, int maxDigits, uint64_t limit) {
    uint64_t value = 0;
    for (int n = 0; n < maxDigits && isDigit(*text); ++n, ++text) {
        value = value * 10 + uint64_t(*text - '0');
        if (value > limit) value = limit;
    }
    return value;
}

const char* skipToDigit(const char* text) {
    while (*text && !isDigit(*text)) ++text;
    return text;
}

}  // namespace

int ParseWeightList(const char* text, unsigned* values, int max) {
    constexpr uint64_t kLimit = std::numeric_limits<unsigned>::max();
    for (int i = 0; i < max; ++i) values[i] = 0;
    int stored = 0;
    while (*text && stored < max) {
        const uint64_t first = readNumber(text, 10, kLimit);
        while (*text == ' ') ++text;
        if (*text == '\0' || *text == ',') {
            values[stored++] = unsigned(first);
            if (*text) text = skipToDigit(text + 1);
        } else if (*text == '.') {
            text = skipToDigit(text + 1);
            const uint64_t last = readNumber(text, 10, kLimit);
            for (uint64_t v = first; v <= last && stored < max; ++v) values[stored++] = unsigned(v);
            text = skipToDigit(text);
        } else {
            return -1;
        }
    }
    return stored;
}

WeightsValue ReadWeightsValue(std::string_view text, int32_t* weights, int max) {
    WeightsValue result;
    size_t pos = 0;
    auto skip = [&](auto isSkipped) {
        while (pos < text.size() && isSkipped(text[pos])) ++pos;
    };
    skip([](char c) { return c == ' ' || c == '\t'; });
    while (pos < text.size()) {
        if (result.count == max) {
            result.tooMany = true;
            break;
        }
        if (!isDigit(text[pos])) {
            result.stoppedEarly = true;
            break;
        }
        uint64_t value = 0;
        while (pos < text.size() && isDigit(text[pos])) {
            value = value * 10 + uint64_t(text[pos++] - '0');
            if (value > uint64_t(std::numeric_limits<int32_t>::max())) {
                value = uint64_t(std::numeric_limits<int32_t>::max());
                result.clamped = true;
            }
        }
        weights[result.count++] = int32_t(value);
        skip([](char c) { return c == ',' || c == ' ' || c == '\t'; });
    }
    return result;
}

std::string FormatWeights(const int32_t* weights, int max) {
    std::string text;
    for (int i = 0; i < max && weights[i] != 0; ++i) {
        if (i > 0) text += ',';
        text += std::to_string(weights[i]);
    }
    return text;
}
