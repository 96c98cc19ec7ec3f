#pragma once
// Page 16: the set-up (or the removal) was left unfinished.
#include "TInstForm.h"

class TInstFormExitQuit : public TInstForm {
    Q_OBJECT

public:
    explicit TInstFormExitQuit(QWidget* parent = nullptr);

    QLabel* LabelInst;
    QLabel* LabelDeInst;

protected:
    void FormShow() override;
};
