#pragma once
// The dialogs the label view's commands open, as the designer shows them: the zoom and
// align dialogs from the language module.
#include "documents/TViewDialogs.h"

class TDesignerViewDialogs : public TViewDialogs {
public:
    TZoomAnswer RunZoomDialog(QWidget* parent, int percent, bool objectsExist) override;
    std::optional<int> RunAlignDialog(QWidget* parent, int flags) override;
};
