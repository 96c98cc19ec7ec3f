#pragma once
// The pages and ids the editing operations hand to the property dialogs and the label
// set-up wizard.
#include "TLabelDialogs.h"

extern const TDialogPages TextObjectPages;
extern const TDialogPages BarcodeObjectPages;
extern const TDialogPages BoxObjectPages;
extern const TDialogPages LabelSetupExpertPages;
extern const TDialogPages LabelSetupPages;
// The wizard's page count.
constexpr int LabelSetupPageCount = 6;
