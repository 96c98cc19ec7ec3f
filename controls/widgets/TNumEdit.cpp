/*
 * Gives a number edit its range validator and controls how its text is selected when focus
 * arrives. Both constructors store kind, bounds and decimals, then SetValidators picks the integer
 * or the decimal validator; SetRange later changes the bounds inside that validator if its type
 * fits. CanClose and focusInEvent share refused_, which tells a focus that returns after a refusal
 * from an ordinary one.
 */
#include "TNumEdit.h"

#include "TDRangeValidator.h"
#include "TIRangeValidator.h"

#include "platform/TDialog.h"

#include <QFocusEvent>

#include <cmath>

namespace {

constexpr unsigned kDefaultLength = 255;

// One more than the asked length: 10 gives 11, and 0 gives 256.
unsigned textLimit(unsigned textLength) { return (textLength ? textLength : kDefaultLength) + 1; }

// The bound rounded to the decimals: half a unit of the last place added, then cut
// toward zero, in 64 bits so that large bounds keep their value.
double roundBound(double bound, int decimals) {
    // The mark must skip the rounding: at 0 decimals, -1 + 0.5 would be cut to 0 and become a real
    // bound.
    if (bound == -1) return bound;
    const double scale = std::pow(10.0, decimals);
    // With 2 decimals, 2.347 becomes 2.352, then 235.2, is cut to 235 and gives 2.35.
    return static_cast<double>(static_cast<int64_t>((bound + 0.5 / scale) * scale)) / scale;
}

}  // namespace

TNumEdit::TNumEdit(TWindow* parent, int id, int kind, double min, double max, int decimals, unsigned textLength,
                   int errorId, const TModule* module)
    : TEdit(parent, id, textLimit(textLength)), Kind(kind), Min(min), Max(max), Decimals(decimals), ErrorId(errorId),
      Module(module) {
    SetValidators();
}

TNumEdit::TNumEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h, int kind, double min,
                   double max, int decimals, unsigned textLength, int errorId, bool multiline, const TModule* module)
    : TEdit(parent, id, text ? text : "", x, y, w, h, textLimit(textLength), multiline), Kind(kind), Min(min), Max(max),
      Decimals(decimals), ErrorId(errorId), Module(module) {
    SetValidators();
}

void TNumEdit::SetValidators() {
    // A single -1 drops both bounds: Min 5 with Max -1 hands the validator 0 and 0.
    const bool ranged = Min != -1 && Max != -1;
    const double min = ranged ? Min : 0, max = ranged ? Max : 0;
    if (IsWholeNumber())
        SetValidator(new TIRangeValidator(min, max, ErrorId));
    else
        SetValidator(new TDRangeValidator(min, max, Decimals, ErrorId));
}

void TNumEdit::SetRange(double min, double max) {
    Min = roundBound(min, Decimals);
    Max = roundBound(max, Decimals);
    if (IsWholeNumber()) {
        // The cast gives null when the edit has no validator or one of another type; a new one is
        // then attached.
        if (auto* whole = dynamic_cast<TIRangeValidator*>(GetValidator())) {
            whole->SetMin(static_cast<int32_t>(Min));
            whole->SetMax(static_cast<int32_t>(Max));
        } else {
            SetValidator(new TIRangeValidator(Min, Max, ErrorId));
        }
    } else if (auto* decimal = dynamic_cast<TDRangeValidator*>(GetValidator())) {
        decimal->SetRange(Min, Max);
    } else {
        SetValidator(new TDRangeValidator(Min, Max, Decimals, ErrorId));
    }
}

bool TNumEdit::CanClose() {
    // The validator puts the nearest bound in and the focus comes back, without a selection.
    refused_ = true;
    // The flag is raised before this call because the focus can return, and focusInEvent read the
    // flag, while the base check still runs.
    if (TEdit::CanClose()) {
        refused_ = false;
        return true;
    }
    if (hasFocus()) {
        // It had the focus already: no focus comes back.
        deselect();
        refused_ = false;
    }
    return false;
}

void TNumEdit::focusInEvent(QFocusEvent* event) {
    TEdit::focusInEvent(event);
    // Selection is set after the base handler, so this choice is the one that stays.
    if (refused_)
        deselect();
    else
        selectAll();
    refused_ = false;
}
