#pragma once
// Page 5: the read-me file of the set-up's language.
#include "TInstForm.h"

class QPlainTextEdit;

class TInstFormReadMe : public TInstForm {
    Q_OBJECT

public:
    explicit TInstFormReadMe(QWidget* parent = nullptr);

    bool PageApplies() override;

    QPlainTextEdit* MemoText;

protected:
    void FormShow() override;
};
