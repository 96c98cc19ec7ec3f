#pragma once
// The zoom dialog of a label view: the zoom in percent (5 to 2000), or one of the
// fitting buttons, each of which ends the dialog with its own id.
#include "controls/widgets/THelpDialog.h"

#include <cstdint>

class TExNumEdit;

class TZoomDialog : public THelpDialog {
    Q_OBJECT

public:
    static constexpr int TemplateId = 27;
    static constexpr int ZoomId = 101;
    // Results besides IDOK and IDCANCEL.
    static constexpr int ActualSizeId = 102, FitLabelId = 103, FitPageId = 104, FitObjectsId = 105;
    static constexpr int MinZoom = 5, MaxZoom = 2000;

    // `enableFitObjects`: whether 105 can be pressed (the caller enables it only for a label with objects).
    TZoomDialog(TWindow* parent, bool enableFitObjects, int zoom, TResId resId = TemplateId,
                const TModule* module = nullptr);

    void SetupWindow() override;

    // The percentage entered; read after IDOK.
    int GetZoom() const { return zoom_; }

private:
    bool enableFitObjects_;
    int32_t zoom_;
    TExNumEdit* edit_;
};
