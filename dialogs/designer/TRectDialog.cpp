#include "dialogs/designer/TRectDialog.h"

#include "dialogs/designer/object_defaults.h"

#include "services/messages.h"
#include "controls/widgets/TUnitEdit.h"
#include "label/TLabel.h"
#include "label/TLabelDialogs.h"
#include "label/TRectangle.h"

#include "platform/window_styles.h"

#include <string>

namespace {

constexpr double CentimetresPerLabelUnit = 0.001;

// The two thickness maxima in dots: the own driver's, else the ordinary printer's.
std::pair<int, int> ThicknessMaxima(TLabel& label) {
    if (!label.GetVisor().IsDriverPresent()) return {TRectDialog::OtherPrinterMaximum, TRectDialog::OtherPrinterMaximum};
    const TDriverCaps caps = label.GetVisor().GetDriverCaps();
    return {caps.Words[5], caps.Words[6]};
}

}  // namespace

TRectDialog::TRectDialog(TWindow* parent, TLabel& label, TRectangle& box, const TDialogPages& pages,
                         const TModule* bitmapModule, const TModule* module)
    : TObjectWizard(parent, pages, bitmapModule, module),
      label_(label),
      box_(box) {
    // Both bounds of each edit run along one axis: x for 110, y for 111.
    const TDeviceScale& scale = label.GetPrinterScale();
    const auto [maxX, maxY] = ThicknessMaxima(label);
    const auto bound = [&](int dots, bool xAxis) { return scale.DeviceToLabel(dots, xAxis) * CentimetresPerLabelUnit; };
    thicknessX_ = new TUnitEdit(this, ThicknessXId, true, bound(1, true), bound(maxX, true), 0, module);
    thicknessY_ = new TUnitEdit(this, ThicknessYId, true, bound(1, false), bound(maxY, false), 0, module);
    Bind(thicknessX_, &thickness_[0]);
    Bind(thicknessY_, &thickness_[1]);
    OnNotify(ThicknessXId, platform::EN_KILLFOCUS, [this] { LimitThickness(true); });
    OnNotify(ThicknessYId, platform::EN_KILLFOCUS, [this] { LimitThickness(false); });
}

void TRectDialog::SetupWindow() {
    thickness_[0] = box_.UThickness_X;
    thickness_[1] = box_.UThickness_Y;
    TWizzard::SetupWindow();
    thickness_[0] = box_.UThickness_X;
    thickness_[1] = box_.UThickness_Y;
    setWindowTitle(QString::fromStdString(LoadResString(CaptionText)));
    TransferData(tdSetData);
    ChangeProperty();
}

bool TRectDialog::LimitThickness(bool xAxis) {
    if (IsClosing()) return false;
    TransferData(tdGetData);
    TUnit& thickness = thickness_[xAxis ? 0 : 1];
    const int32_t half = (xAxis ? box_.Rect.Height() : box_.Rect.Width()) / 2;
    if (thickness.GetIntValue() <= half) return false;
    thickness.SetIntValue(half);
    (xAxis ? thicknessX_ : thicknessY_)->Transfer(&thickness, tdSetData);
    return true;
}

bool TRectDialog::CanClose() {
    TransferData(tdGetData);
    if (!TWizzard::CanClose()) return false;
    // Enter closes the dialog with the focus still in the edit: a typed thickness meets
    // its limit here, and the dialog stays open on the value it became. A box stored
    // thicker keeps what it has while nobody changes it.
    const int32_t stored[2] = {box_.UThickness_X.GetIntValue(), box_.UThickness_Y.GetIntValue()};
    for (bool xAxis : {true, false}) {
        TUnitEdit* edit = xAxis ? thicknessX_ : thicknessY_;
        if (thickness_[xAxis ? 0 : 1].GetIntValue() != stored[xAxis ? 0 : 1] && LimitThickness(xAxis)) {
            FocusControl(edit);
            return false;
        }
    }
    box_.UThickness_X = thickness_[0];
    box_.UThickness_Y = thickness_[1];
    box_.Thickness_X = thickness_[0].GetIntValue();
    box_.Thickness_Y = thickness_[1].GetIntValue();
    WriteObjectDefaults(box_, this);
    return true;
}
