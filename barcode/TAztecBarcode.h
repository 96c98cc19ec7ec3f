#pragma once
// Aztec Code (type 27, ISO/IEC 24778), made by the outside encoder's TestAztecData and
// DLLAztec. The whole parameter record, module matrix included, is the symbology
// block; the symbol is sized in whole square modules and painted module by module.
#include "TBarcodeBase.h"
#include "matrix_records.h"

#include <memory>

class TAztecBarcode : public TBarcodeBase {
public:
    TAztecBarcode();
    explicit TAztecBarcode(const TBarcodeData& data);
    explicit TAztecBarcode(const BarDialogXfer& xfer);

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
    TBarcodeBase* GetBarcode() override { return this; }
    void GetModuleChoices(TAxisData& x, TAxisData& y, TDeviceScale& device, TPrinterDriver* driver) override;
    int Paint(TDC& dc, TDeviceScale& device) override;
    int Scale(TDeviceScale& device, TSize& size) override;
    int MakeHumanText(const char* text, int length) override;
    int GetFormatId() override { return 0; }

    const sAztecData& GetRecord() const { return *record_; }
    sAztecData& GetRecord() { return *record_; }

private:
    // The fields of TBarcodeBase a new symbol and one from the dialog take.
    void SetCommonFields();
    void SizeFromMatrix();

    std::unique_ptr<sAztecData> record_;
};
