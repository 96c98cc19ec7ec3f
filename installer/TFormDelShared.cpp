/*
 * Turns the general list dialog into a question about a single file, hiding the destination labels
 * and adding four answer buttons. Ask fills in the texts, and Execute, inherited from TFormList,
 * returns the chosen button's code.
 */
#include "TFormDelShared.h"

#include "MyMessage.h"
#include "TDictionary.h"
#include "TTranslator.h"
#include "install_texts.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

TFormDelShared::TFormDelShared(QWidget* parent) : TFormList(parent) {
    setWindowTitle(QStringLiteral("Delete shared file"));
    Label2->setText(QStringLiteral("File"));
    Label4->hide();
    LabelDestination->hide();
    ButtonYes = AddButton(QStringLiteral("&Yes"), MyMessage::mrYes, "ButtonYes");
    ButtonNo = AddButton(QStringLiteral("&No"), MyMessage::mrNo, "ButtonNo");
    ButtonAll = AddButton(QStringLiteral("&All"), MyMessage::mrOk, "ButtonAll");
    ButtonNone = AddButton(QStringLiteral("&None"), MyMessage::mrCancel, "ButtonNone");
    ButtonAll->setDefault(true);
    new TTranslator(this);
}

void TFormDelShared::Ask(const std::string& path) {
    Setup(false, path, {}, TextDeleteFileQuestion, "");
    // Must follow Setup, which clears the memo. The two sentences are looked up separately because
    // each is its own dictionary key.
    MemoList->setPlainText(Dictionary().Translate(QString::fromUtf8(TextSharedNoLongerUsed)) + QStringLiteral(" ") +
                           Dictionary().Translate(QString::fromUtf8(TextSharedAnswers)));
}
