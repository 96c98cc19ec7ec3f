#include "variables/TMoneyPicture.h"

#include "controls/TIO.h"

#include "variables/TCharSet.h"
#include "variables/TIntlSettings.h"
#include "variables/TVordFilterValidator.h"
#include "variables/modes.h"

#include <cstring>
#include <utility>

TMoneyPicture::TMoneyPicture() : TFPPicture() {
    type_ = Money;
    TIntlSettings intl(TIntlSettings::FromWinIni);
    int placement = 0, decimals = 0, negative = 0;
    std::string symbol;
    intl.GetCurrencyFormat(placement, symbol, decimals, negative);
    SetSymbol(symbol);
}

void TMoneyPicture::SetSymbol(std::string symbol) {
    symbol_ = std::move(symbol);
    if (symbol_.size() > MaxSymbol) symbol_.resize(MaxSymbol);
}

void TMoneyPicture::CopySettingsFrom(const TPicture& other) {
    if (const auto* money = dynamic_cast<const TMoneyPicture*>(&other)) {
        symbol_ = money->symbol_;
        placement_ = money->placement_;
    }
}

std::string TMoneyPicture::PlacedSymbol() const {
    if (placement_ == SymbolSpaceBefore) return symbol_ + " ";
    if (placement_ == SymbolSpaceAfter) return " " + symbol_;
    return symbol_;
}

std::string TMoneyPicture::Place(const std::string& number) const {
    switch (placement_) {
    case SymbolAfter: return number + symbol_;
    case SymbolSpaceBefore: return symbol_ + " " + number;
    case SymbolSpaceAfter: return number + " " + symbol_;
    default: return symbol_ + number;
    }
}

double TMoneyPicture::ReadValue(const std::string& value) const {
    std::string number = value;
    const std::string placed = PlacedSymbol();
    if (!placed.empty()) {
        const size_t at = number.find(placed);
        if (at != std::string::npos) number.erase(at, placed.size());
    }
    return ReadNumber(number);
}

void TMoneyPicture::SetFromNumber(std::string& out, double x) const {
    std::string number;
    TFPPicture::SetFromNumber(number, x);
    out = Place(number);
}

std::string TMoneyPicture::AllowedChars() const {
    std::string chars = TFPPicture::AllowedChars();
    if (placement_ == SymbolSpaceBefore || placement_ == SymbolSpaceAfter) chars += ' ';
    return chars + symbol_;
}

bool TMoneyPicture::IsValidText(const std::string& value) const {
    return TCharSet(AllowedChars()).HasAll(value) && SeparatorsInOrder(value);
}

int TMoneyPicture::GetSampleText(std::string& out) {
    if (IsDataPreviewMode()) {
        SetFromNumber(out, 12345.5);
    } else {
        out = Place(text_);
    }
    return 0;
}

std::unique_ptr<TValidator> TMoneyPicture::MakeEditValidator() const {
    return std::make_unique<TVordFilterValidator>(TCharSet(AllowedChars()));
}

bool TMoneyPicture::Read(TIO& io) {
    io.Read(text_);
    io.Read(AutoFill);
    char symbol[MaxSymbol + 1] = {};
    io.Read(symbol, static_cast<int>(sizeof symbol));
    symbol_.assign(symbol, strnlen(symbol, MaxSymbol));
    io.Read(placement_);
    parsed_ = false;
    return true;
}

bool TMoneyPicture::Write(TIO& io) {
    io.Write(type_);
    io.Write(text_);
    io.Write(AutoFill);
    io.Write(symbol_.c_str());
    io.Write(placement_);
    return true;
}
