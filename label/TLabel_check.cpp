// Checking a label's objects against the label area and the printer.
#include <cstdint>

#include "TLabel.h"
#include "TLabelView.h"
#include "TObject.h"
#include "app/messages.h"

namespace {

constexpr int TextOutsideLabel = 7575;
// A repaint takes in the selection handles around the object.
constexpr int RepaintMargin = 6;

// The unit values were made for another position when they differ from it by more
// than five per cent.
bool UnitsOutOfStep(const TUnit& unit, int32_t position) {
    const double ratio = double(unit.GetIntValue()) / position;
    return ratio < 0.95 || ratio > 1.05;
}

}  // namespace

void TLabel::CheckObjects() {
    const TRect area(0, 0, Settings.LabelSizeX, Settings.LabelSizeY);
    const std::string outside = LoadResString(TextOutsideLabel);
    for (TObject* object : objects_) {
        if (object->GetLeft() != 0 && object->GetTop() != 0 &&
            (UnitsOutOfStep(object->UX, object->GetLeft()) || UnitsOutOfStep(object->UY, object->GetTop())))
            object->SetupUnits();
        if (object->NeedsLayout) object->UpdateForPrinter();
        if (object->Status == 2) continue;

        const int32_t before = object->Status;
        bool changed;
        if (object->IsUnsupportedByPrinter()) {
            // The object has given its own reason.
            object->Status = 1;
            changed = before != 1;
        } else if (TestRect(area, object->GetRect(), false)) {
            object->Status = 0;
            object->StatusText.clear();
            changed = before != 0;
        } else {
            object->Status = 1;
            object->StatusText = outside;
            changed = before != 1;
        }
        if (changed && window_) window_->InvalidateRect(object->GetWindowRect().InflatedBy(RepaintMargin, RepaintMargin));
    }
    PlanPrinterPrompts();
    MissingVariableValues = false;
}
