/*
 * Declares a postal symbol whose bars differ in height rather than in width, so a single module
 * width and two bit patterns describe it completely. The settings are the module width and the bar
 * height; the patterns and the number of positions follow from the value, and the remaining sizes
 * follow from the device. The getters return what the last SetData, SetDevice or ReadData left, so
 * they are current only after those calls.
 */
#pragma once
// KIX (type 35), the Dutch postal code: up to 18 letters and digits, each four bars
// that are trackers with or without an ascender and a descender.
#include "TBarcodeBase.h"

#include <cstdint>

class TKixBarcode : public TBarcodeBase {
public:
    TKixBarcode();
    explicit TKixBarcode(const TBarcodeData& data);
    explicit TKixBarcode(const BarDialogXfer& xfer);

    int Load(TIO& io, TBarcodeData& data) override;
    int Save(TIO& io, TBarcodeData& data) override;
    void SetDevice(TDeviceScale& device) override;
    int ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) override;
    int WriteData(TBarcodeData& data) override;
    void ReadData(TBarcodeData& data) override;
    int WriteExtraData(TBarcodeData& data) override;
    int Validate(const char* text, int length) override;
    int SetData(const char* text, int length) override;
    int SetSampleData() override;
    int SetRawData(const char* text, int length) override;
    void GetModuleChoices(TAxisData& x, TAxisData& y, TDeviceScale& device, TPrinterDriver* driver) override;
    int Paint(TDC& dc, TDeviceScale& device) override;
    int Scale(TDeviceScale& device, TSize& size) override;
    int GetFormatId() override { return 2; }
    // The margin a caller still has to leave: none when the symbol holds its own quiet zones,
    // otherwise ten modules at each side, 40 units at module width 4.
    TSize QuietZoneDots() const override { return quietZone_ ? TSize() : TSize(10 * moduleWidth_, 0); }

    static constexpr int MaxCharacters = 18;

    int GetModuleWidth() const { return moduleWidth_; }
    int GetBarHeight() const { return barHeight_; }
    int GetBarPositions() const { return barPositions_; }
    int GetFullHeight() const { return fullHeight_; }
    int GetAscenderHeight() const { return ascenderHeight_; }
    int GetDescenderHeight() const { return descenderHeight_; }
    const uint8_t* GetAscenderPattern() const { return ascender_; }
    const uint8_t* GetDescenderPattern() const { return descender_; }

private:
    void SetCommonFields();

    int moduleWidth_ = 4;   // a bar and the gap after it, device units
    int barHeight_ = 420;   // full bar height, 0.01 mm
    // One byte per character. The getters hand out pointers into these arrays, valid only as long
    // as the object lives.
    uint8_t ascender_[MaxCharacters] = {};
    uint8_t descender_[MaxCharacters] = {};
    int xOrigin_ = 0;
    int yOrigin_ = 0;
    int ascenderHeight_ = 0;
    int descenderHeight_ = 0;
    // Includes the ascender, tracker and descender rows.
    int fullHeight_ = 0;
    int barPositions_ = 0;  // 8 per character
};
