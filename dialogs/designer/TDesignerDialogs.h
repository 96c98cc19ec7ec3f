#pragma once
// The dialogs the label model runs while a label is edited, as the designer shows them.
#include "label/TLabelDialogs.h"

class TDesignerDialogs : public TLabelDialogs {
public:
    // The picture open dialog with its preview.
    bool ChoosePicture(TLabel& label, TPictureChoice& choice) override;
};
