#pragma once
// The 3D look shared by the bars, the gadgets and the menus: frames, coloured
// rectangles, the hatched fill and the embossed look of disabled images.
#include "platform/TColor.h"
#include "platform/geometry.h"

class QColor;
class TDC;

// A widget colour as the drawing helpers take it.
TColor ToTColor(const QColor& color);

// A one-pixel frame: top and left edges in `topLeft`, right and bottom in `bottomRight`.
void Draw3DFrame(TDC& dc, int x, int y, int width, int height, TColor topLeft, TColor bottomRight);
void Draw3DFrame(TDC& dc, const TRect& rect, TColor topLeft, TColor bottomRight);
// Fills (x, y)-(x + width, y + height); a negative extent reaches left or up from x or y.
void FillColorRect(TDC& dc, int x, int y, int width, int height, TColor color);
// The 8 by 8 checker of `highlight` dots on `face`.
void FillHatched(TDC& dc, const TRect& rect, TColor highlight, TColor face);
// Redraws every dot of `rect` that is neither `face` nor `highlight` in `shadow` with a
// `highlight` copy one dot down and right, on a `face` ground. Image contexts only.
void PaintDisabled(TDC& dc, const TRect& rect, TColor face, TColor highlight, TColor shadow);
