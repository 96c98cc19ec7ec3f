#pragma once
// One bar in the harbor's list: the bar, the slip that holds it (none while the
// harbor keeps it hidden) and its screen rectangle when the list was made.
#include <QRect>

class TDockableControlBarEx;
class TDockingSlip;

struct TDCBData {
    TDockableControlBarEx* Bar = nullptr;
    TDockingSlip* Slip = nullptr;
    QRect BarRect;
};
