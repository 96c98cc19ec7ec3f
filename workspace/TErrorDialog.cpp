/*
 * Shows a list of messages one page at a time, with buttons to step through them, get help and
 * close. Register installs a runner that builds the dialog and runs it modally. The current page
 * is held in index_; each step changes it within the list's bounds, then refreshes the text and
 * the buttons from it.
 */
#include "TErrorDialog.h"

#include "services/TLanguageModule.h"
#include "platform/help.h"
#include "services/messages.h"

#include "platform/codepage.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The fallback serves both a missing module and a text the module does not have. Control id 0 asks
// for the dialog's title.
QString pageText(const TLanguageModule* module, int resourceId, int controlId, const char* fallback) {
    if (module)
        if (std::optional<std::string> text = module->GetDialogText(resourceId, controlId))
            return platform::AnsiToUnicode(*text);
    return QString::fromLatin1(fallback);
}

}  // namespace

TErrorDialog::TErrorDialog(QWidget* parent, const std::vector<platform::TOutwardText>& messages, int helpContext,
                           int resourceId, const TLanguageModule* module)
    : QDialog(parent), helpContext_(helpContext), messages_(messages) {
    if (!module) module = GetLanguageModule();
    setWindowTitle(pageText(module, resourceId, 0, "Error"));
    message_ = new QLabel(this);
    message_->setWordWrap(true);
    message_->setMinimumSize(360, 120);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text keeps Qt from reading angle brackets in a message as markup.
    message_->setTextFormat(Qt::PlainText);
    previous_ = new QPushButton(pageText(module, resourceId, IDC_PREVIOUS, "< &Previous"), this);
    next_ = new QPushButton(pageText(module, resourceId, IDC_NEXT, "&Next >"), this);
    help_ = new QPushButton(pageText(module, resourceId, IDC_HELP, "&Help"), this);
    ok_ = new QPushButton(pageText(module, resourceId, IDC_OK, "OK"), this);
    ok_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(previous_);
    buttons->addWidget(next_);
    buttons->addStretch();
    buttons->addWidget(help_);
    buttons->addWidget(ok_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_, 1);
    layout->addLayout(buttons);

    connect(next_, &QPushButton::clicked, this, &TErrorDialog::CmNext);
    connect(previous_, &QPushButton::clicked, this, &TErrorDialog::CmPrevious);
    connect(help_, &QPushButton::clicked, this, &TErrorDialog::CmHelp);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    // Comes last because it fills the label and enables buttons created above.
    SetupWindow();
}

void TErrorDialog::Register() {
    SetErrorDialogRunner([](QWidget* parent, const std::vector<platform::TOutwardText>& pages, int helpContext,
                            const std::string& title) {
        TErrorDialog dialog(parent, pages, helpContext);
        // Replaces the title the constructor took from the module or its fallback.
        dialog.setWindowTitle(platform::AnsiToUnicode(title));
        dialog.exec();
    });
}

QPushButton* TErrorDialog::Button(int id) const {
    switch (id) {
        case IDC_NEXT: return next_;
        case IDC_PREVIOUS: return previous_;
        case IDC_HELP: return help_;
        case IDC_OK: return ok_;
        default: return nullptr;
    }
}

void TErrorDialog::SetupWindow() {
    index_ = 0;
    showPage();
    // A help context of 0 means that there is no help topic.
    help_->setEnabled(helpContext_ != 0);
    UpdateButtons();
}

// Centers on the whole screen at each show, when the layout has settled the size: 400 wide on a
// 1920 screen starts 760 from its left edge.
void TErrorDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
}

void TErrorDialog::showPage() {
    // With no messages, index 0 is out of range and the page stays blank.
    const bool valid = index_ >= 0 && index_ < static_cast<int>(messages_.size());
    message_->setText(valid ? QString::fromStdString(messages_[static_cast<size_t>(index_)].Text()) : QString());
}

void TErrorDialog::UpdateButtons() {
    // The size is cast to int so that the comparison stays signed. With three messages, index 2
    // gives 3 < 3 and Next is disabled.
    next_->setEnabled(index_ + 1 < static_cast<int>(messages_.size()));
    previous_->setEnabled(index_ > 0);
}

void TErrorDialog::CmNext() {
    if (index_ + 1 < static_cast<int>(messages_.size())) ++index_;
    showPage();
    UpdateButtons();
    // Next is disabled on the last page and cannot keep the focus, so OK takes it and the keyboard
    // can close the dialog. CmPrevious does the same on the first page.
    if (!next_->isEnabled()) ok_->setFocus();
}

void TErrorDialog::CmPrevious() {
    if (index_ > 0) --index_;
    showPage();
    UpdateButtons();
    if (!previous_->isEnabled()) ok_->setFocus();
}

void TErrorDialog::CmHelp() {
    if (helpContext_ > 0) ShowHelp(this, HELP_CONTEXT, static_cast<uintptr_t>(helpContext_));
}
