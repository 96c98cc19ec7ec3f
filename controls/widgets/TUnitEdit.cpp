#include "TUnitEdit.h"

#include "controls/TUnit.h"

#include "platform/TModule.h"
#include "platform/TStatic.h"

#include <cstddef>

namespace {

constexpr int kDecimals = 3, kLength = 9, kLabelLength = 10;

// A length in centimetres as internal units: times 1000, plus 0.5, cut toward zero.
int32_t toInternal(double centimetres) { return static_cast<int32_t>(centimetres * 1000 + 0.5); }

// An internal bound in a unit; -1 stays "no bound".
double fromInternal(int32_t internal, int unit, int resolution) {
    if (internal == -1) return -1.0;
    return TUnit(unit, internal, resolution).value;
}

}  // namespace

TUnitEdit::TUnitEdit(TWindow* parent, int id, bool withLabel, double min, double max, int errorId,
                     const TModule* module)
    : TNumEdit(parent, id, 2, min, max, kDecimals, kLength, errorId, module) {
    if (withLabel) UnitLabel = new TStatic(parent, id + LabelIdOffset, kLabelLength);
}

void TUnitEdit::SetDecimalsFor(int unit) {
    switch (unit) {
        case TUnit::Centimetre:
        case TUnit::Inch: Decimals = 3; break;
        case TUnit::Dot: Decimals = 0; break;
        case TUnit::Millimetre: Decimals = 2; break;
        default: break;  // a point keeps the decimals it had
    }
}

void TUnitEdit::RangeFromInternal() {
    TNumEdit::SetRange(fromInternal(MinInternal, Unit->unit, Unit->resolution),
                       fromInternal(MaxInternal, Unit->unit, Unit->resolution));
}

unsigned TUnitEdit::Transfer(void* buffer, TTransferDirection direction) {
    Unit = static_cast<TUnit*>(buffer);
    if (direction == tdSetData) SetDecimalsFor(Unit->unit);
    SetValidators();
    if ((MinInternal == -1 && Min > -1.0) || (MaxInternal == -1 && Max > -1.0)) {
        // The first transfer: the constructor's centimetres become the internal bounds.
        if (Min != -1.0) {
            MinInternal = toInternal(Min);
            Min = fromInternal(MinInternal, Unit->unit, Unit->resolution);
        }
        if (Max != -1.0) {
            MaxInternal = toInternal(Max);
            Max = fromInternal(MaxInternal, Unit->unit, Unit->resolution);
        }
        TNumEdit::SetRange(Min, Max);
    }
    // The record is packed: its value is reached by offset, not by a reference.
    TNumEdit::Transfer(reinterpret_cast<char*>(Unit) + offsetof(TUnit, value), direction);
    // The text shows the value to the unit's decimals: read back untouched, it is the
    // value it shows, not the value rounded, which a change of unit would carry on.
    if (direction == tdSetData) {
        Shown = {Unit, GetText(), Unit->unit, Unit->value};
    } else if (direction == tdGetData && Unit == Shown.Of && Unit->unit == Shown.Unit && GetText() == Shown.Text) {
        Unit->value = Shown.Value;
    }
    if (direction == tdSetData && UnitLabel) {
        const TModule* module = Module ? Module : TModule::GetWindowModule(this);
        const std::string* name = module ? module->GetString(UnitNameText + Unit->unit) : nullptr;
        UnitLabel->SetText(name ? *name : std::string());
    }
    return sizeof(TUnit);
}

void TUnitEdit::SetRange(double min, double max) {
    if (!Unit) return;
    SetDecimalsFor(Unit->unit);
    MinInternal = min == -1 ? -1 : toInternal(min);
    MaxInternal = max == -1 ? -1 : toInternal(max);
    RangeFromInternal();
}

void TUnitEdit::ConvertTo(int unit) {
    if (!Unit) return;
    SetDecimalsFor(unit);
    TNumEdit::SetRange(fromInternal(MinInternal, unit, Unit->resolution), fromInternal(MaxInternal, unit, Unit->resolution));
}

void TUnitEdit::ChangeRes(int) {
    if (!Unit || Unit->unit != TUnit::Dot) return;
    RangeFromInternal();
}

void TUnitEdit::ShowWindow(int show) {
    setVisible(show != 0);
    if (UnitLabel) UnitLabel->setVisible(show != 0);
}
