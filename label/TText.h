#pragma once
// The text object (301): lines of text in one font in a box on the label, with fixed
// contents or the value of a variable. Its lines are measured on the label's printer
// and kept in label units; every device draws them at those positions. Base of the
// paragraph object.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TObject.h"
#include "text_layout.h"
#include "printing/TSVisor.h"

class TDC;
class TFCInfo;
class TMeasureDC;

class TText : public TObject {
public:
    TText(TLabel* label, int32_t id);
    // Placed by the designer: a 100 x 100 box at (x, y).
    TText(TLabel* label, int32_t id, int x, int y);
    TText(const TText& other);
    ~TText() override;

    TObject* Clone() const override;
    void Draw(TDC& dc, const TRect& clip) override;
    // The kind's name (text 7611), ": ", the face, " %dPt" with the size in whole
    // points, the object's own description.
    void GetDescription(std::string& out) override;
    int GetElementCount() override;
    TRect GetBoundingRect() override;
    // The rectangle of printer element `element`: a non-empty line of an internal
    // printer font, else the box.
    TRect GetBoundingRect(int element) override;
    bool HitTest(const TPoint& point) override;
    void Resize(TPoint& delta) override;
    void Rotate(const TRect& around) override;
    // Matches the font to the label's printer.
    void UpdateContents() override;
    // Measures the lines on the printer and sizes the box.
    void UpdateForPrinter() override;
    // Its ink: drawn within its box, or, while the box is kept from the design (a print's
    // single-line value), as far as the value itself reaches from the box's corner.
    TRect GetPrintedExtent() override;
    // Its ink; none where its file gave it no contents and it shows its variable.
    TRect GetDesignedExtent() override;
    // The same with the measures of `dc`, which stands for the label's printer.
    virtual void UpdateForPrinter(TMeasureDC& dc);
    void Read(TIO& io, bool defaultsOnly) override;
    void Write(TIO& io, bool defaultsOnly) override;
    void SaveValue() override;
    void RestoreValue() override;
    int SetValue(const std::string& value, int record, int slot) override;
    void FillPlaceholders(int length) override;
    std::string* GetContents() override { return &Contents; }
    uint32_t GetPrintKind() override;
    int MakePrinterElement(TDC& printer, const TRect& deviceRect) override;
    // Sends printer element `element` (see GetBoundingRect) to the own driver.
    int MakePrinterElement(TDC& printer, const TRect& band, int element) override;
    void CopyToClipboard(QMimeData& data) override;
    bool IsPrinterElement() override;
    std::string GetDownloadName() override;
    HGLOBAL GetDefaultsBlock(bool create) override;
    void ApplyDefaults() override;
    // Keeps PtSizeX/PtSizeY and the fixed-size indices in step, after a handle drag or
    // after a size change.
    virtual void MatchFontSize(bool afterResize);

    // The line table, as the in-place editor reads it.
    int GetLineCount() const { return int(Lines.size()); }
    const TTextLine& GetLine(int i) const { return Lines[size_t(i)]; }
    int32_t GetLineHeight() const { return LineHeight; }

    // Fields stored in the record.
    std::string Contents;
    LOGFONT LogFont;  // heights and widths in dots of the device last laid out or drawn on
    int32_t SpacingX = 0;
    int32_t SpacingY = 0;
    int32_t PtSizeX = 0;    // tenths of a point, 0 the font's natural width
    int32_t PtSizeY = 100;  // tenths of a point
    bool IsVordFont = false;
    int32_t Style = 0;  // 0 or 1 left, 2 centred, 3 right
    int32_t ScaleFactor = 100;
    bool bInverse = false;
    bool bMirror = false;
    std::string ContentsMask;
    char MaskCharacter = '*';

