#pragma once
// Page 1: the language of the set-up, chosen from the script's languages.
#include "TInstForm.h"

class QListWidget;

class TInstFormChooseLang : public TInstForm {
    Q_OBJECT

public:
    explicit TInstFormChooseLang(QWidget* parent = nullptr);

    bool PageApplies() override;
    void UpdateButtons() override;
    // Makes the language at `index` of the script's list (below 0: the current one) the
    // set-up's language and translates every form; false when there is none.
    bool ApplyLanguage(int index);

    QListWidget* ListBoxLangs;
    QLabel* Label1;
    QLabel* Label2;
    QFrame* Panel4;
    QLabel* OEMImage;
    QLabel* lOEMWWW;

protected:
    void FormShow() override;
    void bNextClick() override;

private:
    void ListBoxLangsDblClick();
};
