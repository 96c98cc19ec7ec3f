#pragma once
// Money: a number picture with a currency symbol placed before or after the number.
#include "variables/TFPPicture.h"

class TMoneyPicture : public TFPPicture {
public:
    static constexpr int SymbolBefore = 0, SymbolAfter = 1, SymbolSpaceBefore = 2, SymbolSpaceAfter = 3;
    static constexpr size_t MaxSymbol = 4;

    // The number picture of WIN.INI with its currency symbol, placed before.
    TMoneyPicture();

    bool IsValidText(const std::string& value) const override;
    int GetSampleText(std::string& out) override;
    std::unique_ptr<TValidator> MakeEditValidator() const override;
    double ReadValue(const std::string& value) const override;
    void SetFromNumber(std::string& out, double x) const override;
    bool Read(TIO& io) override;
    bool Write(TIO& io) override;

    const std::string& GetSymbol() const { return symbol_; }
    void SetSymbol(std::string symbol);
    int GetPlacement() const { return placement_; }
    void SetPlacement(int placement) { placement_ = placement; }

protected:
    void CopySettingsFrom(const TPicture& other) override;
    std::string AllowedChars() const override;

private:
    // The symbol as it stands in a value: with its space for placements 2 and 3.
    std::string PlacedSymbol() const;
    std::string Place(const std::string& number) const;

    std::string symbol_;
    int placement_ = SymbolBefore;
};
