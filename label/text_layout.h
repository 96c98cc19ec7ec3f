#pragma once
// The steps of laying out and placing the lines of text and paragraph objects:
// cutting the text into lines, measuring them on the printer through the font cache,
// sizing the box, breaking paragraphs at word boundaries, fitting a size, and the
// reference points and advances the drawing puts the lines at. Lengths are label
// units (1/100 mm) unless a name says dots.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/gdi.h"
#include "platform/geometry.h"

class TDeviceScale;
class TFCInfo;
class TMeasureDC;

// The longest text contents: the stored record, the contents edits and the in-place
// editor all keep to it, so that nothing is cut when it is saved.
inline constexpr int MaxTextContents = 4095;
inline constexpr int MaxTextLines = 100;
inline constexpr int MaxParagraphLines = 99;

// Font sizes are tenths of a point: dots of this fixed 720-dpi scale.
const TDeviceScale& PointSizeScale();
int32_t RoundToWholePoints(int64_t tenths);
// Of a list of fixed sizes: the first not below `target`, the last past the end, or
// the one before when that is strictly nearer.
int NearestSizeIndex(const std::vector<int32_t>& sizes, int target);

// One line of a text or paragraph object.
struct TTextLine {
    int32_t Start = 0;   // first character in the text the lines are cut from
    int32_t Length = 0;  // characters
    int32_t Spaces = 0;  // spaces (text) or gaps between words (paragraph)
    int32_t Width = 0;   // measured
    int32_t Offset = 0;  // from the block's start edge to the first character
    int32_t DeviceWidth = 0;  // measured, printer dots
    bool HardBreak = false;   // paragraph: ended at a line break or at the end of the text
    std::vector<int32_t> Advances;  // per character, letter spacing included; empty until measured
};

// The laid-out block before rotation.
struct TTextBlock {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t LineHeight = 0;
};

// Text object: lines end at CR (a following LF belongs to the break) and at a lone
// LF. At most MaxTextLines lines; when the text has more, the last is left empty and
// the rest is not shown.
std::vector<TTextLine> CutTextLines(std::string_view text);

// The characters that break words: blank, tab, CR, LF, vertical tab, form feed.
bool IsTextSpace(char c);

// What the measuring of the lines needs besides the font and the text.
struct TMeasureParams {
    std::string_view Text;  // the text the lines were cut from
    int Angle = 0;          // degrees counter-clockwise
    int FontKind = 3;       // 1 fixed printer sizes, 2 scalable printer font, 3 ordinary font
    int Spacing = 0;        // letter spacing after each character, printer dots
    int32_t SpacingY = 0;   // extra space between lines
    int Style = 0;          // 2 centred, 3 right; others add no shift
    bool TwoPasses = false; // measure at Angle + 90 first: the printer's resolutions are equal
    bool Horizontal = true; // the text runs along x
    bool NewEntry = false;  // the cache entry was just made: its widths are filled here
    bool RightToLeft = false;  // Hebrew and Arabic: advances in the order the characters stand
    int AlignWidth = 0;     // printer dots the lines align in; 0 the widest line
};

// Measures every line at the printer: the widths and overhangs from the cache entry
// (filled first when it is new), the advances from the partial extents, the
// alignment shift, and the block. `font` is the record the passes select, with
// their escapements.
TTextBlock MeasureTextLines(TMeasureDC& dc, TFCInfo& entry, LOGFONT font, const TDeviceScale& printer,
                            const TMeasureParams& params, std::vector<TTextLine>& lines);

// Fills a new cache entry's widths at one pass's angle; the main pass keeps the
// wider of two measures and finds the substitute for a '?' without width.
void FillFontEntry(TMeasureDC& dc, TFCInfo& entry, int fontKind, int passAngle, bool mainPass);

// The object's box around a block turned by `angle` degrees: one label unit of
// margin on every side.
TSize TextBoxSize(int angle, int32_t blockWidth, int32_t blockHeight);

// Where the first line's reference point (the bottom of its character cell at its
// start) lies in a box, and the step to the next line, for an escapement in tenths
// of a degree. `lineHeight` is one line, `pitch` a line and the spacing, `blockWidth`
// the block's width.
struct TLineStart {
    double X = 0;
    double Y = 0;
    double StepX = 0;
    double StepY = 0;
};
TLineStart FirstLineStart(int escapement, int32_t lineHeight, int32_t pitch, const TRect& box, int32_t blockWidth);
// The shift of a reference point by `offset` along the text.
TPoint OffsetAlongText(int escapement, int32_t offset);

// Paragraph: breaks `text` into lines at its line breaks (as a text object's) and at
// word boundaries so that each line's character widths (A + B + C from the entry, plus
// `spacing` after each) stay within `width` dots, and lines of `lineHeight` dots plus `spacingY` dots between them stay
// within `height` dots. Returns whether the text fitted; at least one (empty) line.
bool BreakParagraphLines(std::string_view text, const TFCInfo& entry, int spacing, int width, int height,
                         int lineHeight, int spacingY, std::vector<TTextLine>& lines);

// Best fit of a scalable font: searches the character height between `minSize` and
// `maxSize` from `current`, halving its steps, calling `breakAt` (which lays the
// text out at a size and answers whether it fits) for every size it tries. Ends on
// the last fitting size when the final one does not fit. Returns the size chosen.
int FitScalableSize(int current, int minSize, int maxSize, const std::function<bool(int)>& breakAt);

// A justified line's advances: the remainder is shared out over the white-space
// characters, R / g to each in turn as R and g count down.
std::vector<int32_t> JustifyAdvances(std::string_view line, std::vector<int32_t> advances, int32_t remainder,
                                     int gaps);
