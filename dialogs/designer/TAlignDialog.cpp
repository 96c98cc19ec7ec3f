/*
 * Turns two groups of radio buttons and a check box into one flag word. Each control is bound to
 * the element of states_ that has its index in kOrder; SetupWindow presets these states and sends
 * them to the controls, and CanClose fetches them back and writes the flags.
 */
#include "dialogs/designer/TAlignDialog.h"

#include "platform/TCheckBox.h"
#include "platform/TRadioButton.h"

#include <algorithm>
#include <utility>

namespace {

struct FlagOf {
    int id;
    int flag;
};
// The first checked button of each group gives its flag; the "no change" buttons give none.
constexpr FlagOf kHorizontal[] = {{TAlignDialog::LeftId, 0x10},
                                  {TAlignDialog::HorzCentreId, 0x20},
                                  {TAlignDialog::RightId, 0x40},
                                  {TAlignDialog::SpreadHorzId, 0x80}};
constexpr FlagOf kVertical[] = {{TAlignDialog::TopId, 1},
                                {TAlignDialog::VertCentreId, 2},
                                {TAlignDialog::BottomId, 4},
                                {TAlignDialog::SpreadVertId, 8}};

}  // namespace

TAlignDialog::TAlignDialog(TWindow* parent, int* flags, TResId resId, const TModule* module)
    : THelpDialog(parent, std::move(resId), module), flags_(flags) {
    for (size_t i = 0; i < kOrder.size(); ++i) {
        TControl* control = kOrder[i] == WholeLabelId ? static_cast<TControl*>(new TCheckBox(this, kOrder[i]))
                                                      : static_cast<TControl*>(new TRadioButton(this, kOrder[i]));
        Bind(control, &states_[i]);
    }
}

void TAlignDialog::SetupWindow() {
    THelpDialog::SetupWindow();
    states_.fill(BF_UNCHECKED);
    // Both groups open on "no change", so that OK without a choice gives 0.
    for (int id : {NoHorizontalId, NoVerticalId})
        states_[size_t(std::find(kOrder.begin(), kOrder.end(), id) - kOrder.begin())] = BF_CHECKED;
    TransferData(tdSetData);
}

bool TAlignDialog::IsSet(int id) const {
    // The id must be in kOrder, as the index of one not found would lie past the end of states_.
    return states_[size_t(std::find(kOrder.begin(), kOrder.end(), id) - kOrder.begin())] == BF_CHECKED;
}

bool TAlignDialog::CanClose() {
    if (!THelpDialog::CanClose()) return false;
    TransferData(tdGetData);
    int flags = IsSet(WholeLabelId) ? WholeLabelFlag : 0;
    auto firstSet = [this](const auto& group) {
        const auto set = std::find_if(std::begin(group), std::end(group), [this](const FlagOf& f) { return IsSet(f.id); });
        return set == std::end(group) ? 0 : set->flag;
    };
    // The groups use separate bits and can be joined: left with bottom, against the whole label,
    // gives 0x10 | 4 | 0x1000 = 0x1014.
    flags |= firstSet(kHorizontal) | firstSet(kVertical);
    *flags_ = flags;
    return true;
}
