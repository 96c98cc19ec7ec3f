#pragma once
// The property dialog of a box: a one-page wizard with the two frame thicknesses.
// On OK the box takes them and becomes the model for new boxes: its defaults go to
// "DR.DOB" in the settings folder and into the box defaults block.
#include "controls/TUnit.h"
#include "dialogs/designer/TObjectWizard.h"

class TLabel;
class TRectangle;
class TUnitEdit;
struct TDialogPages;

class TRectDialog : public TObjectWizard {
    Q_OBJECT

public:
    static constexpr int CaptionText = 7612;
    static constexpr int ThicknessXId = 110, ThicknessYId = 111;
    // The thickest frame of a printer that is not one of the suite's own drivers, in dots.
    static constexpr int OtherPrinterMaximum = 9999;

    TRectDialog(TWindow* parent, TLabel& label, TRectangle& box, const TDialogPages& pages,
                const TModule* bitmapModule, const TModule* module);

    void SetupWindow() override;
    bool CanClose() override;
    bool CanFinish() override { return true; }
    bool HasNextPage() override { return false; }

    TUnitEdit* GetThicknessEdit(bool xAxis) const { return xAxis ? thicknessX_ : thicknessY_; }

private:
    // A thickness above half the box's height (x) or width (y) becomes that half, shown
    // in its edit; true when it did.
    bool LimitThickness(bool xAxis);

    TLabel& label_;
    TRectangle& box_;
    TUnit thickness_[2];
    TUnitEdit* thicknessX_;
    TUnitEdit* thicknessY_;
};
