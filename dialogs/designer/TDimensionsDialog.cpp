/*
 * Fills a read-only panel with a label's dimensions. The constructor ties each edit to a field of
 * values_, and UpdateFromLabel refills those fields and transfers them to the controls. It runs
 * once at set-up and has to be called again whenever the label or its unit changes.
 */
#include "dialogs/designer/TDimensionsDialog.h"

#include "controls/widgets/TNumEdit.h"
#include "controls/widgets/TUnitEdit.h"
#include "label/TLabel.h"

#include <utility>

TDimensionsDialog::TDimensionsDialog(TWindow* parent, TLabel* label, TResId resId, const TModule* module)
    : THelpDialog(parent, std::move(resId), module), label_(label) {
    // A panel inside its label window, as its template's child style says, not a window
    // of its own.
    setWindowFlags(Qt::Widget);
    // The edits are bound to addresses inside values_, so that member must be refilled in place.
    // Unit edits are also remembered, because their unit has to follow the label's.
    auto unitEdit = [this](int id, TUnit* field) {
        auto* edit = new TUnitEdit(this, id, true, -1, -1, 0);
        Bind(edit, field);
        unitEdits_.push_back(edit);
    };
    auto numberEdit = [this](int id, int32_t* field) { Bind(new TNumEdit(this, id, 0, -1, -1, 0, 0, 0), field); };
    unitEdit(HeightId, &values_.LabelSizeY);
    unitEdit(WidthId, &values_.LabelSizeX);
    unitEdit(GapXId, &values_.GapX);
    unitEdit(OffsetXId, &values_.OffsetX);
    unitEdit(RadiusXId, &values_.RadiusX);
    numberEdit(AcrossId, &values_.WebX);
    unitEdit(GapYId, &values_.GapY);
    unitEdit(OffsetYId, &values_.OffsetY);
    unitEdit(RadiusYId, &values_.RadiusY);
    numberEdit(DownId, &values_.WebY);
}

void TDimensionsDialog::SetupWindow() {
    THelpDialog::SetupWindow();
    for (TControl* control : Controls())
        if (auto* edit = dynamic_cast<TEdit*>(control)) edit->setReadOnly(true);
    UpdateFromLabel();
}

void TDimensionsDialog::UpdateFromLabel() {
    if (!label_) return;
    const TLabelSettings& s = label_->Settings;
    // The list is positional and must match the field order of Values, where height comes before
    // width.
    values_ = {s.ULabelSizeY, s.ULabelSizeX, s.UGapX, s.UOffsetX, s.URadiusX, s.WEBX,
               s.UGapY,       s.UOffsetY,    s.URadiusY, s.WEBY};
    unit_ = label_->GetUnit();
    // Values and edits are both brought to the label's unit before the transfer, so that numbers
    // and units agree on screen.
    for (TUnit* value : {&values_.LabelSizeY, &values_.LabelSizeX, &values_.GapX, &values_.OffsetX, &values_.RadiusX,
                         &values_.GapY, &values_.OffsetY, &values_.RadiusY})
        value->ConvertTo(unit_);
    for (TUnitEdit* edit : unitEdits_) edit->ConvertTo(unit_);
    TransferData(tdSetData);
}
