#pragma once
// Page 10: what is about to be installed, where, and the space it needs on each drive.
#include "TInstForm.h"

class QPlainTextEdit;

class TInstFormPreCopy : public TInstForm {
    Q_OBJECT

public:
    explicit TInstFormPreCopy(QWidget* parent = nullptr);

    QPlainTextEdit* MemoText;
    bool IsShortOfSpace() const { return shortOfSpace_; }

protected:
    void FormShow() override;
    void bNextClick() override;
    void bPrevClick() override;

private:
    // Charges every drive the installation writes to.
    void ChargeDrives();
    void FillSummary();
    // "Insufficient space on drive(s): ..." when a drive lacks room.
    void CheckSpace();

    bool shortOfSpace_ = false;
};
