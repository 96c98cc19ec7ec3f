#pragma once
// Page 7: the main destination folder and, in a workstation set-up, whether the program
// files are copied to the workstation. A first installation always installs everything.
#include "TInstForm.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TBrowseFolder;

// The "Install to:" field of a page: its label, the folder, the ".." button beside it and
// the folder browser that button opens.
struct TDestinationField {
    QLabel* Label;
    QLineEdit* Edit;
    QPushButton* Button;
    TBrowseFolder* Browser;
};
TDestinationField AddDestinationField(QWidget& page, QWidget* panel, int left, int top);

class TInstFormInstOpt : public TInstForm {
    Q_OBJECT

public:
    explicit TInstFormInstOpt(QWidget* parent = nullptr);

    bool PageApplies() override;
    void UpdateButtons() override;

    QLineEdit* Edit1;
    QPushButton* ButtonDest;
    TBrowseFolder* BF;
    QGroupBox* RadioGroupOption;
    QButtonGroup* RadioGroupButtons;
    QFrame* InfoPanel;
    QLabel* InfoLabel;
    QGroupBox* gbWorkStation;
    QCheckBox* cbCopyLocal;
    QLabel* Label1;

protected:
    void FormShow() override;
    void bNextClick() override;
    void bHelpClick() override;

private:
    void RadioGroupOptionClick();
    void ButtonDestClick();
    // False, after the path error, when the folder is refused.
    bool Edit1Exit();
    void ShowOptionInfo();

    bool pathConfirmed_ = false;
};
