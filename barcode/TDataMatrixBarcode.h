#pragma once
// Data Matrix (type 24, ISO/IEC 16022), made by the outside encoder's
// TestDataMatrixData and DLLDMatrix. The whole parameter record, module matrix
// included, is the symbology block; the symbol is sized in whole modules (width and
// height apart) and painted module by module. The 2D pharmacode builds on it.
#include "TMatrixSymbology.h"
#include "matrix_records.h"

class TDataMatrixBarcode : public TMatrixSymbology<sDataMatrixData, 1> {
public:
    TDataMatrixBarcode();
    explicit TDataMatrixBarcode(const TBarcodeData& data);
    explicit TDataMatrixBarcode(const BarDialogXfer& xfer);

    void SetDevice(TDeviceScale& device) override;
    int ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) override;
    int WriteExtraData(TBarcodeData& data) override;
    int Validate(const char* text, int length) override;
    int SetData(const char* text, int length) override;
    void GetModuleChoices(TAxisData& x, TAxisData& y, TDeviceScale& device, TPrinterDriver* driver) override;
    int Paint(TDC& dc, TDeviceScale& device) override;
    int Scale(TDeviceScale& device, TSize& size) override;
    int UnmadeSetting() const override;
    int ModuleDots() const override { return record_->ModuleWidth; }
    // One module all round.
    TSize QuietZoneDots() const override { return {ModuleDots(), ModuleDots()}; }

protected:
    // The check call and a trial encoding of the text with the record's settings: 0
    // with the trial symbol's rows and columns, or the refusal (22 for a text too long
    // for the data area or the symbol, else 24).
    int TrialEncode(const char* text, int length, int& rows, int& columns);
    // A whole matrix lies in the record.
    bool HasMatrix() const;
    int RowBytes() const { return (record_->Columns + 7) / 8; }
    // Paints the matrix with its top-left module at origin.
    void PaintModules(TDC& dc, TPoint origin);
    // The stream items after the version, which the 2D pharmacode shares.
    void SaveSettings(TIO& io, const sDataMatrixData& record) override;
    void LoadSettings(TIO& io, const TBarcodeData& data, sDataMatrixData& record) override;
    // The Data Matrix fields of a native block (offsets 4 to 20).
    void PutNativeSettings(TNativeLayout& block) const;
    void SizeFromMatrix() override;
    void ClearMatrix() override;
    int PutData(sDataMatrixData& record, const char* text, int length) const override;
    std::string SampleText() const override;
    std::string PlaceholderText(int length) const override;

private:
    static std::unique_ptr<sDataMatrixData> DefaultRecord();
    // The fields of TBarcodeBase a new symbol and one from the dialog take.
    void SetCommonFields();
};
