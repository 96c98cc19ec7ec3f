#pragma once
// The align bar: eight buttons that align the selected objects' edges and centres or
// spread them evenly, against the selection or, with Ctrl held, the label.
#include "TVordControlBar.h"

class TAlignControlBar : public TVordControlBar {
public:
    static constexpr int WindowId = 11104;
    static constexpr int CmAlignFirst = 170, CmAlignLast = 177;
    // Added to the flags while Ctrl is held: the label area is the reference.
    static constexpr int LabelReference = 0x1000;

    TAlignControlBar(int id, const char* title, TControlBarFrame* frame, QWidget* parent, bool isDefault,
                     const QFont& font);

    int GetDockPosition() const override;

    // 170: follows the active view first; 171 to 177 use the view it found.
    void CeAlignRefresh(TCommandEnabler& enabler);
    void CeAlign(TCommandEnabler& enabler);
    void CmAlign(int id);
    // The alignment flags of a button.
    static int AlignFlags(int id);

    bool DispatchCommand(int id) override;
};
