#include "TDCMeasure.h"

#include "platform/TDC.h"
#include "platform/TFont.h"

TDCMeasure::TDCMeasure(TDC& dc, std::string deviceName)
    : dc_(dc), deviceName_(std::move(deviceName)), savedLevel_(dc.SaveDC()) {}

TDCMeasure::~TDCMeasure() {
    dc_.RestoreDC(savedLevel_);
}

void TDCMeasure::SelectFont(const LOGFONT& font) {
    dc_.SelectObject(TFont(font));
}

bool TDCMeasure::GetTextMetrics(TEXTMETRIC& metrics) const {
    return dc_.GetTextMetrics(metrics);
}

bool TDCMeasure::GetCharABCWidths(unsigned first, unsigned last, ABC* widths) const {
    return dc_.GetCharABCWidths(first, last, widths);
}

bool TDCMeasure::GetCharWidth(unsigned first, unsigned last, int* widths) const {
    return dc_.GetCharWidth(first, last, widths);
}

TSize TDCMeasure::GetTextExtent(std::string_view text) const {
    return dc_.GetTextExtent(text);
}

TSize TDCMeasure::GetTextExtentExPoint(std::string_view text, int* partials) const {
    return dc_.GetTextExtentExPoint(text, partials);
}
