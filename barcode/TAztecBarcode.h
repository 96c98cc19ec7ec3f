#pragma once
// Aztec Code (type 27, ISO/IEC 24778), made by the outside encoder's TestAztecData and
// DLLAztec. The whole parameter record, module matrix included, is the symbology
// block; the symbol is sized in whole square modules and painted module by module.
#include "TMatrixSymbology.h"
#include "matrix_records.h"

class TAztecBarcode : public TMatrixSymbology<sAztecData, 1> {
public:
    TAztecBarcode();
    explicit TAztecBarcode(const TBarcodeData& data);
    explicit TAztecBarcode(const BarDialogXfer& xfer);

    void SetDevice(TDeviceScale& device) override;
    int ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) override;
    int WriteExtraData(TBarcodeData& data) override;
    int Validate(const char* text, int length) override;
    int SetData(const char* text, int length) override;
    void GetModuleChoices(TAxisData& x, TAxisData& y, TDeviceScale& device, TPrinterDriver* driver) override;
    int Paint(TDC& dc, TDeviceScale& device) override;
    int Scale(TDeviceScale& device, TSize& size) override;
    int UnmadeSetting() const override;
    int ModuleDots() const override { return record_->ModuleSize; }
    // Its finder pattern needs no quiet zone.
    TSize QuietZoneDots() const override { return {}; }

protected:
    void SizeFromMatrix() override { SizeFromSquareModules(); }
    void ClearMatrix() override;
    int PutData(sAztecData& record, const char* text, int length) const override;
    void SaveSettings(TIO& io, const sAztecData& record) override;
    void LoadSettings(TIO& io, const TBarcodeData& data, sAztecData& record) override;

private:
    static std::unique_ptr<sAztecData> DefaultRecord();
    // The fields of TBarcodeBase a new symbol and one from the dialog take.
    void SetCommonFields();
};
