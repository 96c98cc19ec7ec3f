#pragma once
// The text layout's measures taken on a device context: the label's printer.
#include <string>

#include "TMeasureDC.h"

class TDC;

class TDCMeasure : public TMeasureDC {
public:
    // `dc` must outlive the object; its font is restored when the object goes.
    TDCMeasure(TDC& dc, std::string deviceName);
    ~TDCMeasure() override;
    TDCMeasure(const TDCMeasure&) = delete;
    TDCMeasure& operator=(const TDCMeasure&) = delete;

    std::string GetDeviceName() const override { return deviceName_; }
    void SelectFont(const LOGFONT& font) override;
    bool GetTextMetrics(TEXTMETRIC& metrics) const override;
    bool GetCharABCWidths(unsigned first, unsigned last, ABC* widths) const override;
    bool GetCharWidth(unsigned first, unsigned last, int* widths) const override;
    TSize GetTextExtent(std::string_view text) const override;
    TSize GetTextExtentExPoint(std::string_view text, int* partials) const override;

private:
    TDC& dc_;
    std::string deviceName_;
    int savedLevel_;
};
