#pragma once
// Page 3: what to do with the installed application: add or remove features,
// reinstall, or remove it all.
#include "TInstForm.h"

class QToolButton;

class TInstFormType : public TInstForm {
    Q_OBJECT

public:
    explicit TInstFormType(QWidget* parent = nullptr);

    bool PageApplies() override;

    QToolButton* SpeedButtonAddRem;
    QToolButton* SpeedButtonReinst;
    QToolButton* SpeedButtonRemAll;

protected:
    void FormShow() override;

private:
    // Add/remove (mode 1) or reinstall (mode 2) of the installed items.
    void ChangeInstallation(int mode);
    void SpeedButtonRemAllClick();
};
