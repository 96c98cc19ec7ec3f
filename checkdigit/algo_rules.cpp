#include "algo_rules.h"

#include <charconv>
#include <cstring>

namespace {

// Data bytes count as the original's signed char did, whatever the host's char is.
int charValue(char c) { return static_cast<signed char>(c) - '0'; }

int writeOne(char c, unsigned char* out, int outLength) {
    if (outLength < 2) return 0;
    out[0] = static_cast<unsigned char>(c);
    out[1] = '\0';
    return 1;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Past this the sum is folded by the modulus: endless data cannot overflow it, and
// the remainder keeps its value and sign.
constexpr int64_t kFoldBound = int64_t(1) << 62;

}  // namespace

int CalcGenericRule(const tagAlgoStr& algo, const char* data, unsigned char* out, int outLength) {
    const bool postal = algo.Modulus == kModulo11 || algo.Modulus == kTaiwanModulo11;
    const int64_t m = postal ? 11 : algo.Modulus;
    if (m <= 0) return 0;

    int64_t sum = 0;
    int j = 0;
    for (const char* c = data; *c; ++c) {
        // A blank, a sign or a byte above 127 counts below zero and would give a check
        // character outside the rule's digits: such data has none.
        if (charValue(*c) < 0) return 0;
        int64_t p = int64_t(charValue(*c)) * algo.Weights[j];
        if (algo.Products)
            sum += p;
        else
            for (; p != 0; p /= 10) sum += p % 10;
        if (sum > kFoldBound || sum < -kFoldBound) sum %= m;
        if (++j == kMaxWeights || algo.Weights[j] == 0) j = 0;
    }

    int64_t r = sum % m;
    // Negative weights, which a record made in code may hold, give no check character.
    if (r < 0) return 0;
    if (algo.Complements) {
        if (r != 0)
            r = m - r;
        else if (postal)
            r = 11;
    }
    if (postal) {
        // Postal item numbers: a complement of 10 prints as 0, one of 11 as 5.
        if (r == 10) r = 0;
        else if (r == 11) r = 5;
    }

    char text[24];
    auto end = std::to_chars(text, text + sizeof text, r).ptr;
    const char* begin = algo.OneDigit ? end - 1 : text;
    const int length = int(end - begin);
    if (length + 1 > outLength) return 0;
    std::memcpy(out, begin, size_t(length));
    out[length] = '\0';
    return length;
}

int CalcModulo43(const char* data, unsigned char* out, int outLength) {
    // Code 39's 43 data characters in value order; "*" is the start/stop character.
    static constexpr char kCharset[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
    if (outLength < 2) return 0;
    int64_t sum = 0;
    for (const char* c = data; *c; ++c) {
        if (*c == '*') return 0;
        if (const char* at = std::strchr(kCharset, *c)) sum += at - kCharset;
    }
    return writeOne(kCharset[sum % 43], out, outLength);
}

int CalcCustom01(char* data, unsigned char* out, int outLength) {
    // Vehicle identification number check digit: the ninth character checks the other 16.
    static constexpr int kWeights[17] = {8, 7, 6, 5, 4, 3, 2, 10, 0, 9, 8, 7, 6, 5, 4, 3, 2};
    if (std::strlen(data) != 17) return 0;
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        const char c = data[i];
        int value = 0;  // I, O, Q and anything else outside the table count nothing
        if (isDigit(c)) value = c - '0';
        else if (c >= 'A' && c <= 'H') value = c - 'A' + 1;
        else if (c >= 'J' && c <= 'N') value = c - 'J' + 1;
        else if (c == 'P') value = 7;
        else if (c == 'R') value = 9;
        else if (c >= 'S' && c <= 'Z') value = c - 'S' + 2;
        sum += value * kWeights[i];
    }
    const int r = sum % 11;
    const char check = r == 10 ? 'X' : char('0' + r);
    data[8] = check;
    writeOne(check, out, outLength);
    return 0;
}

int CalcTarnVessa(const tagAlgoStr& algo, const char* data, unsigned char* out, int outLength) {
    if (std::strlen(data) != 15) return 0;
    int64_t sum = 0;
    for (int i = 0; i < 15; ++i) {
        if (!isDigit(data[i])) return 0;
        sum += int64_t(data[i] - '0') * algo.Weights[i];
    }
    const int64_t d = 11 - sum % 11;
    return writeOne(d >= 10 ? '0' : char('0' + d), out, outLength);
}

int CalcMod36(const char* data, unsigned char* out, int outLength) {
    static constexpr char kTable[] = "ANBPDRETHWJXKYLM192837465";
    int a = 0;
    int b = 0;
    for (int i = 0; i < 9; ++i) {
        const char c = data[i];  // stops at the terminator: a short text fails here
        int value;
        if (isDigit(c)) value = c - '0';
        else if (c >= 'A' && c <= 'Z') value = c - 'A' + 10;
        else return 0;
        (i % 2 == 0 ? a : b) += value;
    }
    return writeOne(kTable[(3 * a + b) % 25], out, outLength);
}

int CalcTaiwanModulo10(const char* data, unsigned char* out, int outLength) {
    if (std::strlen(data) != 13) return 0;
    int sum = 0;
    for (int i = 0; i < 13; ++i) {
        // Digits only: a blank of padded data would give a character outside 0 to 9.
        if (!isDigit(data[i])) return 0;
        int v = data[i] - '0';
        if (i % 2 == 0) {
            v *= 2;
            if (v >= 10) v = v % 10 + 1;
        }
        sum += v;
    }
    int c = 10 - sum % 10;
    if (c == 10) c = 0;
    return writeOne(char('0' + c), out, outLength);
}
