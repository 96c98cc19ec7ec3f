/*
 * Adds four answers to the list dialog, each ending it with its own modal result, and fits the two
 * paths to their labels at every showing.
 */
#include "TFormMismatch.h"

#include "MyMessage.h"
#include "TTranslator.h"
#include "label_paths.h"

#include <QLabel>
#include <QPushButton>

TFormMismatch::TFormMismatch(QWidget* parent) : TFormList(parent) {
    setWindowTitle(QStringLiteral("Mismatch"));
    ButtonYes = AddButton(QStringLiteral("&Yes"), MyMessage::mrYes, "ButtonYes");
    ButtonNo = AddButton(QStringLiteral("&No"), MyMessage::mrNo, "ButtonNo");
    ButtonAlways = AddButton(QStringLiteral("&Always"), MyMessage::mrOk, "ButtonAlways");
    ButtonNever = AddButton(QStringLiteral("Ne&ver"), MyMessage::mrCancel, "ButtonNever");
    ButtonYes->setDefault(true);
    new TTranslator(this);
}

void TFormMismatch::showEvent(QShowEvent* event) {
    // Works from the kept text, not from what the label shows, so a second showing does not
    // shorten an already shortened path.
    LabelSource->setText(ShortenPathForLabel(*LabelSource, sourceText_));
    LabelDestination->setText(ShortenPathForLabel(*LabelDestination, destinationText_));
    TFormList::showEvent(event);
}
