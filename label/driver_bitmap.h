#pragma once
// Bitmaps for the own printer drivers: a canvas at the printer's resolution that
// objects or a band of the label are drawn into, and its transfer to the driver
// (sub-code 6116).
#include <QImage>

#include "platform/geometry.h"

class TDC;
class TSVisor;

// A white canvas of `size` dots at the resolution of `printer`; a null image when
// the size is empty or larger than the record's 16-bit fields hold.
QImage DriverCanvas(TDC& printer, const TSize& size);

// Sends the canvas as the printer's compatible bitmaps hold it: monochrome, rows
// top-down in whole 16-bit words, a set bit white, after a 14-byte head (15, width,
// height, bytes per row, 0, 32-bit size of the bits). The escape's result; 0, and
// nothing sent, when the record's memory cannot be had.
int SendDriverBitmap(TSVisor& visor, const QImage& canvas);
