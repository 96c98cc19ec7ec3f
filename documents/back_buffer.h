#pragma once
// The client area that a label or stock view keeps as a picture, so that drag steps
// and line scrolls draw only what changed.
#include "platform/geometry.h"

#include <QColor>
#include <QImage>
#include <QRegion>

// Moves the picture by a scroll of `moved` pixels and answers what must be drawn
// again: what came in, and the strip of the page's dimension markers at the left
// (client height / 20 * 12 pixels plus one scroll unit).
QRegion ScrollBackBuffer(QImage& buffer, const TPoint& moved, const QColor& background, int scrollUnit);
