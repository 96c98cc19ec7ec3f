#pragma once
// The mouse position of a label or stock view as the status bar shows it.
#include "platform/geometry.h"

#include <utility>

class TLabel;

// A point in label units (1/1000 cm) in display unit 0 centimetres, 1 inches, 2 dots
// at the label printer's resolution, or 3 millimetres.
std::pair<double, double> PositionInUnit(TLabel& label, const TPoint& labelPoint, int unit);
