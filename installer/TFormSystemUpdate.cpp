/*
 * Asks what to do about a system file that needs an update, and can run the update itself. Setup
 * must come before Execute: it fills in the message, keeps the command and lets UpdateProgramOf
 * decide whether the run button is usable. Execute then shows the dialog modally, and showEvent
 * completes the label that names the update file. The three buttons end the dialog with different
 * results, the run button only after its command has succeeded.
 */
#include "TFormSystemUpdate.h"

#include "MyMessage.h"
#include "TDictionary.h"
#include "TTranslator.h"
#include "child_programs.h"
#include "command_words.h"
#include "install_engine.h"
#include "install_macros.h"
#include "install_paths.h"
#include "install_texts.h"
#include "modal_gate.h"
#include "wizard_pictures.h"

#include <QLabel>
#include <QPushButton>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 480, kHeight = 330;
// Wide enough for the longest caption of every language, the texts beside them.
constexpr int kButtonWidth = 140, kTextLeft = 12 + kButtonWidth + 10;

QLabel* textLabel(QWidget* parent, const QString& text, int left, int top, int width, int height) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(left, top, width, height);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

}  // namespace

std::string UpdateProgramOf(const std::string& command) {
    const std::vector<std::string> words = SplitCommandLine(command);
    if (words.empty() || words.front().empty()) return {};
    // Both paths are normalised first, so ".." cannot make a program look as if it were in the
    // source folder. With the source /cd, "/cd/../tmp/a.exe" becomes /tmp/a.exe and gives an empty
    // result, while "/cd/SUPPORT/a.exe /q" gives /cd/SUPPORT/a.exe if that file exists.
    const std::string program = fs::path(words.front()).lexically_normal().native();
    std::string rest;
    // An empty rest means the word names the source folder itself, which is no program.
    if (!PathBelow(program, fs::path(GetSourcePath()).lexically_normal().native(), rest) || rest.empty()) return {};
    return fs::is_regular_file(program) ? program : std::string();
}

TFormSystemUpdate::TFormSystemUpdate(QWidget* parent) : QDialog(parent) {
    setObjectName("FormSystemUpdate");
    setWindowTitle(QStringLiteral("System update required"));
    setFixedSize(kWidth, kHeight);
    setFont(InstallerFont());
    textLabel(this,
              QStringLiteral("The operating system on your computer needs to be updated before setup can continue. "
                             "Reason:"),
              12, 10, kWidth - 24, 30);
    LabelMsg = textLabel(this, QString(), 24, 42, kWidth - 36, 40);
    LabelMsg->setObjectName("LabelMsg");
    QFont bold = LabelMsg->font();
    bold.setBold(true);
    LabelMsg->setFont(bold);
    auto button = [this](const char* name, const QString& text, int top) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setGeometry(12, top, kButtonWidth, 25);
        return b;
    };
    ButtonRun = button("ButtonRun", QStringLiteral("Run update"), 92);
    // The text column starts at 12 + 140 + 10 = 162 and is 480 - 162 - 12 = 306 wide, which leaves
    // the same margin of 12 at the right.
    LabelRun = textLabel(this,
                         QStringLiteral("Setup will update the system. This works only from a CD version of the "
                                        "installation; update files can also be found at #WEB. Update file: %s."),
                         kTextLeft, 92, kWidth - kTextLeft - 12, 70);
    LabelRun->setObjectName("LabelRun");
    ButtonContinue = button("ButtonContinue", QStringLiteral("Continue anyway"), 172);
    textLabel(this,
              QStringLiteral("Ignore the error and continue with the installation. Some error messages can appear "
                             "during the installation and some of the software functionality might be lost."),
              kTextLeft, 172, kWidth - kTextLeft - 12, 60);
    ButtonExit = button("ButtonExit", QStringLiteral("Exit installation"), 246);
    textLabel(
        this,
        QStringLiteral("Exit installation at this time. If you have a CD version of the installation, look at the "
                       "\\SUPPORT\\UPDATES folder for updates and documentation."),
        kTextLeft, 246, kWidth - kTextLeft - 12, 70);
    connect(ButtonRun, &QPushButton::clicked, this, [this] { ButtonRunClick(); });
    connect(ButtonContinue, &QPushButton::clicked, this, [this] { done(MyMessage::mrYes); });
    connect(ButtonExit, &QPushButton::clicked, this, [this] { done(MyMessage::mrCancel); });
    new TTranslator(this);
}

void TFormSystemUpdate::Setup(const std::string& message, const std::string& fileName, bool restart,
                              const std::string& command, bool continueAllowed) {
    command_ = command;
    restart_ = restart;
    program_ = command.empty() ? std::string() : UpdateProgramOf(command);
    // Translated before the file is filled in, so that the dictionary knows the text.
    LabelMsg->setText(QString::fromStdString(
        FormatMessageText(Dictionary().Translate(QString::fromStdString(message)).toStdString(), {fileName})));
    // The program is empty when there is no command, when its first word lies outside the source
    // folder and when the file does not exist; in each case the update cannot be started from
    // here.
    ButtonRun->setEnabled(!program_.empty());
    ButtonContinue->setEnabled(continueAllowed);
}

int TFormSystemUpdate::Execute() { return RunModalDialog(*this); }

void TFormSystemUpdate::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Macros such as #WEB are expanded before the file name replaces "%s", so the name itself is
    // not searched for macros.
    ExpandLabelMacros(this);
    const std::string name = fs::path(program_).filename().native();
    LabelRun->setText(QString::fromStdString(FormatMessageText(LabelRun->text().toStdString(), {name})));
}

void TFormSystemUpdate::ButtonRunClick() {
    std::string error;
    // The whole command runs, with its parameters, while program_ only tells whether it may. A
    // failure leaves the dialog open, so the user can try again, continue if allowed, or exit.
    if (program_.empty() || !RunCommandText(command_, GetSourcePath(), error)) {
        // When the failed run gives no text of its own, the message names the command instead.
        ShowError(TextUpdateFailed, {error.empty() ? command_ : error});
        return;
    }
    done(MyMessage::mrOk);
}
