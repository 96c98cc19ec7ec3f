#pragma once
// Page 15: the set-up (or the removal) failed.
#include "TInstForm.h"

class TInstFormExitFail : public TInstForm {
    Q_OBJECT

public:
    explicit TInstFormExitFail(QWidget* parent = nullptr);

    QLabel* LabelInst;
    QLabel* LabelDeInst;

protected:
    void FormShow() override;
};

// The final pages' layout: side picture, "&Finish" as the only button, the bold title
// pair (installation, removal) and the body texts below them.
void BuildFinalPage(TInstForm& page, QLabel*& labelInst, QLabel*& labelDeInst, const QString& inst,
                    const QString& deInst);
// The two texts of the failed and aborted pages.
void AddRunAgainTexts(TInstForm& page);
// The installation or the removal title shown, by the set-up mode.
void ShowTitleOfMode(QLabel* labelInst, QLabel* labelDeInst);
