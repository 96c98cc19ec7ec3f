#pragma once
// The dimensions panel of a label window: the label's size, gaps, offsets, corner
// radii and labels across and down, in the label's unit. It only shows them.
#include "controls/widgets/THelpDialog.h"

#include "controls/TUnit.h"

#include <cstdint>
#include <vector>

class TLabel;
class TUnitEdit;

class TDimensionsDialog : public THelpDialog {
    Q_OBJECT

public:
    static constexpr int TemplateId = 12;
    static constexpr int HeightId = 107, WidthId = 108, OffsetXId = 109, OffsetYId = 110, GapXId = 111,
                         GapYId = 112, RadiusXId = 123, RadiusYId = 124, AcrossId = 114, DownId = 115;

    // The values shown, in the order the controls are made.
    struct Values {
        TUnit LabelSizeY, LabelSizeX, GapX, OffsetX, RadiusX;
        int32_t WebX = 0;
        TUnit GapY, OffsetY, RadiusY;
        int32_t WebY = 0;
    };

    // `label` may be null: the panel then stays empty.
    TDimensionsDialog(TWindow* parent, TLabel* label, TResId resId = TemplateId, const TModule* module = nullptr);

    void SetupWindow() override;
    // Shows the label's values again, in its current unit.
    void UpdateFromLabel();

    TLabel* GetLabel() const { return label_; }
    int GetUnit() const { return unit_; }
    const Values& GetValues() const { return values_; }

private:
    TLabel* label_;
    int unit_ = TUnit::Centimetre;
    Values values_;
    std::vector<TUnitEdit*> unitEdits_;
};
