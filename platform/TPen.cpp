#include "TPen.h"

TPen TPen::Stock(int index) {
    switch (index) {
    case WHITE_PEN:
        return TPen(TColor::White, 0);
    case NULL_PEN:
        return TPen(TColor::Black, 0, PS_NULL);
    default:
        return TPen(TColor::Black, 0);
    }
}
