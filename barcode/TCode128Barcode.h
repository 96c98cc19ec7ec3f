#pragma once
// Code 128 (ISO/IEC 15417) in six type ids: code set A (7), B (8) or C (9) alone, the
// automatic choice (11), and the GS1-128 forms UCC/EAN 128 (26) and SSCC (29), which
// always begin with FNC1; and EAN-14 (34), a GTIN-14 with its GS1 check digit carried
// as GS1-128 with the application identifier 01. The symbols always carry their
// modulo-103 check character: the check-digit flags say so in every object.
#include "TLinearBarcode.h"
#include "code128_patterns.h"

#include <cstdint>
#include <string>
#include <vector>

class TCode128Barcode : public TLinearBarcode {
public:
    // A new barcode of the mode's type (mode 0 makes the automatic one).
    explicit TCode128Barcode(int mode = Code128ModeAuto);
    // From a record; the mode as the factory gives it, 0 taking the block's.
    TCode128Barcode(const TBarcodeData& data, int mode);
    TCode128Barcode(const BarDialogXfer& xfer, int mode);

    int Load(TIO& io, TBarcodeData& data) override;
    int Save(TIO& io, TBarcodeData& data) override;
    int WriteData(TBarcodeData& data) override;
    void ReadData(TBarcodeData& data) override;
    int WriteExtraData(TBarcodeData& data) override;
    int Validate(const char* text, int length) override;
    int SetData(const char* text, int length) override;
    int SetRawData(const char* text, int length) override;
    int GetFormatId() override;
    bool CanPrintNatively() override { return true; }
    // The modulo-103 check of symbol values (the bytes taken as values).
    char CalcCheckDigit(const char* values, int length) override;

    int GetMode() const { return mode_; }
    // The symbol values of the last encoding (start, data, check), or the content of
    // pre-encoded printer data.
    const std::vector<uint8_t>& GetValues() const { return values_; }

protected:
    // Printable ASCII only: no control or function bytes, no check character.
    std::string HumanTextOf(const char* text, int length) override;
    std::string SampleText() const override { return "123456"; }
    // The mode the encoder works in: 0 acts as the automatic choice.
    int EncodingMode() const { return mode_ == 0 ? Code128ModeAuto : mode_; }
    // Encodes validated symbol content: the values and the pattern. BS_OK, or
    // BS_ENCODING_FAILED when memory runs out (the previous symbol then stays).
    int EncodeSymbol(const std::string& content);
    // Keeps pre-encoded printer data unencoded; BS_OK.
    int KeepPreEncoded(const char* text, int length);
    int TextLineHeight() const override { return TextLineOf120Percent(); }
    bool PaintsPlacedCharacters() const override { return true; }
    // The printer's barcode type in the native-printing block.
    int NativeType() const;
    // The native-printing block with the kept values as data; -1 without values or memory.
    int WriteNativeBlock(TBarcodeData& data, int headerSize) const;
    // The version and the fields every block of these types shares, into a block.
    template <class Block>
    void FillCode128Fields(Block& block) const;

    int mode_;
    std::vector<uint8_t> values_;
};

class TEAN14Barcode : public TCode128Barcode {
public:
    TEAN14Barcode();
    explicit TEAN14Barcode(const TBarcodeData& data);
    explicit TEAN14Barcode(const BarDialogXfer& xfer);

    int Load(TIO& io, TBarcodeData& data) override;
    int Save(TIO& io, TBarcodeData& data) override;
    int ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) override;
    int WriteData(TBarcodeData& data) override;
    void ReadData(TBarcodeData& data) override;
    int WriteExtraData(TBarcodeData& data) override;
    // 13 digits (automatic check digit) or 14 with a correct one: BS_OK, BS_BAD_LENGTH,
    // BS_BAD_CHECK_DIGIT or BS_BAD_DATA.
    int Validate(const char* text, int length) override;
    int SetData(const char* text, int length) override;
    int SetSampleData() override;
    int SetRawData(const char* text, int length) override;
    int GetFormatId() override { return 1; }
    // The GS1 modulo-10 check digit of the first 13 digits.
    char CalcCheckDigit(const char* text, int length) override;

protected:
    // The 14 digits, the check digit '?' while the value is a variable's.
    std::string HumanTextOf(const char* text, int length) override;
    std::string SampleText() const override { return GetAutoCheckDigit() ? "0123456789012" : "01234567890128"; }
};
