#pragma once
// The 2D pharmacode (type 37): a square Data Matrix of at most 26 by 26 modules framed
// for pharmaceutical packaging, with optional colour fields above and below it, side
// marks of three thin bars and a frame of corner marks. Lengths in millimetres are
// converted with the printer's resolution, so the marks keep their size on paper
// whatever the module size. Sides and corners are those of the upright symbol.
#include "TDataMatrixBarcode.h"

#include "platform/TColor.h"

class T2DPharmacodeBarcode : public TDataMatrixBarcode {
public:
    enum TCorner { TopLeft, TopRight, BottomLeft, BottomRight };
    enum TSide { Left, Top, Right, Bottom };

    T2DPharmacodeBarcode();
    explicit T2DPharmacodeBarcode(const TBarcodeData& data);
    explicit T2DPharmacodeBarcode(const BarDialogXfer& xfer);

    int Load(TIO& io, TBarcodeData& data) override;
    int Save(TIO& io, TBarcodeData& data) override;
    void SetDevice(TDeviceScale& device) override;
    int ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) override;
    int WriteData(TBarcodeData& data) override;
    void ReadData(TBarcodeData& data) override;
    int WriteExtraData(TBarcodeData& data) override;
    int Validate(const char* text, int length) override;
    void GetModuleChoices(TAxisData& x, TAxisData& y, TDeviceScale& device, TPrinterDriver* driver) override;
    int Paint(TDC& dc, TDeviceScale& device) override;
    int Scale(TDeviceScale& device, TSize& size) override;
    // Data Matrix's, and rows or columns asked for beyond 26.
    int UnmadeSetting() const override;

    // The layout's size in device units, with or without its millimetre parts.
    TSize LayoutSize(bool withMillimetres);

    int GetMode() const { return mode_; }
    bool GetFrame() const { return frame_; }
    void SetFrame(bool frame) { frame_ = frame; }
    bool GetZoneReserved(bool top) const { return top ? topReserved_ : bottomReserved_; }
    void SetZoneReserved(bool top, bool reserved) { (top ? topReserved_ : bottomReserved_) = reserved; }
    bool GetField(TCorner corner) const { return fields_[corner]; }
    void SetField(TCorner corner, bool on) { fields_[corner] = on; }
    TColor GetFieldColor(TCorner corner) const { return colors_[corner]; }
    void SetFieldColor(TCorner corner, TColor color) { colors_[corner] = color; }
    bool GetMarks(TSide side) const { return marks_[side]; }
    void SetMarks(TSide side, bool on) { marks_[side] = on; }
    int GetResolutionX() const { return resX_; }
    int GetResolutionY() const { return resY_; }
    void SetResolution(int x, int y) {
        resX_ = x;
        resY_ = y;
    }

private:
    void SetCommonFields();
    // Both resolutions from the cached printer driver, while there is one.
    void RefreshResolution();
    bool ZonePresent(bool top) const;
    // The mark margin, 7.5 mm or 9.5 mm with the frame, in dots at a resolution.
    int MarkMargin(int resolution) const;

    // Where the matrix lies in the upright symbol's frame, in device units, and what
    // the marks around it are measured by.
    struct TMarkLayout {
        int mw = 0, mh = 0;          // module width and height
        int width = 0, height = 0;   // the matrix
        int left = 0, top = 0;       // its top-left corner
        int resAlongX = 0;           // the resolution along the symbol's x
        bool topZone = false, bottomZone = false;
    };
    TMarkLayout MarkLayout() const;
    // The parts of the layout around the matrix, in the upright symbol's frame.
    void PaintColourFields(TDC& dc, const TMarkLayout& at);
    void PaintSideMarks(TDC& dc, const TMarkLayout& at);
    void PaintFrame(TDC& dc, const TMarkLayout& at);

    int mode_ = 1;
    bool topReserved_ = false;
    bool bottomReserved_ = false;
    bool frame_ = false;
    bool fields_[4] = {true, true, true, true};
    // Green, red, blue and yellow.
    TColor colors_[4] = {TColor(0x00FF00), TColor(0x0000FF), TColor(0xFF0000), TColor(0x00FFFF)};
    bool marks_[4] = {true, false, false, false};
    int resX_ = 300;
    int resY_ = 300;
};
