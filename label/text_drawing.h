#pragma once
// Drawing the laid-out lines of a text or paragraph object on a device context: the
// reference point of every line in its box, the characters at the advances measured
// on the printer, alignment, inverse and mirrored text. Mirrored texts, and inverse
// texts of several lines or with a variable, go through a bitmap of the device's
// resolution and a raster operation on every target; only a box too large for a
// bitmap is drawn as vectors: mirrored text with a transform, inverse text as a black
// box with white glyphs.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/TColor.h"
#include "platform/gdi.h"
#include "platform/geometry.h"
#include "text_layout.h"

class TDC;
class TDeviceScale;

struct TTextDrawing {
    std::string_view Text;                 // the text the lines were cut from
    const std::vector<TTextLine>* Lines = nullptr;
    int32_t BlockWidth = 0;
    int32_t BlockHeight = 0;
    int32_t SpacingY = 0;
    TRect Box;                             // the object's box, label units
    LOGFONT Font{};                        // heights and widths in current dots, escapement set
    LOGFONT ScreenFont{};                  // the font that shows it on the screen
    const TDeviceScale* Scale = nullptr;   // label units to the current dots
    TPoint ScrollOffset;                   // current dots
    bool Screen = false;                   // drawing for the screen
    bool UseAdvances = false;              // place the characters at the measured advances
    bool Justify = false;                  // paragraph, justified: lines with gaps that wrapped
    int32_t JustifyExtent = 0;             // the box's extent along the text
    TColor Color;                          // the object's draw colour
    bool Inverse = false;
    bool Mirror = false;
    bool ViaBitmap = false;                // mirrored, or inverse with several lines or a variable
    TColor InverseColor;                   // text colour of inverse text drawn directly
    TColor InverseBitmapColor;             // the same in the bitmap
    int BlitMode = 0;                      // putting the bitmap on: 1 invert, 2 copy, else AND
    bool ForPrinter = false;               // the label draws at printer resolution
    bool ParagraphBlit = false;            // the paragraph's form of putting the bitmap on
    TColor LabelColor = TColor::White;     // background the bitmap's white stands for
    bool RightToLeft = false;
    bool Horizontal = true;                // the text runs along x: advances convert on x
};

// Draws the lines (and, when the font is too large for the screen, a line through
// the middle of the box instead). The state of `dc` is kept.
void DrawTextBlock(TDC& dc, const TTextDrawing& drawing);
