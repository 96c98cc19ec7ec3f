#include "code39_patterns.h"

#include "pattern_bits.h"
#include "pattern_block.h"

#include <cstring>

namespace {

// ISO/IEC 16388 element widths, bar first, '1' wide: the data characters in value
// order, then '*'.
constexpr const char* Code39Elements[44] = {
    "000110100", "100100001", "001100001", "101100000", "000110001",  // 0 - 4
    "100110000", "001110000", "000100101", "100100100", "001100100",  // 5 - 9
    "100001001", "001001001", "101001000", "000011001", "100011000",  // A - E
    "001011000", "000001101", "100001100", "001001100", "000011100",  // F - J
    "100000011", "001000011", "101000010", "000010011", "100010010",  // K - O
    "001010010", "000000111", "100000110", "001000110", "000010110",  // P - T
    "110000001", "011000001", "111000000", "010010001", "110010000",  // U - Y
    "011010000", "010000101", "110000100", "011000100", "010101000",  // Z - . space $
    "010100010", "010001010", "000101010", "010010100",               // / + % *
};
constexpr int StartStopIndex = 43;

// The published full-ASCII pairs of the bytes that are not written as themselves.
// Bytes 0 to 31 and 127 take '%' or '$', lower-case letters '+', punctuation '/'
// or '%'.
char ShiftOf(unsigned char c) {
    if (c == 0) return '%';                   // %U
    if (c <= 26) return '$';                  // $A to $Z
    if (c <= 31) return '%';                  // %A to %E
    if (c <= 58) return '/';                  // /A to /Z: ! to :
    if (c <= 64) return '%';                  // %F to %J, @ = %V
    if (c >= 97 && c <= 122) return '+';      // +A to +Z
    return '%';                               // [ \ ] ^ _ ` { | } ~ DEL
}

char LetterOf(unsigned char c) {
    if (c == 0) return 'U';
    if (c <= 26) return char(c + 64);
    if (c <= 31) return char(c + 38);
    if (c <= 58) return char(c + 32);
    if (c <= 63) return char(c + 11);
    if (c == 64) return 'V';
    if (c <= 95) return char(c - 16);
    if (c == 96) return 'W';
    if (c <= 122) return char(c - 32);
    return char(c - 43);
}

// Written as themselves in full ASCII: the data characters less the four shift characters.
bool IsPlainFullAsciiChar(char c) {
    return IsCode39DataChar(c) && c != '$' && c != '%' && c != '+' && c != '/';
}

}  // namespace

int FindCode39Char(char c) {
    if (c == '*') return StartStopIndex;
    if (c == '\0') return -1;
    const char* p = std::strchr(Code39DataCharacters, c);
    return p ? static_cast<int>(p - Code39DataCharacters) : -1;
}

bool IsCode39DataChar(char c) {
    const int index = FindCode39Char(c);
    return index >= 0 && index < StartStopIndex;
}

char Code39Mod43(const char* text, int length) {
    int sum = 0;
    for (int i = 0; i < length; ++i) {
        if (!IsCode39DataChar(text[i])) return '\0';
        sum += FindCode39Char(text[i]);
    }
    return Code39DataCharacters[sum % 43];
}

int Code39ModuleCount(int length, int narrow, int wide, int gap) {
    if (gap <= 0) gap = 1;
    return length * (3 * wide + 6 * narrow) + narrow * (length - 1) * gap;
}

int DrawCode39Chars(const char* chars, int length, uint8_t* bits, int narrow, int wide, int gap) {
    if (gap <= 0) gap = 1;
    int position = 0;
    for (int i = 0; i < length; ++i) {
        const int index = FindCode39Char(chars[i]);
        if (index < 0) return -1;
        const char* elements = Code39Elements[index];
        for (int e = 0; e < 9; ++e) {
            const int width = elements[e] == '1' ? wide : narrow;
            if (e % 2 == 0)
                for (int m = 0; m < width; ++m) SetPatternBit(bits, position + m, true);
            position += width;
        }
        position += gap * narrow;
    }
    return 0;
}

HGLOBAL MakeCode39Pattern(const char* chars, int length, int narrow, int wide, int gap, int* modules) {
    *modules = Code39ModuleCount(length, narrow, wide, gap);
    uint8_t* bits = nullptr;
    HGLOBAL block = NewLockedPatternBlock(static_cast<size_t>((*modules + 7) / 8), &bits);
    if (!block) return 0;
    DrawCode39Chars(chars, length, bits, narrow, wide, gap);
    GlobalUnlock(block);
    return block;
}

bool ToFullAscii(const char* data, int length, std::string& out) {
    out.clear();
    for (int i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c >= 128) return false;
        if (IsPlainFullAsciiChar(char(c))) {
            out += char(c);
        } else {
            out += ShiftOf(c);
            out += LetterOf(c);
        }
    }
    return true;
}

char Code32CheckDigit(const char* digits) {
    int sum = 0;
    for (int i = 0; i < 8; ++i) {
        const int d = digits[i] - '0';
        sum += i % 2 == 0 ? d : (2 * d) / 10 + (2 * d) % 10;
    }
    return static_cast<char>('0' + sum % 10);
}

bool Code32ToBase32(const char* digits, int length, std::string& out) {
    static constexpr char Alphabet[] = "0123456789BCDFGHJKLMNPQRSTUVWXYZ";
    if (length != 9) return false;
    long value = 0;
    for (int i = 0; i < 9; ++i) {
        if (digits[i] < '0' || digits[i] > '9') return false;
        value = value * 10 + (digits[i] - '0');
    }
    // Nine digits stay below 32^6, so six characters always suffice.
    char six[6];
    for (int i = 5; i >= 0; --i, value /= 32) six[i] = Alphabet[value % 32];
    out = "*" + std::string(six, 6) + "*";
    return true;
}
