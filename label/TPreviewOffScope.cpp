#include "TPreviewOffScope.h"

#include "TLabel.h"
#include "services/TDeskTop.h"

// The preview is set aside, not left: its functions keep their run, so no lookup runs
// again for a save or a retake of the design, and the values come back as they were. The
// objects' statuses are checked again each way: a layout clears them, and a save writes
// whether the design lies on the label, whatever the values shown reach.
TPreviewOffScope::TPreviewOffScope(TLabel& label) : label_(label) {
    if (!label_.IsInDataPreview()) return;
    saved_ = DeskTop().VariableViewMode;
    savedState_ = label_.GetPreviewState();
    restore_ = true;
    DeskTop().VariableViewMode = 0;
    label_.SetPreviewState(0);
    label_.UpdateVariableValues(nullptr, false, true);
}

TPreviewOffScope::~TPreviewOffScope() {
    if (!restore_) return;
    DeskTop().VariableViewMode = saved_;
    label_.SetPreviewState(savedState_);
    label_.UpdateVariableValues(nullptr, false, true);
}
