#pragma once
// The paragraph object (309): a text in a box the user sets, broken into lines at
// word boundaries, aligned left, centred, right or justified; optionally in the
// size that fits the box (best fit), shared with the other paragraphs of its face.
// The box never follows the text: a text too long for it is reported as not fitting.
#include "TText.h"
#include "TWAxisData.h"

class TParagraph : public TText {
public:
    TParagraph(TLabel* label, int32_t id);
    // Placed by the designer: a 20 x 5 mm box at (x, y).
    TParagraph(TLabel* label, int32_t id, int x, int y);
    TParagraph(const TParagraph& other);

    TObject* Clone() const override;
    int GetElementCount() override;
    TRect GetBoundingRect() override;
    // The rectangle of word `element` of an internal printer font, else the box.
    TRect GetBoundingRect(int element) override;
    void Resize(TPoint& delta) override;
    void UpdateContents() override;
    using TText::UpdateForPrinter;
    // Best fit and line breaking in the box.
    void UpdateForPrinter(TMeasureDC& dc) override;
    void Read(TIO& io, bool defaultsOnly) override;
    void Write(TIO& io, bool defaultsOnly) override;
    bool IsUnsupportedByPrinter() override;
    void RestoreValue() override;
    int SetValue(const std::string& value, int record, int slot) override;
    bool IsPrinterElement() override;
    std::string GetDownloadName() override;
    HGLOBAL GetDefaultsBlock(bool create) override;
    void MatchFontSize(bool afterResize) override;

    // Stored after the text's fields.
    bool BestFit = false;
    int32_t MinSizeX = 0;
    int32_t MinSizeY = 40;
    int32_t MaxSizeX = 0;
    int32_t MaxSizeY = 480;
    bool UniqueSize = false;

    // Held in memory only.
    bool DoesNotFit = false;
    bool RefitNeeded = false;
    TWAxisData WidthSteps;   // a fixed-size printer font's widths and heights, label units
    TWAxisData HeightSteps;
    bool JustInserted = false;

protected:
    int DescriptionTextId() const override;
    const std::string& LineSource() const override { return Contents; }
    // A paragraph's lines come from breaking it, never from cutting.
    void RebuildLines() override {}
    bool UsesAdvances(bool screen) const override;
    std::string ElementText(int element) const override;
    int ElementFlags() const override { return 0; }
    int FixedWidthIndex() const override { return WidthSteps.Current; }
    int FixedHeightIndex() const override { return HeightSteps.Current; }

private:
    void initParagraph();
    // Breaks the lines at the current size; sets DoesNotFit.
    void BreakLines(TMeasureDC& dc, const TDeviceScale& printer);
    void FitFixedFont(TMeasureDC& dc, const TDeviceScale& printer);
    void FitScalableFont(TMeasureDC& dc, const TDeviceScale& printer);
    // The other paragraphs of the same face that share their fitted size.
    std::vector<TParagraph*> SizePartners() const;
    void ShareSize(TMeasureDC& dc, const TDeviceScale& printer);
    // Word `element` of the non-empty lines: its line, first character, length, and
    // distance from the line's start edge along the text.
    bool FindWord(int element, size_t& line, int32_t& start, int32_t& length, int32_t& along) const;
};
