#pragma once
// Page 2: the welcome, with the advice to close other programs.
#include "TInstForm.h"

class TInstFormWelcome : public TInstForm {
    Q_OBJECT

public:
    explicit TInstFormWelcome(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* LabelLegal;
    QFrame* Panel4;
    QLabel* OEMImage;
    QLabel* lOEMWWW;

protected:
    void FormShow() override;
    void bNextClick() override;
};

// The page after the welcome or user page outside a first installation: the update
// path when another APPVER is installed and the distribution was found, else page 3.
int NextPageOfChange();
