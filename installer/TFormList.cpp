/*
 * Base for dialogs that show a source, a destination, a list of lines and a question. Derived
 * classes add their answers with AddButton, callers fill the texts with Setup, and Execute then
 * returns the code of the button pressed.
 */
#include "TFormList.h"

#include "TDictionary.h"
#include "modal_gate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The dialog's client size.
constexpr int kWidth = 460, kHeight = 300;

}  // namespace

TFormList::TFormList(QWidget* parent) : QDialog(parent) {
    setFixedSize(kWidth, kHeight);
    auto* layout = new QVBoxLayout(this);
    Label2 = new QLabel(QStringLiteral("Source file"), this);
    LabelSource = new QLabel(this);
    Label4 = new QLabel(QStringLiteral("Destination file"), this);
    LabelDestination = new QLabel(this);
    LabelQuestion = new QLabel(this);
    MemoList = new QPlainTextEdit(this);
    MemoList->setReadOnly(true);
    for (QLabel* label : {LabelSource, LabelDestination}) {
        label->setFixedWidth(kWidth - 40);
        // Plain text keeps a path containing characters such as < or & from being read as markup.
        label->setTextFormat(Qt::PlainText);
    }
    Label2->setObjectName("Label2");
    LabelSource->setObjectName("LabelSource");
    Label4->setObjectName("Label4");
    LabelDestination->setObjectName("LabelDestination");
    LabelQuestion->setObjectName("LabelQuestion");
    MemoList->setObjectName("MemoList");
    layout->addWidget(Label2);
    layout->addWidget(LabelSource);
    layout->addWidget(Label4);
    layout->addWidget(LabelDestination);
    // The stretch factor gives the memo the height the labels and buttons leave over.
    layout->addWidget(MemoList, 1);
    layout->addWidget(LabelQuestion);
    buttons_ = new QHBoxLayout;
    // Stretch placed first pushes the buttons added later to the right edge, in the order of their
    // AddButton calls.
    buttons_->addStretch(1);
    layout->addLayout(buttons_);
}

void TFormList::Setup(bool flag, const std::string& source, const std::vector<std::string>& lines,
                      const std::string& question, const std::string& destination) {
    flag_ = flag;
    // Source and destination may be dictionary texts as well as paths; a path without an entry
    // comes back unchanged. The memo lines below are shown without a lookup.
    sourceText_ = Dictionary().Translate(QString::fromStdString(source));
    destinationText_ = Dictionary().Translate(QString::fromStdString(destination));
    LabelSource->setText(sourceText_);
    LabelDestination->setText(destinationText_);
    LabelQuestion->setText(Dictionary().Translate(QString::fromStdString(question)));
    MemoList->clear();
    for (const std::string& line : lines) MemoList->appendPlainText(QString::fromStdString(line));
}

int TFormList::Execute() { return RunModalDialog(*this); }

// The result code is copied into the click handler, and done closes the dialog with it. The dialog
// is the button's parent and deletes it, so callers must not.
QPushButton* TFormList::AddButton(const QString& caption, int result, const char* name) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    buttons_->addWidget(button);
    return button;
}
