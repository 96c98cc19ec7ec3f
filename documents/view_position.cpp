#include "view_position.h"

#include "label/TLabel.h"

namespace {

constexpr double InchesPerCentimetre = 0.39370078740157477;
enum : int { Inches = 1, Dots = 2, Millimetres = 3 };

}  // namespace

std::pair<double, double> PositionInUnit(TLabel& label, const TPoint& labelPoint, int unit) {
    double x = labelPoint.x * 0.001, y = labelPoint.y * 0.001;
    switch (unit) {
        case Inches:
            x *= InchesPerCentimetre;
            y *= InchesPerCentimetre;
            break;
        case Dots:
            x *= InchesPerCentimetre * label.GetPrinterScale().ResolutionX;
            y *= InchesPerCentimetre * label.GetPrinterScale().ResolutionY;
            break;
        case Millimetres:
            x *= 10;
            y *= 10;
            break;
        default: break;
    }
    return {x, y};
}
