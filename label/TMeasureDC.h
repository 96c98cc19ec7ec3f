#pragma once
// What the text layout measures with: the printer's device context as far as text
// needs it. The label's printer answers through TDCMeasure; tests give fixed widths.
#include <string>
#include <string_view>

#include "platform/gdi.h"
#include "platform/geometry.h"

class TMeasureDC {
public:
    virtual ~TMeasureDC() = default;

    // The printer's device name, part of the font cache's key.
    virtual std::string GetDeviceName() const = 0;
    // The font that the calls below measure, escapement included.
    virtual void SelectFont(const LOGFONT& font) = 0;
    virtual bool GetTextMetrics(TEXTMETRIC& metrics) const = 0;
    // A, B and C widths of the codes first..last; false where the font has none.
    virtual bool GetCharABCWidths(unsigned first, unsigned last, ABC* widths) const = 0;
    virtual bool GetCharWidth(unsigned first, unsigned last, int* widths) const = 0;
    virtual TSize GetTextExtent(std::string_view text) const = 0;
    // The extent, and per character the extent from the text's start to its end.
    virtual TSize GetTextExtentExPoint(std::string_view text, int* partials) const = 0;
};
