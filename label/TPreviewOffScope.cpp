#include "TPreviewOffScope.h"

#include "TLabel.h"
#include "services/TDeskTop.h"

TPreviewOffScope::TPreviewOffScope(TLabel& label) : label_(label) {
    if (!label_.IsInDataPreview()) return;
    saved_ = DeskTop().VariableViewMode;
    restore_ = true;
    DeskTop().VariableViewMode = 0;
    label_.UpdateVariableValues(nullptr, false, false);
}

TPreviewOffScope::~TPreviewOffScope() {
    if (!restore_) return;
    DeskTop().VariableViewMode = saved_;
    label_.UpdateVariableValues(nullptr, false, false);
}
