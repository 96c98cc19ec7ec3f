#pragma once
// The dialogs the label model runs while a label is edited, as the designer shows them.
#include "label/TLabelDialogs.h"

class TDesignerDialogs : public TLabelDialogs {
public:
    // The text's property wizard with the variable source pages.
    int EditText(TLabel& label, TText& text, const TDialogPages& pages, bool withVariable) override;
    // The box's property wizard.
    int EditBox(TLabel& label, TRectangle& box, const TDialogPages& pages) override;
    // The picture open dialog with its preview.
    bool ChoosePicture(TLabel& label, TPictureChoice& choice) override;
};
