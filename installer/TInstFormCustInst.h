#pragma once
// Page 9: the components to install, one level of the install tree at a time, with
// each item's folder, description and selected parts, and the space the choice needs.
#include "TInstForm.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class TBrowseFolder;
class TMyCheckListBox;
struct TItemNode;

class TInstFormCustInst : public TInstForm {
    Q_OBJECT

public:
    explicit TInstFormCustInst(QWidget* parent = nullptr);

    void UpdateButtons() override;

    TItemNode* CurrentLevel() const { return level_; }
    TItemNode* CurrentItem() const { return current_; }

    TMyCheckListBox* CheckList;
    QLineEdit* Edit1;
    QLabel* LabelDest;
    QPushButton* ButtonDest;
    TBrowseFolder* BF;
    QGroupBox* GroupBox2;
    QLabel* LabelDescription;
    QLabel* LabelSelected;
    QPushButton* ButtonDetails;
    QPushButton* ButtonBack;
    QLabel* LabelReq;
    QLabel* LabelAvail;
    QLabel* LabelCInst;
    QLabel* LabelCRem;
    QLabel* LabelDisk;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FormShow() override;
    void bNextClick() override;
    void bPrevClick() override;

private:
    // The item's level in the list, with the item selected.
    void ShowLevel(TItemNode* item);
    void PostSelection();
    void PostTotals();
    void WMSelectionChanged();
    void WMTotalsChanged();
    void CheckListStateChange(int row, int& state);
    void ButtonDetailsClick();
    void ButtonBackClick();
    void ButtonDestClick();
    // The folder typed into the field becomes the current item's, as one the browser
    // gives; false when it was refused or not wanted.
    bool TakeTypedFolder();
    void RefreshSelected();
    // The item of the level that the row stands for.
    TItemNode* ItemOfRow(int row) const;

    TItemNode* level_ = nullptr;
    TItemNode* current_ = nullptr;
    bool busy_ = false;
};
