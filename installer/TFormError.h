#pragma once
// The error dialog of the copy engine: Retry (Yes, 6), Abort (No, 7) and Skip (OK, 1);
// Skip is offered only when the caller's flag is false (a vital file cannot be skipped).
#include "TFormList.h"

class QPushButton;

class TFormError : public TFormList {
    Q_OBJECT

public:
    explicit TFormError(QWidget* parent = nullptr);

    QPushButton* ButtonRetry;
    QPushButton* ButtonAbort;
    QPushButton* ButtonSkip;

protected:
    void showEvent(QShowEvent* event) override;
};
