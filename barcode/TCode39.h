#pragma once
// The Code 39 family, sharing one bar encoder and one block layout: Code 39 (type 6)
// over its 43 data characters with an optional modulo 43 or named check character;
// Code 39 full ASCII (type 33), every ASCII byte through the published pairs; and
// Code 32 (type 38), eight digits and a check digit written as six base-32
// characters.
#include "TLinearBarcode.h"

#include <string>

class TCode39 : public TLinearBarcode {
public:
    TCode39();
    explicit TCode39(const TBarcodeData& data);
    explicit TCode39(const BarDialogXfer& xfer);

    int Load(TIO& io, TBarcodeData& data) override;
    int Save(TIO& io, TBarcodeData& data) override;
    void SetDevice(TDeviceScale& device) override;
    int ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) override;
    int WriteData(TBarcodeData& data) override;
    void ReadData(TBarcodeData& data) override;
    int WriteExtraData(TBarcodeData& data) override;
    int Validate(const char* text, int length) override;
    int SetData(const char* text, int length) override;
    int GetFormatId() override { return 2001; }
    // The check character of the first `length` characters: the named algorithm's
    // when its first character is a data character, the modulo 43 one otherwise;
    // character code 0 when there is none.
    char CalcCheckDigit(const char* text, int length) override;

    int GetGap() const { return gap_; }
    void SetGap(int gap) { gap_ = gap < 1 ? 1 : gap; }
    bool GetAsterisksInText() const { return asterisksInText_; }

protected:
    // A new symbol of a type of the family.
    explicit TCode39(int typeId);

    // The text framed by asterisks unless the printer frames it.
    std::string FramedText(const std::string& masked) override;
    std::string SampleText() const override { return "TEST"; }
    // Draws the characters the bars carry (framed by '*').
    int DrawSymbol(const std::string& chars, int narrow, int wide);
    // The printer's say on the asterisks of the text, while a printer is cached.
    void RefreshAsterisks();
    // The printer barcode type of the native block.
    virtual int NativeType() const { return 6; }
    bool TakesNamedAlgorithm() const override { return true; }
    // Validation of the characters the check character is computed over.
    int ValidateSymbolText(const std::string& symbolText, const char* text, int length);

    uint8_t reserved_ = 0;
    bool asterisksInText_ = false;
    int gap_ = 1;
};

class TExtCode39 : public TCode39 {
public:
    TExtCode39();
    explicit TExtCode39(const TBarcodeData& data);
    explicit TExtCode39(const BarDialogXfer& xfer);

    int Validate(const char* text, int length) override;
    int SetData(const char* text, int length) override;
    int GetFormatId() override { return 4; }

protected:
    // The printable characters as typed, the check character computed over their
    // full-ASCII pairs.
    std::string HumanTextOf(const char* text, int length) override;
    // Always framed by asterisks.
    std::string FramedText(const std::string& masked) override;
    int NativeType() const override { return 33; }
};

class TCode32 : public TCode39 {
public:
    TCode32();
    explicit TCode32(const TBarcodeData& data);
    explicit TCode32(const BarDialogXfer& xfer);

    int Validate(const char* text, int length) override;
    int SetData(const char* text, int length) override;
    int SetSampleData() override;
    int SetRawData(const char* text, int length) override;
    void ReadData(TBarcodeData& data) override;
    int GetFormatId() override { return 1; }
    // The Code 32 check digit of the eight digits; character code 0 without them.
    char CalcCheckDigit(const char* text, int length) override;

protected:
    // The eight digits and their check digit; a placeholder as it is.
    std::string HumanTextOf(const char* text, int length) override;
    // A Code 32 text has no asterisks.
    std::string FramedText(const std::string& masked) override { return masked; }
    bool TakesNamedAlgorithm() const override { return false; }
    std::string SampleText() const override { return "02608901"; }

private:
    // Fixed length of eight digits, the check digit always computed, no text line.
    void FixCode32Settings();
};
