#include "variables/modes.h"

#include "services/TDeskTop.h"

namespace {

bool labelStoringMode = false;

}  // namespace

bool IsDataPreviewMode() { return DeskTop().VariableViewMode == DataPreviewViewMode; }
bool IsLabelStoringMode() { return labelStoringMode; }
void SetLabelStoringMode(bool on) { labelStoringMode = on; }
