#include "text_layout.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "TMeasureDC.h"
#include "controls/TDeviceScale.h"
#include "TFCInfo.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kRadiansPerDegree = 0.005555555555555556 * kPi;

// Degrees into 0..359.
int NormalAngle(int angle) {
    angle %= 360;
    return angle < 0 ? angle + 360 : angle;
}

bool IsVerticalAngle(int angle) {
    return angle == 90 || angle == 270;
}

const TFCInfo::TWidths& WidthsOf(const TFCInfo& entry, char c) {
    return entry.Widths[static_cast<unsigned char>(c)];
}

// One pass over one line: the overhangs from the cache entry, the
// advances from the partial extents (main pass), the extent with the spacing.
struct TLinePass {
    TMeasureDC& Dc;
    const TFCInfo& Entry;
    const TDeviceScale& Printer;
    const TMeasureParams& Params;
    int Angle;
    bool Main;
    int BlockDots = 0;
    int LineHeightDots = 0;

    void Measure(TTextLine& line) {
        if (line.Length <= 0) {
            line.Offset = 0;
            return;
        }
        // The first pass converts on the across axis: it measured the text turned by
        // a quarter.
        const bool alongX = Main ? Params.Horizontal : !Params.Horizontal;
        const std::string_view text = Params.Text.substr(size_t(line.Start), size_t(line.Length));
        const int s = Params.Spacing;
        const int a = WidthsOf(Entry, text.front()).A;
        const int c = WidthsOf(Entry, text.back()).C;

        if (Main) {
            std::vector<int> partials(text.size(), 0);
            Dc.GetTextExtentExPoint(text, partials.data());
            const int32_t spacing = Printer.DeviceToLabel(s, alongX);
            line.Advances.assign(text.size(), 0);
            int previous = 0;
            for (size_t k = 0; k < text.size(); ++k) {
                line.Advances[k] = Printer.DeviceToLabel(partials[k] - previous, alongX) + spacing;
                previous = partials[k];
            }
            if (Params.RightToLeft) {
                std::reverse(line.Advances.begin(), line.Advances.end());
            }
        }

        TSize extent = Dc.GetTextExtent(text);
        if (IsVerticalAngle(Angle) && Entry.TurnedExtents) {
            std::swap(extent.cx, extent.cy);
        }
        int w = extent.cx;
        if (Main && Entry.SubstituteChar) {
            // The device draws '?' with the substitute's width but measured it as none.
            w += int(std::count(text.begin(), text.end(), '?')) * WidthsOf(Entry, '?').B;
        }
        w += s * (line.Length - 1);
        LineHeightDots = std::max(LineHeightDots, int(extent.cy));

        if (a < 0) {
            w -= a;
            const int32_t offset = Printer.DeviceToLabel(-a, alongX);
            line.Offset = Main ? std::max(line.Offset, offset) : offset;
        } else {
            line.Offset = 0;
        }
        if (c < 0) {
            w -= c;
        }
        const int32_t width = Printer.DeviceToLabel(w, alongX);
        line.Width = Main ? std::max(line.Width, width) : width;
        BlockDots = std::max(BlockDots, w);
        line.DeviceWidth = std::max(line.DeviceWidth, w);
    }
};

}  // namespace

const TDeviceScale& PointSizeScale() {
    static const TDeviceScale scale = [] {
        TDeviceScale points;
        points.ScaleX = points.ScaleY = 28.346456692913385;  // 720 / 25.4
        points.ResolutionX = points.ResolutionY = 720;
        return points;
    }();
    return scale;
}

int32_t RoundToWholePoints(int64_t tenths) {
    return int32_t((tenths + 5) / 10 * 10);
}