    // Held in memory only.
    std::string DisplayText;
    std::string SavedContents;
    int FontKind = 3;  // 1 fixed printer sizes, 2 scalable printer font, 3 ordinary font
    bool DriverPrintsFont = false;
    char ScreenFaceName[32] = {};
    int32_t InternalLeading = 0;
    int32_t SpacingMin = 0;
    int32_t SpacingMax = 99;
    bool ScaleSpacing = false;
    bool ScaleFactorStale = true;
    bool ApplyScaleFactor = false;
    bool ResizedByHandle = false;
    bool BeingPrompted = false;  // filled in on the label by on-label prompting
    int32_t BlockWidth = 0;
    int32_t BlockHeight = 0;
    int32_t SavedBlockWidth = 0;
    int32_t SavedBlockHeight = 0;
    bool HasSavedLayout = false;
    std::vector<TTextLine> Lines{1};
    std::vector<TTextLine> SavedLines;
    int32_t LineHeight = 0;

protected:
    // Takes the printer's answer for the font and keeps the spacing within what it allows.
    void TakeFontMatch(const TSVisor::TFontMatch& match);
    // The text of the kind's name in descriptions.
    virtual int DescriptionTextId() const;
    // The text the lines are cut from: the masked text for a text, the contents for a
    // paragraph.
    virtual const std::string& LineSource() const { return DisplayText; }
    // The label's printer scale, or null when there is none to measure with.
    const TDeviceScale* MeasureScale() const;
    // The cache entry of the object's font on the printer, made when missing.
    TFCInfo& FindFontEntry(const std::string& device, const TDeviceScale& printer, bool& made);
    // PtSizeY and PtSizeX in printer dots.
    int HeightInPrinterDots(const TDeviceScale& printer) const;
    int WidthInPrinterDots(const TDeviceScale& printer) const;
    // The font's average character width at PtSizeY in 720-dpi dots.
    int NaturalWidth(TMeasureDC& dc, const TDeviceScale& printer);
    // Letter spacing in printer dots, clamped, scaled with fixed printer sizes.
    int SpacingDots(const TDeviceScale& printer) const;
    // The font record for the current device, as drawing makes it.
    LOGFONT DeviceFont(const TDeviceScale& scale, bool screen) const;
    // Whether the characters are placed at the measured advances on this device.
    virtual bool UsesAdvances(bool screen) const;
    // Draws the lines with the options of the kind; the paragraph adds justification.
    void DrawText(TDC& dc, bool paragraph);
    // Re-cuts the lines from the text, keeping what was measured per line.
    virtual void RebuildLines();
    // The font size for the printer (a scalable font): the natural width, the scale
    // factor applied, the minimum sizes, the font record; with `followHandle` the
    // box a handle drag made and a scale factor derived anew.
    void ChooseScalableSize(TMeasureDC& dc, const TDeviceScale& printer, bool followHandle);
    // Printer elements: the text of one, the flags word of its record and the indices
    // of a fixed printer size.
    virtual std::string ElementText(int element) const;
    virtual int ElementFlags() const;
    virtual int FixedWidthIndex() const { return ResizeData.SizeX.Current; }
    virtual int FixedHeightIndex() const { return ResizeData.SizeY.Current; }
    // The lines were laid out again: the ink found before no longer stands.
    void ForgetInk() { ink_.reset(); }

private:
    void initText();
    // The size in points from the font record's printer dots, where a template gives the
    // record's height or width and leaves the size out.
    void TakeSizeLeftOut(bool widthLeftOut, bool heightLeftOut);
    // The box and the font stay while the object is drawn for the printer.
    bool KeepsLayoutWhilePrinting() const;
    void ScaleToDraggedBox(TMeasureDC& dc, const TDeviceScale& printer, int naturalWidth);
    void SetSizeSteps(TSize box);

    // Every check of a printed label asks where the text prints: the ink last found, for
    // the text and the box it was drawn from.
    struct TInk {
        std::string Text;
        TRect Box;
        TRect Ink;
    };
    std::optional<TInk> ink_;
};
