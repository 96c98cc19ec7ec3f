#pragma once
// Codabar (type 10): the digits and - $ : / . + between start and stop characters A
// to D, with an optional modulo 16 or named check character just before the stop
// character.
#include "TLinearSymbology.h"

#include <string>

class TCodabarBarcode : public TLinearSymbology<103, 1> {
public:
    TCodabarBarcode();
    using TLinearSymbology::TLinearSymbology;

    int Validate(const char* text, int length) override;
    int GetFormatId() override { return 2007; }
    // The named algorithm's digit, or the modulo 16 character, over every character.
    char CalcCheckDigit(const char* text, int length) override;

    // A text without its second-to-last character; its second-to-last character; a
    // text with a character inserted before its last (the stop character).
    static std::string RemoveCheckCharacter(const std::string& text);
    static char GetCheckCharacter(const std::string& text);
    static std::string InsertCheckCharacter(const std::string& text, char check);

protected:
    // Before the stop character.
    std::string WithCheckCharacter(const std::string& text, char check) const override;
    std::string SampleText() const override { return "A123B"; }
    // Start, zeros, stop: never shorter than the two framing characters.
    std::string PlaceholderText(int n) const override;
    HGLOBAL EncodeData(int* modules) override;
};
