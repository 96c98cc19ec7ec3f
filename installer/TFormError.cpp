/*
 * Adds three answers to the list dialog and sets whether Skip is available each time it is shown.
 */
#include "TFormError.h"

#include "MyMessage.h"
#include "TTranslator.h"

#include <QPushButton>

TFormError::TFormError(QWidget* parent) : TFormList(parent) {
    setWindowTitle(QStringLiteral("Error"));
    ButtonRetry = AddButton(QStringLiteral("&Retry"), MyMessage::mrYes, "ButtonRetry");
    ButtonAbort = AddButton(QStringLiteral("&Abort"), MyMessage::mrNo, "ButtonAbort");
    ButtonSkip = AddButton(QStringLiteral("&Skip"), MyMessage::mrOk, "ButtonSkip");
    ButtonRetry->setDefault(true);
    new TTranslator(this);
}

void TFormError::showEvent(QShowEvent* event) {
    // The flag arrives through Setup, after construction, so it is read here.
    ButtonSkip->setEnabled(!Flag());
    TFormList::showEvent(event);
}
