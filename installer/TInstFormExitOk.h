#pragma once
// Page 14: the set-up (or the removal) succeeded. Finish may start the application,
// carries a forced removal on into the new installation, and asks about a restart.
#include "TInstForm.h"

class QCheckBox;

class TInstFormExitOk : public TInstForm {
    Q_OBJECT

public:
    explicit TInstFormExitOk(QWidget* parent = nullptr);

    QLabel* LabelInst;
    QLabel* LabelDeInst;
    QLabel* Label1;
    QLabel* Label3;
    QLabel* Label2;
    QLabel* LabelRestart;
    QCheckBox* cbRunApp;

protected:
    void FormShow() override;
    void bExitClick() override;

private:
    void RunAtEnd();
    // True when the set-up starts over for the new installation.
    bool ContinueAfterRemoval();
    void HandOverRestart();
};
