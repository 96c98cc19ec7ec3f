#pragma once
// A printer whose fonts have fixed widths, for the text layout's tests: every
// character advances CharWidth dots (or what Special gives it), cells are
// CellHeight dots high.
#include <map>
#include <string>
#include <vector>

#include "label/TMeasureDC.h"

class TFixedMeasure : public TMeasureDC {
public:
    int CharWidth = 10;
    int CellHeight = 20;
    bool HasABC = true;
    std::map<unsigned char, ABC> Special;    // A, B, C of particular characters
    std::map<int, int> CharWidthAt;          // CharWidth by escapement, where it differs
    std::vector<int> Selected;               // escapements of the fonts selected, in order
    LOGFONT Font{};
    // When set, widths and heights grow with the font: CharWidth and CellHeight are
    // those of a font ReferenceHeight dots high.
    int ReferenceHeight = 0;

    std::string GetDeviceName() const override { return "Fixed"; }
    void SelectFont(const LOGFONT& font) override {
        Font = font;
        Selected.push_back(font.lfEscapement);
    }
    bool GetTextMetrics(TEXTMETRIC& metrics) const override {
        metrics = TEXTMETRIC();
        metrics.tmHeight = Height();
        metrics.tmAscent = Height() * 4 / 5;
        metrics.tmDescent = Height() - metrics.tmAscent;
        metrics.tmAveCharWidth = Width();
        metrics.tmFirstChar = 32;
        metrics.tmLastChar = 255;
        return true;
    }
    bool GetCharABCWidths(unsigned first, unsigned last, ABC* widths) const override {
        if (!HasABC) {
            return false;
        }
        for (unsigned code = first; code <= last; ++code) {
            widths[code - first] = Abc(code);
        }
        return true;
    }
    bool GetCharWidth(unsigned first, unsigned last, int* widths) const override {
        for (unsigned code = first; code <= last; ++code) {
            widths[code - first] = Advance(code);
        }
        return true;
    }
    TSize GetTextExtent(std::string_view text) const override {
        int width = 0;
        for (unsigned char c : text) {
            width += Advance(c);
        }
        return TSize(width, Height());
    }
    TSize GetTextExtentExPoint(std::string_view text, int* partials) const override {
        int width = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            width += Advance(static_cast<unsigned char>(text[i]));
            partials[i] = width;
        }
        return TSize(width, Height());
    }

    int Width() const {
        const auto at = CharWidthAt.find(Font.lfEscapement);
        return Scaled(at == CharWidthAt.end() ? CharWidth : at->second);
    }
    int Height() const { return Scaled(CellHeight); }
    int Scaled(int value) const {
        if (ReferenceHeight <= 0) {
            return value;
        }
        const int height = Font.lfHeight < 0 ? -Font.lfHeight : Font.lfHeight;
        return (value * height + ReferenceHeight / 2) / ReferenceHeight;
    }
    ABC Abc(unsigned code) const {
        const auto special = Special.find(static_cast<unsigned char>(code));
        if (special != Special.end()) {
            return special->second;
        }
        return ABC{0, uint32_t(Width()), 0};
    }
    int Advance(unsigned code) const {
        const ABC abc = Abc(code);
        return abc.abcA + int(abc.abcB) + abc.abcC;
    }
};