int NearestSizeIndex(const std::vector<int32_t>& sizes, int target) {
    if (sizes.empty()) {
        return 0;
    }
    int i = 0;
    while (i < int(sizes.size()) && sizes[size_t(i)] < target) {
        ++i;
    }
    if (i == int(sizes.size())) {
        return i - 1;
    }
    if (i > 0 && std::abs(int64_t(target) - sizes[size_t(i - 1)]) < std::abs(int64_t(sizes[size_t(i)]) - target)) {
        return i - 1;
    }
    return i;
}

bool IsTextSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::vector<TTextLine> CutTextLines(std::string_view text) {
    std::vector<TTextLine> lines(1);
    const int32_t size = int32_t(text.size());
    for (int32_t i = 0; i < size;) {
        const char c = text[size_t(i)];
        if (c == '\r' || c == '\n') {
            // A CR LF pair, a lone CR or a lone LF ends the line.
            i += (c == '\r' && i + 1 < size && text[size_t(i) + 1] == '\n') ? 2 : 1;
            lines.emplace_back();
            lines.back().Start = std::min(i, size);
            if (int(lines.size()) == MaxTextLines) {
                break;
            }
            continue;
        }
        TTextLine& line = lines.back();
        if (c == ' ') {
            ++line.Spaces;
        }
        ++line.Length;
        ++i;
    }
    return lines;
}

void FillFontEntry(TMeasureDC& dc, TFCInfo& entry, int fontKind, int passAngle, bool mainPass) {
    const auto store = [&](unsigned code, const TFCInfo::TWidths& widths) {
        TFCInfo::TWidths& old = entry.Widths[code];
        if (!mainPass || old.B == TFCInfo::NotMeasured || old.B < widths.B) {
            old = widths;
        }
    };
    ABC abc[224];
    if (fontKind == 3 && dc.GetCharABCWidths(32, 255, abc)) {
        for (unsigned code = 32; code <= 255; ++code) {
            const ABC& w = abc[code - 32];
            store(code, {w.abcA, int32_t(w.abcB), w.abcC});
        }
    } else {
        TEXTMETRIC tm;
        dc.GetTextMetrics(tm);
        const unsigned first = std::max(32u, unsigned(tm.tmFirstChar));
        const unsigned last = tm.tmLastChar;
        std::vector<int> widths(first <= last ? last - first + 1 : 0, 0);
        if (first <= last && !dc.GetCharWidth(first, last, widths.data())) {
            std::fill(widths.begin(), widths.end(), 0);
        }
        for (unsigned code = 32; code <= 255; ++code) {
            store(code, {0, code < first || code > last ? 0 : widths[code - first], 0});
        }
    }
    if (IsVerticalAngle(passAngle) && dc.GetTextExtent("A").cy < dc.GetTextExtent("AB").cy) {
        entry.TurnedExtents = 1;
    }
    int32_t& question = entry.Widths['?'].B;
    if (mainPass && (question == 0 || question == TFCInfo::NotMeasured)) {
        for (unsigned code = 33; code <= 254; ++code) {
            const int32_t b = entry.Widths[code].B;
            if (b != 0 && b != TFCInfo::NotMeasured) {
                question = b;
                entry.SubstituteChar = uint8_t(code);
                break;
            }
        }
    }
}

