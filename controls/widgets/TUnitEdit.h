#pragma once
// The edit of a length: shows and edits a TUnit in the user's unit, with 3
// decimals and room for 9 characters, its range kept in internal units (1/1000 cm;
// -1 no bound), and optionally a label (control id + 27000) naming the unit.
#include "TNumEdit.h"

#include <cstdint>
#include <string>

class TStatic;
class TUnit;

class TUnitEdit : public TNumEdit {
    Q_OBJECT

public:
    static constexpr int LabelIdOffset = 27000;
    static constexpr int UnitNameText = 7579;  // + unit: centimetre, inch, dot, millimetre, point

    // The range in centimetres (-1: no bound); it takes effect at the first transfer.
    TUnitEdit(TWindow* parent, int id, bool withLabel, double min, double max, int errorId,
              const TModule* module = nullptr);

    // The buffer is the TUnit to show or fill; it stays bound to the edit. 16.
    unsigned Transfer(void* buffer, TTransferDirection direction) override;
    // A new range in centimetres; nothing while no TUnit is bound.
    void SetRange(double min, double max) override;
    // After the caller changed the bound TUnit's unit: decimals and bounds in the new unit.
    void ConvertTo(int unit);
    // After the caller changed the bound TUnit's resolution: the bounds again, in dots.
    void ChangeRes(int resolution);
    // Shows or hides the edit and its label together.
    void ShowWindow(int show);

    const TUnit* GetUnit() const { return Unit; }
    TStatic* GetUnitLabel() const { return UnitLabel; }
    int32_t GetMinInternal() const { return MinInternal; }
    int32_t GetMaxInternal() const { return MaxInternal; }

private:
    void SetDecimalsFor(int unit);
    // The internal bounds in the bound unit and resolution, for the edit.
    void RangeFromInternal();

    TUnit* Unit = nullptr;
    TStatic* UnitLabel = nullptr;
    // What the last transfer into the edit showed, and of which value in which unit.
    struct TShown {
        const TUnit* Of = nullptr;
        std::string Text;
        int32_t Unit = -1;
        double Value = 0.0;
    } Shown;
    int32_t MinInternal = -1;
    int32_t MaxInternal = -1;
};
