#pragma once
// The base of every symbology class. An engine call makes one object from the
// caller's TBarcodeData, validates, encodes, sizes, paints or streams it through the
// virtual operations below, writes it back with ToBarcodeData and deletes it; only
// what it wrote into the record and its memory blocks survives the call.
#include "native_block.h"

#include "platform/TColor.h"
#include "platform/gdi.h"
#include "platform/geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TAxisData;
class TBarcodeData;
class TDC;
class TDeviceScale;
class TIO;
class TPrinterDriver;
struct BarDialogXfer;
struct TBarcodeLimits;

class TBarcodeBase {
public:
    TBarcodeBase();
    explicit TBarcodeBase(const TBarcodeData& data);
    explicit TBarcodeBase(const BarDialogXfer& xfer);
    virtual ~TBarcodeBase();
    TBarcodeBase(const TBarcodeBase&) = delete;
    TBarcodeBase& operator=(const TBarcodeBase&) = delete;

    // Stream part of the symbology, after the record's own fields.
    virtual int Load(TIO& io, TBarcodeData& data);
    virtual int Save(TIO& io, TBarcodeData& data);
    // Symbol size and layout in device units.
    virtual void SetDevice(TDeviceScale& device);
    // Symbol size in label units, swapped for odd orientations.
    virtual TSize GetSize(TDeviceScale& device);
    virtual int ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY);
    // The symbology's own block (SymbologyBlock) and its printer-native block.
    virtual int WriteData(TBarcodeData& data);
    virtual void ReadData(TBarcodeData& data);
    virtual int WriteExtraData(TBarcodeData& data);
    // BS_OK, or BS_BAD_LENGTH, BS_BAD_CHECK_DIGIT or BS_BAD_DATA.
    virtual int Validate(const char* text, int length);
    virtual int SetData(const char* text, int length);
    virtual int SetSampleData();
    // Placeholder content of a variable (the value is not known yet).
    virtual int SetRawData(const char* text, int length);
    virtual TBarcodeBase* GetBarcode();
    virtual void GetModuleChoices(TAxisData& x, TAxisData& y, TDeviceScale& device, TPrinterDriver* driver);
    virtual int Paint(TDC& dc, TDeviceScale& device);
    // Fits the symbol to a size in device units.
    virtual int Scale(TDeviceScale& device, TSize& size);
    virtual int MakeHumanText(const char* text, int length);
    // 0 fits the limits, 1 below a minimum, 2 above a maximum, 3 both.
    virtual int CheckStandard(TDeviceScale& device, TBarcodeLimits& limits);
    virtual int GetFormatId();
    virtual bool CanPrintNatively();
    // A property by its name as text; empty when the class knows no such property. Every
    // class answers UnmadeSettingProperty (linum3.h) with the text of UnmadeSetting.
    virtual void GetProperty(std::string& out, const std::string& name);
    virtual bool AllowsContentsMask();
    // The engine text (by id) that names a setting the symbol is never printed with,
    // whatever the data, and says why; 0 when every setting can be printed. Stored
    // labels keep such a setting: the dialog refuses it and a print names it.
    virtual int UnmadeSetting() const;
    // The text of UnmadeSetting, naming the setting's value where it has one; empty when
    // every setting can be printed.
    virtual std::string UnmadeSettingText() const;
    // The narrowest module across the bars, device units; 0 when the symbology has none
    // that a fit could narrow (ModuleWidthProperty).
    virtual int ModuleDots() const;
    // The clear space the symbol needs on each side beyond what it draws, device units:
    // cx before and after its row of bars, cy above and below them (QuietZoneProperty).
    // Here ten narrow modules at its ends, unless it draws them itself.
    virtual TSize QuietZoneDots() const;

    void ToBarcodeData(TBarcodeData& data);
    // Fits the symbol to a size in label units (bsVordResizeBarcode).
    int Resize(TDeviceScale& device, const TSize& labelSize);

    // Draws moduleCount modules of the pattern as filled runs, turned for the orientation.
    int PaintBars(TDC& dc, const uint8_t* pattern, int moduleCount, const TPoint& origin, int barHeight,
                  int moduleWidth, bool msbFirst);
    // The rectangles PaintBars fills, added to rects; and all of them filled at once in
    // the bar colour, so that a symbol goes to the device as one shape.
    void AddBars(std::vector<TRect>& rects, const uint8_t* pattern, int moduleCount, const TPoint& origin,
                 int barHeight, int moduleWidth, bool msbFirst) const;
    int PaintRects(TDC& dc, std::vector<TRect> rects);
    int PaintHumanText(TDC& dc, const char* text, int length, const TPoint& origin);
    // Several texts of the human-readable line at their own origins (a symbol's digits),
    // each placed as PaintHumanText places it, drawn together.
    struct THumanText {
        std::string Text;
        TPoint Origin;
    };
    int PaintHumanTexts(TDC& dc, const std::vector<THumanText>& texts);
    // The x anchor of the human-readable text for a bar area of modules x moduleWidth.
    int HumanTextX(int modules, int moduleWidth);
    // Scales the font height by numerator / denominator; the absolute height (0 without a font).
    int ScaleFont(int numerator, int denominator);

    int GetTypeId() const { return typeId_; }
    const std::string& GetName() const { return name_; }
    int GetOrientation() const { return orientation_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    // The symbol's drawn extent in device units: turned a quarter, width and height swap.
    TSize DrawnExtent() const { return orientation_ % 2 ? TSize(height_, width_) : TSize(width_, height_); }
    bool IsVerMirror() const { return verMirror_; }
    bool IsHorMirror() const { return horMirror_; }
    const std::string& GetDataText() const { return dataText_; }
    const std::string& GetHumanText() const { return humanText_; }
    bool IsPreEncoded() const { return preEncoded_; }
    void SetPreEncoded(bool preEncoded) { preEncoded_ = preEncoded; }
    bool GetPrnDoIt() const { return prnDoIt_; }
    bool GetForceGraphicsPrint() const { return graphicsForced_; }
    bool IsVariable() const { return variable_; }
    bool HasQuietZone() const { return quietZone_; }
    // The font of the human-readable text; null when there is none.
    const LOGFONT* GetFont() const;

protected:
    // The engine's name text of a type id.
    static std::string TypeName(int typeId);
    // The printer driver the module object has cached, or null.
    static TPrinterDriver* CachedDriver();
    // Replaces the font by one built from the record (null: no font).
    void SetFont(const LOGFONT* font);
    // The absolute font height, 0 without a font.
    int FontHeight() const;
    // Bar height in 0.01 mm to device units along the vertical axis, and back.
    static int HeightToDevice(TDeviceScale& device, int hundredths);
    static int HeightToLabel(TDeviceScale& device, int dots);
    // The scaling rule of the linear symbologies: the bar height (0.01 mm) takes the
    // height difference, the module width the width ratio (at least 1), the bar height
    // at least 10 modules (with text) or 10 dots; then SetDevice.
    int FitToSize(TDeviceScale& device, const TSize& size, int& barHeight, int& moduleWidth);
    // A height in 0.01 mm in the dialog's unit (0 cm, 1 inch, 3 mm, other: dots).
    double HeightInUnit(int hundredths, int unit, int dpiX, int dpiY) const;
    // HumanAlign from the cached printer for this type.
    void RefreshHumanAlign();
    // Begins a SetData: the data text cleared, or pre-encoded printer data kept as it
    // stands (true: there is nothing to encode).
    bool KeepsPreEncoded(const char* text, int length);
    // The text font of the linear symbologies: eight modules high when scaled
    // automatically, turned with the symbol.
    void FitTextFont(int moduleWidth);
    // The content's value is known: a fixed content, or a variable's content that the
    // symbology takes (a placeholder such as "????" is not). The text shows the check
    // character of a known value, the one that prints; '?' stands for the others.
    bool KnownValue(const std::string& content);
    // The first `length` characters are decimal digits.
    static bool AllDigits(const char* text, int length);
    // Positions of the text's characters spread evenly over `modules` modules (one
    // step more than there are characters), each rounded to a module, plus offset.
    static void SpreadTextPositions(std::vector<int16_t>& textX, int modules, int moduleWidth, int offset);
    // Paints the bars and, below or above them as humanPos says, the human text (at
    // most textCount characters) on the line textLineY, in the bar colour: as one line
    // at HumanTextX, or with `positions` each character at its own x.
    int PaintBarsAndText(TDC& dc, const std::vector<uint8_t>& pattern, int modules, int moduleWidth, const TPoint& bars,
                         int barHeight, int textCount, int textLineY, const std::vector<int16_t>* positions = nullptr);
    // The module widths (heights) the driver's value list offers for this type with
    // current value 1 at the ratio index.
    std::vector<int> DriverModuleSteps(const TPrinterDriver& driver, bool heights, int ratioIndex = 0) const;
    // The module widths for sizing: the driver's at the ratio index, or 1 to ownLast
    // without a driver.
    std::vector<int> ModuleWidthChoices(TPrinterDriver* driver, int ratioIndex, int ownLast) const;
    // The header size of a native block for the cached driver (1 without one).
    static int CachedNativeHeaderSize();
    // The native block's fields that every linear symbology fills alike; orientation,
    // text position and mirroring are the object's.
    TNativeFields NativeFieldsOf(int headerSize, int printerType, int barHeight, int narrow, int wide,
                                 int moduleWidth) const;

    int typeId_ = 0;
    std::string name_;
    int orientation_ = 0;
    uint8_t humanPos_ = 0;
    int humanAlign_ = 0;
    bool multiLine_ = false;
    bool fixedLength_ = false;
    int dataLength_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::string dataText_;
    std::string humanText_;
    uint8_t handleMask_ = 0;
    uint8_t rotateMask_ = 0;
    std::unique_ptr<LOGFONT> font_;
    bool autoScale_ = true;
    bool variable_ = false;
    TColor barColor_ = TColor::Black;
    bool graphicsForced_ = false;
    bool quietZone_ = false;
    bool descenderBars_ = true;
    int quietZoneSizeX_ = 0;
    int quietZoneSizeY_ = 0;
    bool verMirror_ = false;
    bool horMirror_ = false;
    bool customCD_ = false;
    std::string customCDName_;
    bool prnDoIt_ = false;
    bool preEncoded_ = false;
    std::string contentsMask_;
    char maskCharacter_ = '*';

private:
    // The parts of ToXfer: the dialog's unit; the types, those the printer draws
    // itself marked; the orientation; the text's font and place; the value lists the
    // printer (or the engine) offers for this type; the options, check-digit
    // algorithm and contents mask.
    void UnitToXfer(BarDialogXfer& xfer, int unit);
    void TypeListToXfer(BarDialogXfer& xfer, TPrinterDriver* driver);
    void OrientationToXfer(BarDialogXfer& xfer);
    void TextToXfer(BarDialogXfer& xfer);
    void ValueListsToXfer(BarDialogXfer& xfer, TPrinterDriver* driver);
    void OptionsToXfer(BarDialogXfer& xfer);
    // The parts of ToBarcodeData: the type, its name and its layout settings; the
    // format, printing, quiet-zone, mirroring and check-digit algorithm options;
    // whether the printer draws the symbol, the text's alignment and contents mask
    // (the check-digit flags cleared for the symbology's WriteData to set); the
    // symbology's block and, while a printer is cached, its native block.
    void TypeToRecord(TBarcodeData& data);
    void OptionsToRecord(TBarcodeData& data);
    void PrintingToRecord(TBarcodeData& data, TPrinterDriver* driver);
    void BlocksToRecord(TBarcodeData& data, TPrinterDriver* driver);
};
