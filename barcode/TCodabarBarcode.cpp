#include "TCodabarBarcode.h"

#include "codabar_patterns.h"

#include <algorithm>

static_assert(sizeof(TCodabarBarcode::Block) == 241);

namespace {

// The longest content: 50 characters, 49 when a check character is added.
constexpr int MaxCharacters = 50;

}  // namespace

TCodabarBarcode::TCodabarBarcode() {
    typeId_ = 10;
    name_ = TypeName(typeId_);
}

TCodabarBarcode::TCodabarBarcode(const TBarcodeData& data) : TLinearSymbology(data) {}

TCodabarBarcode::TCodabarBarcode(const BarDialogXfer& xfer) : TLinearSymbology(xfer) {}

std::string TCodabarBarcode::RemoveCheckCharacter(const std::string& text) {
    if (text.size() < 2) return text;
    return text.substr(0, text.size() - 2) + text.back();
}

char TCodabarBarcode::GetCheckCharacter(const std::string& text) {
    return text.size() < 2 ? '\0' : text[text.size() - 2];
}

std::string TCodabarBarcode::InsertCheckCharacter(const std::string& text, char check) {
    if (text.empty()) return std::string(1, check);
    return text.substr(0, text.size() - 1) + check + text.back();
}

char TCodabarBarcode::CalcCheckDigit(const char* text, int length) {
    if (customCD_) return TI2of5Barcode::CalcCheckDigit(text, length);
    return CodabarMod16(std::string(text, static_cast<size_t>(std::max(length, 0))).c_str());
}

int TCodabarBarcode::Validate(const char* text, int length) {
    if (length <= 0) return 24;
    if (length > MaxCharacters || (includeCD_ && length > MaxCharacters - 1)) return 22;
    const std::string content(text, static_cast<size_t>(length));
    if (includeCD_ && !autoCD_) {
        // Start, check and stop characters at the least.
        if (length < 3) return 23;
        const std::string body = RemoveCheckCharacter(content);
        if (CalcCheckDigit(body.data(), static_cast<int>(body.size())) != GetCheckCharacter(content)) return 23;
    }
    if (!IsCodabarStartStop(content.front()) || !IsCodabarStartStop(content.back())) return 24;
    for (int i = 1; i + 1 < length; ++i)
        if (!IsCodabarChar(content[size_t(i)]) || IsCodabarStartStop(content[size_t(i)])) return 24;
    // A named algorithm that gives no digit has nothing the symbol could carry.
    if (includeCD_ && autoCD_ && CalcCheckDigit(text, length) == '\0') return 24;
    return 0;
}

int TCodabarBarcode::SetData(const char* text, int length) {
    if (KeepsPreEncoded(text, length)) return 0;
    if (Validate(text, length)) return 25;
    dataText_.assign(text, static_cast<size_t>(length));
    if (includeCD_ && autoCD_) dataText_ = InsertCheckCharacter(dataText_, CalcCheckDigit(text, length));
    int modules = 0;
    HGLOBAL block = MakeCodabarPattern(dataText_.c_str(), 0, includeCD_, &modules, NarrowModules(), WideModules());
    return TakeSymbolPattern(block, modules);
}

int TCodabarBarcode::SetSampleData() {
    static const std::string Sample = "A123B";
    if (includeCD_ && !autoCD_) {
        const std::string full = InsertCheckCharacter(Sample, CalcCheckDigit(Sample.data(), int(Sample.size())));
        SetData(full.data(), static_cast<int>(full.size()));
        const std::string& text = cdInText_ ? full : Sample;
        return MakeHumanText(text.data(), static_cast<int>(text.size()));
    }
    SetData(Sample.data(), static_cast<int>(Sample.size()));
    return MakeHumanText(Sample.data(), static_cast<int>(Sample.size()));
}

int TCodabarBarcode::SetRawData(const char* text, int length) {
    const int n = std::clamp(length, 0, MaxCharacters);
    // Start, zeros, stop: never shorter than the two framing characters.
    const std::string placeholder = "A" + std::string(size_t(std::max(n - 2, 0)), '0') + "B";
    SetData(placeholder.data(), static_cast<int>(placeholder.size()));
    MakeHumanText(text, n);
    return 0;
}

int TCodabarBarcode::MakeHumanText(const char* text, int length) {
    std::string copy(text, static_cast<size_t>(std::max(length, 0)));
    if (!preEncoded_ && includeCD_ && cdInText_ && autoCD_) {
        if (variable_) {
            copy += '?';
        } else if (const char check = CalcCheckDigit(copy.data(), static_cast<int>(copy.size())); check != '\0') {
            copy = InsertCheckCharacter(copy, check);
        }
    }
    const int result = TBarcodeBase::MakeHumanText(copy.data(), static_cast<int>(copy.size()));
    LayOutText();
    return result;
}
