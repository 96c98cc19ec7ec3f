#pragma once
// The dialogs the label model runs while a label is edited, as the designer shows them.
#include "label/TLabelDialogs.h"

class TDesignerDialogs : public TLabelDialogs {
public:
    // The label set-up wizard over the expert pages.
    int SetupLabel(TLabel& label, const TDialogPages& expert, const TDialogPages& plain, int pageCount,
                   bool firstSetup, int captionId) override;
    // The picture open dialog with its preview.
    bool ChoosePicture(TLabel& label, TPictureChoice& choice) override;
};
