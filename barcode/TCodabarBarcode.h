#pragma once
// Codabar (type 10): the digits and - $ : / . + between start and stop characters A
// to D, with an optional modulo 16 or named check character just before the stop
// character. Fields, sizing, text layout and painting are those of Interleaved 2 of 5.
#include "TLinearSymbology.h"

class TCodabarBarcode : public TLinearSymbology<103, 1> {
public:
    TCodabarBarcode();
    explicit TCodabarBarcode(const TBarcodeData& data);
    explicit TCodabarBarcode(const BarDialogXfer& xfer);

    int Validate(const char* text, int length) override;
    int SetData(const char* text, int length) override;
    int SetSampleData() override;
    int SetRawData(const char* text, int length) override;
    TBarcodeBase* GetBarcode() override { return this; }
    int MakeHumanText(const char* text, int length) override;
    int GetFormatId() override { return 2007; }
    // The named algorithm's digit, or the modulo 16 character, over every character.
    char CalcCheckDigit(const char* text, int length) override;

    // A text without its second-to-last character; its second-to-last character; a
    // text with a character inserted before its last (the stop character).
    static std::string RemoveCheckCharacter(const std::string& text);
    static char GetCheckCharacter(const std::string& text);
    static std::string InsertCheckCharacter(const std::string& text, char check);
};
