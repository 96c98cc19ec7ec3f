#pragma once
// The align dialog: how the selected objects line up horizontally and vertically,
// and whether against the whole label, as the flags of TLabel::AlignSelection.
#include "controls/widgets/THelpDialog.h"

#include <array>
#include <cstdint>

class TAlignDialog : public THelpDialog {
    Q_OBJECT

public:
    static constexpr int TemplateId = 10;
    static constexpr int WholeLabelId = 112;
    static constexpr int NoHorizontalId = 108, LeftId = 109, HorzCentreId = 110, RightId = 111, SpreadHorzId = 113;
    static constexpr int NoVerticalId = 104, TopId = 105, VertCentreId = 106, BottomId = 107, SpreadVertId = 114;
    static constexpr int WholeLabelFlag = 0x1000;

    // `flags` receives the choice when OK closes the dialog; it must outlive it.
    TAlignDialog(TWindow* parent, int* flags, TResId resId = TemplateId, const TModule* module = nullptr);

    void SetupWindow() override;
    bool CanClose() override;

private:
    // The state of each control, in the order the controls are made.
    static constexpr std::array<int, 11> kOrder = {WholeLabelId, HorzCentreId, LeftId,      NoHorizontalId,
                                                   RightId,      SpreadHorzId, BottomId,    VertCentreId,
                                                   NoVerticalId, TopId,        SpreadVertId};
    bool IsSet(int id) const;

    int* flags_;
    std::array<uint16_t, kOrder.size()> states_{};
};
