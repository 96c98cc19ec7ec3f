#pragma once
#include <QGlyphRun>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <cstddef>

namespace platform {

// Symbols' bars and texts written into a page of Qt's PDF writer past its own calls. The
// writer writes every number and operator of a page by a call of its own, and writes its
// state anew whenever the pen comes and goes between texts and bars, which took most of a
// long print's time. Where the page's state (colour, turn, clip) is already the painter's,
// the rectangles and text objects are written into the page's content in one piece, as the
// writer writes them; where it is not, the first rectangle or glyph goes through the painter,
// which brings the state up to date, and the others follow it in one piece, byte for byte as
// the writer writes them. Wherever the writer would write them otherwise (a font it does not
// embed or makes bold or slanted itself, a perspective, a device other than the PDF writer)
// all of them go through the painter.

// Fills rectangles with the painter's brush and no outline. Where the page's state is already
// the painter's, the pen stays as it is; otherwise the pen becomes none.
void FillRectsOnPage(QPainter& painter, const QRect* rects, size_t count);
// Draws a glyph run with the painter's pen, as QPainter::drawGlyphRun does.
void DrawGlyphRunOnPage(QPainter& painter, const QPointF& at, const QGlyphRun& run);

}  // namespace platform
