#pragma once
// PDF417 (type 22, ISO/IEC 15438), made by the outside encoder's TestPDF417Data and
// DLLPDF417 with modules of one unit, sized with the module width and the row height
// and painted module by module. The whole parameter record, module matrix included,
// is the symbology block.
#include "TBarcodeBase.h"
#include "matrix_records.h"

#include <memory>

class TPdf417Barcode : public TBarcodeBase {
public:
    TPdf417Barcode();
    explicit TPdf417Barcode(const TBarcodeData& data);
    explicit TPdf417Barcode(const BarDialogXfer& xfer);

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

    const sPDF417Data& GetRecord() const { return *record_; }
    sPDF417Data& GetRecord() { return *record_; }

private:
    // The fields of TBarcodeBase a new symbol and one from the dialog take.
    void SetCommonFields();
    void SizeFromMatrix();
    bool HasMatrix() const;
    int RowBytes() const { return (record_->Width + 7) / 8; }

    std::unique_ptr<sPDF417Data> record_;
};
