#pragma once
// Page 8: the languages to install, when the script ties parts of the product to
// languages; otherwise it only marks the languages and applies them to the tree.
#include "TInstForm.h"

class QListWidget;

class TInstFormInstallLangs : public TInstForm {
    Q_OBJECT

public:
    explicit TInstFormInstallLangs(QWidget* parent = nullptr);

    bool PageApplies() override;
    void UpdateButtons() override;

    QListWidget* ListBoxLangs;

protected:
    void FormShow() override;
    void bNextClick() override;
    void bPrevClick() override;

private:
    // The page decides its next page before it is shown; Next keeps it.
    int decidedNext_ = -1;
};

// The script has more than one language and ties some item, file list or file to one.
bool HasSeveralLanguages();
// Logs the marked languages, drops the others from the log, and selects the tree's items by
// them; with `recompute` every size is computed again with a full scan under the wait form.
void ApplyLanguageFlags(bool recompute);