TTextBlock MeasureTextLines(TMeasureDC& dc, TFCInfo& entry, LOGFONT font, const TDeviceScale& printer,
                            const TMeasureParams& params, std::vector<TTextLine>& lines) {
    for (TTextLine& line : lines) {
        line.Width = 0;
        line.Offset = 0;
        line.DeviceWidth = 0;
        line.Advances.clear();
    }
    const int angle = NormalAngle(params.Angle);
    std::vector<std::pair<int, bool>> passes;
    if (params.TwoPasses) {
        passes.emplace_back(NormalAngle(angle + 90), false);
    }
    passes.emplace_back(angle, true);

    int blockDots = 0;
    int lineHeightDots = 0;
    for (const auto& [passAngle, main] : passes) {
        font.lfEscapement = font.lfOrientation = passAngle * 10;
        dc.SelectFont(font);
        if (params.NewEntry) {
            FillFontEntry(dc, entry, params.FontKind, passAngle, main);
        }
        TLinePass pass{dc, entry, printer, params, passAngle, main};
        for (TTextLine& line : lines) {
            pass.Measure(line);
        }
        blockDots = std::max(blockDots, pass.BlockDots);
        lineHeightDots = std::max(lineHeightDots, pass.LineHeightDots);
    }
    if (lineHeightDots == 0) {
        // Only empty lines: the height of a letter.
        const TSize a = dc.GetTextExtent("A");
        lineHeightDots = params.FontKind == 2 && IsVerticalAngle(angle) && entry.TurnedExtents ? a.cx : a.cy;
    }

    const int alignDots = params.AlignWidth > 0 ? params.AlignWidth : blockDots;
    const bool upright = angle % 180 == 0;
    for (TTextLine& line : lines) {
        if (params.Style == 2) {
            line.Offset += printer.DeviceToLabel((alignDots - line.DeviceWidth) / 2, upright);
        } else if (params.Style == 3) {
            line.Offset += printer.DeviceToLabel(alignDots - line.DeviceWidth, upright);
        }
    }

    TTextBlock block;
    const int32_t count = int32_t(lines.size());
    block.Width = printer.DeviceToLabel(blockDots, params.Horizontal);
    block.Height = printer.DeviceToLabel(lineHeightDots * count, false) + (count - 1) * params.SpacingY;
    block.LineHeight = printer.DeviceToLabel(lineHeightDots, false);
    return block;
}

TSize TextBoxSize(int angle, int32_t blockWidth, int32_t blockHeight) {
    angle = NormalAngle(angle);
    const double a = (angle % 90) * kRadiansPerDegree;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double w = blockWidth;
    const double h = blockHeight;
    const int32_t across = int32_t(h * s + w * c + 0.5) + 2;
    const int32_t down = int32_t(std::abs(h) * c + w * s + 0.5) + 2;
    const bool straight = angle < 90 || (angle >= 180 && angle < 270);
    return straight ? TSize(across, down) : TSize(down, across);
}

TLineStart FirstLineStart(int escapement, int32_t lineHeight, int32_t pitch, const TRect& box, int32_t blockWidth) {
    escapement %= 3600;
    if (escapement < 0) {
        escapement += 3600;
    }
    const double a = ((escapement / 10) % 90) * kRadiansPerDegree;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double h = lineHeight;
    const double p = pitch;
    const double w = blockWidth;
    const double left = box.left;
    const double top = box.top;
    const double width = box.Width();
    const double height = box.Height();
    if (escapement < 900) {
        return {left + h * s, top + h * c + w * s, s * p, c * p};
    }
    if (escapement < 1800) {
        return {left + h * c + w * s, top + height - h * s, c * p, -s * p};
    }
    if (escapement < 2700) {
        return {left + width - h * s, top + height - h * c - w * s, -s * p, -c * p};
    }
    return {left + width - h * c - w * s, top + h * s, -c * p, s * p};
}

TPoint OffsetAlongText(int escapement, int32_t offset) {
    escapement %= 3600;
    if (escapement < 0) {
        escapement += 3600;
    }
    const double a = ((escapement / 10) % 90) * kRadiansPerDegree;
    const double oc = offset * std::cos(a);
    const double os = offset * std::sin(a);
    if (escapement < 900) {
        return TPoint(int32_t(oc), int32_t(-os));
    }
    if (escapement < 1800) {
        return TPoint(int32_t(-os), int32_t(-oc));
    }
    if (escapement < 2700) {
        return TPoint(int32_t(-oc), int32_t(os));
    }
    return TPoint(int32_t(os), int32_t(oc));
}

