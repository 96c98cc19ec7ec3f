/*
 * Checks and encodes text that carries its own start and stop characters. Since the last character
 * is the stop, a check character sits second to last, and the helpers that insert, read and remove
 * it all work at that place.
 */
#include "TCodabarBarcode.h"

#include "codabar_patterns.h"
#include "engine_results.h"

#include <algorithm>

static_assert(sizeof(TCodabarBarcode::Block) == 241);

TCodabarBarcode::TCodabarBarcode() : TLinearSymbology(10, MaxCharacters) {}

// Undoes InsertCheckCharacter: "A1239B" becomes "A123B". A text of fewer than two characters comes
// back unchanged.
std::string TCodabarBarcode::RemoveCheckCharacter(const std::string& text) {
    if (text.size() < 2) return text;
    return text.substr(0, text.size() - 2) + text.back();
}

char TCodabarBarcode::GetCheckCharacter(const std::string& text) {
    return text.size() < 2 ? '\0' : text[text.size() - 2];
}

// With '9', "A123B" becomes "A1239B"; an empty text becomes the check character alone.
std::string TCodabarBarcode::InsertCheckCharacter(const std::string& text, char check) {
    if (text.empty()) return std::string(1, check);
    return text.substr(0, text.size() - 1) + check + text.back();
}

std::string TCodabarBarcode::WithCheckCharacter(const std::string& text, char check) const {
    return InsertCheckCharacter(text, check);
}

char TCodabarBarcode::CalcCheckDigit(const char* text, int length) {
    if (customCD_) return CustomCheckDigit(text, length);
    return CodabarMod16(std::string(text, static_cast<size_t>(std::max(length, 0))).c_str());
}

int TCodabarBarcode::Validate(const char* text, int length) {
    if (length <= 0 || LacksAlgorithm()) return BS_BAD_DATA;
    // A start and a stop character at the least, and the check character between them
    // where the operator gives it.
    if (length < (includeCD_ && !autoCD_ ? 3 : 2) || ExceedsMaxCharacters(length)) return BS_BAD_LENGTH;
    const std::string content(text, static_cast<size_t>(length));
    // The operator's check character is compared with one computed over the text without it. This
    // runs before the character tests, so a text with both faults reports the check digit.
    if (includeCD_ && !autoCD_) {
        const std::string body = RemoveCheckCharacter(content);
        if (CalcCheckDigit(body.data(), static_cast<int>(body.size())) != GetCheckCharacter(content))
            return BS_BAD_CHECK_DIGIT;
    }
    if (!IsCodabarStartStop(content.front()) || !IsCodabarStartStop(content.back())) return BS_BAD_DATA;
    // A start or stop character is valid only at the ends: "A1A2B" is refused.
    for (int i = 1; i + 1 < length; ++i)
        if (!IsCodabarChar(content[size_t(i)]) || IsCodabarStartStop(content[size_t(i)])) return BS_BAD_DATA;
    // A named algorithm that gives no digit has nothing the symbol could carry.
    if (includeCD_ && autoCD_ && CalcCheckDigit(text, length) == '\0') return BS_BAD_DATA;
    return BS_OK;
}

HGLOBAL TCodabarBarcode::EncodeData(int* modules) {
    return MakeCodabarPattern(dataText_.c_str(), 0, includeCD_, modules, NarrowModules(), WideModules());
}

std::string TCodabarBarcode::PlaceholderText(int n) const {
    // A length of 5 gives "A000B"; lengths below 2 still give "AB".
    return "A" + std::string(size_t(std::max(n - 2, 0)), '0') + "B";
}
