#pragma once
// The editor of one check-digit algorithm, on the transfer record TAlgo::EditStr
// fills. It refuses to close on a modulus that is not above 0, or on a name another
// algorithm of the set already has (letter case counts).
#include "controls/widgets/THelpDialog.h"

#include <string>

class TCheckBox;
class TEdit;
class TNumEdit;
class TRadioButton;
struct TAlgoXfer;
struct tagAlgoStr;

class TAlgoDialog : public THelpDialog {
    Q_OBJECT

public:
    static constexpr int IDC_NAME = 205, IDC_DESCRIPTION = 206, IDC_MODULUS = 207, IDC_WEIGHTS = 208,
                         IDC_PRODUCTS = 209, IDC_DIGITS = 210, IDC_COMPLEMENTS = 211, IDC_ONEDIGIT = 212;
    // Message texts: a name in use, a modulus not above 0; and their caption.
    static constexpr int IDS_NAME_IN_USE = 1300, IDS_BAD_MODULUS = 1301, IDS_CAPTION = 1002;

    // `firstRecord` (may be null) is the set whose names a changed name must not repeat.
    TAlgoDialog(TWindow* parent, tagAlgoStr* firstRecord, TResId templateId, const TModule* module);

    void SetTransferBuffer(TAlgoXfer& xfer);

    void SetupWindow() override;
    bool CanClose() override;

private:
    bool NameTaken(const std::string& name) const;
    void Refuse(int textId, QWidget* control);

    tagAlgoStr* firstRecord_;
    std::string openingName_;
    TEdit* name_;
    TEdit* description_;
    TNumEdit* modulus_;
    TEdit* weights_;
    TRadioButton* products_;
    TRadioButton* digits_;
    TCheckBox* complements_;
    TCheckBox* oneDigit_;
};