bool BreakParagraphLines(std::string_view text, const TFCInfo& entry, int spacing, int width, int height,
                         int lineHeight, int spacingY, std::vector<TTextLine>& lines) {
    lines.clear();
    bool fits = true;
    int used = 0;
    const int32_t size = int32_t(text.size());
    int32_t pos = 0;
    while (pos < size && int(lines.size()) < MaxParagraphLines) {
        // A new line at the current character.
        TTextLine line;
        line.Start = pos;
        int lineWidth = 0;
        bool atBreak = true;
        int32_t breakPos = -1;
        int32_t breakLength = 0;
        int sinceBreak = 0;
        bool ended = false;

        // Characters until the width or a CR ends the line.
        while (pos < size) {
            const char c = text[size_t(pos)];
            const TFCInfo::TWidths& w = WidthsOf(entry, c);
            const int charWidth = w.A + w.B + w.C;
            if (lineWidth + charWidth > width) {
                if (atBreak) {
                    if (pos != size - 1) {
                        ++pos;
                    }
                } else if (IsTextSpace(c)) {
                    ++pos;
                    sinceBreak = 0;
                }
                ended = true;
                break;
            }
            // A line ends at CR, CR LF or a lone LF, as a text's lines do.
            if (c == '\r' || c == '\n') {
                line.HardBreak = true;
                breakPos = pos++;
                ++sinceBreak;
                if (c == '\r' && pos < size && text[size_t(pos)] == '\n') {
                    breakPos = pos++;
                    ++sinceBreak;
                }
                if (!atBreak) {
                    sinceBreak = 0;
                }
                ended = true;
                break;
            }
            lineWidth += charWidth + spacing;
            ++line.Length;
            if (IsTextSpace(c) && !atBreak) {
                breakPos = pos;
                breakLength = line.Length - 1;
                ++line.Spaces;
                sinceBreak = 0;
                atBreak = true;
            } else if (IsTextSpace(c)) {
                breakPos = pos;
                ++sinceBreak;
            } else {
                ++sinceBreak;
                atBreak = false;
            }
            ++pos;
        }

        // Back to the last word boundary.
        if (ended && (sinceBreak > 0 || atBreak) && breakLength > 0) {
            line.Length = breakLength;
            --line.Spaces;
            pos = breakPos + 1;
        }
        if (pos >= size) {
            line.HardBreak = true;
        }

        // The line's height.
        if (used + lineHeight > height) {
            fits = false;
            break;
        }
        used += lineHeight + spacingY;
        lines.push_back(std::move(line));
    }
    if (lines.empty()) {
        lines.emplace_back();
    }
    return fits;
}

int FitScalableSize(int current, int minSize, int maxSize, const std::function<bool(int)>& breakAt) {
    int lower = minSize;
    int upper = maxSize;
    int lastFitting = 0;
    bool anyFitted = false;
    bool first = true;
    bool fits = false;
    for (;;) {
        fits = breakAt(current);
        if (fits) {
            lastFitting = current;
            anyFitted = true;
        }
        if (first) {
            if (fits) {
                upper = maxSize;
                lower = current;
            } else {
                upper = current;
                lower = minSize;
            }
            first = false;
        }
        int step = 0;
        bool last = false;
        if (fits) {
            step = (upper - current) / 2;
            if (step < 6) {
                step = upper - current;
                last = true;
            }
            lower = current;
        } else {
            step = (lower - current) / 2;
            if (step >= -5) {
                step = lower - current;
                last = true;
            }
            upper = current;
        }
        current += step;
        if (last) {
            fits = breakAt(current);
            break;
        }
    }
    if (!fits && anyFitted) {
        current = lastFitting;
        breakAt(current);
    }
    return current;
}

std::vector<int32_t> JustifyAdvances(std::string_view line, std::vector<int32_t> advances, int32_t remainder,
                                     int gaps) {
    for (size_t k = 0; k < line.size() && k < advances.size() && gaps > 0; ++k) {
        if (IsTextSpace(line[k])) {
            const int32_t share = remainder / gaps;
            advances[k] += share;
            remainder -= share;
            --gaps;
        }
    }
    return advances;
}
