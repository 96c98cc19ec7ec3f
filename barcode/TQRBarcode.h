#pragma once
// QR Code (type 28, ISO/IEC 18004), made by the outside encoder's TestQRData and
// DLLQR. The whole parameter record, module matrix included, is the symbology block;
// the symbol is sized in whole square modules and painted module by module.
#include "TMatrixSymbology.h"
#include "matrix_records.h"

class TQRBarcode : public TMatrixSymbology<sQRData, 1> {
public:
    TQRBarcode();
    explicit TQRBarcode(const TBarcodeData& data);
    explicit TQRBarcode(const BarDialogXfer& xfer);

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
    // Four modules all round.
    TSize QuietZoneDots() const override { return {4 * ModuleDots(), 4 * ModuleDots()}; }

protected:
    void SizeFromMatrix() override { SizeFromSquareModules(); }
    void ClearMatrix() override;
    int PutData(sQRData& record, const char* text, int length) const override;
    void SaveSettings(TIO& io, const sQRData& record) override;
    void LoadSettings(TIO& io, const TBarcodeData& data, sQRData& record) override;

private:
    static std::unique_ptr<sQRData> DefaultRecord();
    // The fields of TBarcodeBase a new symbol and one from the dialog take.
    void SetCommonFields();
};
