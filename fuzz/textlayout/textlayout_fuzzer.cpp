// Cuts, breaks and measures outside text with widths taken from the input: the
// first four bytes give the box's width and height, the spacing and the style, the
// rest is the text. Every line must lie inside the text and every measured line
// must have one advance per character.
#include "controls/TDeviceScale.h"
#include "label/TMeasureDC.h"
#include "label/text_layout.h"
#include "label/TFCInfo.h"

#include <string_view>

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

// Character c advances (c % 23) dots; A and C overhang by a little for some.
class TByteMeasure : public TMeasureDC {
public:
    std::string GetDeviceName() const override { return "Fuzz"; }
    void SelectFont(const LOGFONT&) override {}
    bool GetTextMetrics(TEXTMETRIC& metrics) const override {
        metrics = TEXTMETRIC();
        metrics.tmHeight = 12;
        metrics.tmFirstChar = 32;
        metrics.tmLastChar = 255;
        return true;
    }
    bool GetCharABCWidths(unsigned first, unsigned last, ABC* widths) const override {
        for (unsigned c = first; c <= last; ++c) {
            const int overhang = int(c % 5) - 2;
            widths[c - first] = ABC{overhang, uint32_t(c % 23), -overhang};
        }
        return true;
    }
    bool GetCharWidth(unsigned first, unsigned last, int* widths) const override {
        for (unsigned c = first; c <= last; ++c) widths[c - first] = int(c % 23);
        return true;
    }
    TSize GetTextExtent(std::string_view text) const override {
        int width = 0;
        for (unsigned char c : text) width += c % 23;
        return TSize(width, 12);
    }
    TSize GetTextExtentExPoint(std::string_view text, int* partials) const override {
        int width = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            width += static_cast<unsigned char>(text[i]) % 23;
            partials[i] = width;
        }
        return TSize(width, 12);
    }
};

void CheckLines(std::string_view text, const std::vector<TTextLine>& lines, bool measured) {
    require(!lines.empty());
    for (const TTextLine& line : lines) {
        require(line.Start >= 0 && line.Length >= 0);
        require(size_t(line.Start) + size_t(line.Length) <= text.size());
        if (measured && line.Length > 0) require(line.Advances.size() == size_t(line.Length));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const int width = data[0] * 4;
    const int height = data[1] * 4;
    const int spacing = int(data[2] % 9) - 4;
    const int style = data[3] % 4;
    const std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);

    TDeviceScale printer;
    printer.ScaleX = printer.ScaleY = 10;
    printer.ResolutionX = printer.ResolutionY = 254;
    TByteMeasure dc;
    TFCInfo entry("Fuzz");
    TMeasureParams params;
    params.Text = text;
    params.Style = style;
    params.Spacing = spacing;
    params.TwoPasses = true;
    params.NewEntry = true;

    std::vector<TTextLine> lines = CutTextLines(text);
    require(lines.size() <= size_t(MaxTextLines));
    CheckLines(text, lines, false);
    MeasureTextLines(dc, entry, LOGFONT(), printer, params, lines);
    CheckLines(text, lines, true);

    BreakParagraphLines(text, entry, spacing, width, height, 12, 2, lines);
    require(lines.size() <= size_t(MaxParagraphLines));
    CheckLines(text, lines, false);
    params.NewEntry = false;
    params.AlignWidth = width;
    MeasureTextLines(dc, entry, LOGFONT(), printer, params, lines);
    CheckLines(text, lines, true);
    for (const TTextLine& line : lines) {
        const std::string_view part = text.substr(size_t(line.Start), size_t(line.Length));
        JustifyAdvances(part, line.Advances, width, line.Spaces);
    }
    return 0;
}
