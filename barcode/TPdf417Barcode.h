#pragma once
// PDF417 (type 22, ISO/IEC 15438), made by the outside encoder's TestPDF417Data and
// DLLPDF417 with modules of one unit, sized with the module width and the row height
// and painted module by module. The whole parameter record, module matrix included,
// is the symbology block.
#include "TMatrixSymbology.h"
#include "matrix_records.h"

class TPdf417Barcode : public TMatrixSymbology<sPDF417Data, 10> {
public:
    TPdf417Barcode();
    explicit TPdf417Barcode(const TBarcodeData& data);
    explicit TPdf417Barcode(const BarDialogXfer& xfer);

    void SetDevice(TDeviceScale& device) override;
    int ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) override;
    int WriteExtraData(TBarcodeData& data) override;
    int Validate(const char* text, int length) override;
    int SetData(const char* text, int length) override;
    void GetModuleChoices(TAxisData& x, TAxisData& y, TDeviceScale& device, TPrinterDriver* driver) override;
    int Paint(TDC& dc, TDeviceScale& device) override;
    int Scale(TDeviceScale& device, TSize& size) override;
    int ModuleDots() const override { return record_->ModuleWidth; }
    // Two modules all round.
    TSize QuietZoneDots() const override { return {2 * ModuleDots(), 2 * ModuleDots()}; }

protected:
    void SizeFromMatrix() override;
    void ClearMatrix() override;
    int PutData(sPDF417Data& record, const char* text, int length) const override;
    void SaveSettings(TIO& io, const sPDF417Data& record) override;
    void LoadSettings(TIO& io, const TBarcodeData& data, sPDF417Data& record) override;
    std::string SampleText() const override { return "123456789012"; }
    std::string PlaceholderText(int) const override { return "000000000000"; }

private:
    static std::unique_ptr<sPDF417Data> DefaultRecord();
    // The fields of TBarcodeBase a new symbol and one from the dialog take.
    void SetCommonFields();
    bool HasMatrix() const;
    int RowBytes() const { return (record_->Width + 7) / 8; }
};
