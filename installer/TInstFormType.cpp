/*
 * Lets the user choose what happens to an application that is already installed. FormShow enables
 * the choices according to the engine's version and source flags. Adding, removing or reinstalling
 * goes through ChangeInstallation, which needs the source and continues at the language page,
 * while removing everything goes straight to PAGE_COPY. Both paths check the destination before
 * they change the set-up mode.
 */
#include "TInstFormType.h"

#include "MyMessage.h"
#include "TFormMain.h"
#include "TTranslator.h"
#include "install_engine.h"
#include "install_log.h"
#include "install_macros.h"
#include "install_paths.h"
#include "recover_source.h"
#include "install_texts.h"
#include "install_tree.h"
#include "wizard_pages.h"

#include <QLabel>
#include <QStyle>
#include <QToolButton>

TInstFormType::TInstFormType(QWidget* parent) : TInstForm(parent) {
    setObjectName("InstFormType");
    SetHeader(QStringLiteral("Setup Type"), QStringLiteral("Select the setup type you wish to perform"));
    // Builds one choice: an icon button with a bold title and a wrapped description beside it.
    // With top = 88 the title sits at 92 and the description at 110; the tops lie 72 apart.
    auto choice = [this](const char* name, const QString& title, const QString& text, int top) {
        auto* button = new QToolButton(Panel1);
        button->setObjectName(name);
        button->setGeometry(24, top, 48, 48);
        button->setIconSize(QSize(32, 32));
        button->setAutoRaise(false);
        auto* caption = new QLabel(title, Panel1);
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        caption->setGeometry(88, top + 4, 380, 16);
        auto* line = new QLabel(text, Panel1);
        line->setGeometry(88, top + 22, 380, 30);
        line->setWordWrap(true);
        return button;
    };
    SpeedButtonAddRem = choice("SpeedButtonAddRem", QStringLiteral("Add or Remove Features"),
                               QStringLiteral("Change which features are installed or remove specific ones."), 16);
    SpeedButtonReinst = choice("SpeedButtonReinst", QStringLiteral("Reinstall Application"),
                               QStringLiteral("Install the same application overwriting current files."), 88);
    SpeedButtonRemAll = choice("SpeedButtonRemAll", QStringLiteral("Remove All"),
                               QStringLiteral("Remove application from your computer."), 160);
    SpeedButtonAddRem->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    SpeedButtonReinst->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    SpeedButtonRemAll->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    connect(SpeedButtonAddRem, &QToolButton::clicked, this,
            [this] { Handle([this] { ChangeInstallation(SETUPMODE_ADDREMOVE); }); });
    connect(SpeedButtonReinst, &QToolButton::clicked, this,
            [this] { Handle([this] { ChangeInstallation(SETUPMODE_REINSTALL); }); });
    connect(SpeedButtonRemAll, &QToolButton::clicked, this, [this] { Handle([this] { SpeedButtonRemAllClick(); }); });
    new TTranslator(this);
}

bool TInstFormType::PageApplies() { return GetSetupMode() != SETUPMODE_FIRST; }

void TInstFormType::FormShow() {
    TInstForm::FormShow();
    const TInstallEngine& e = Engine();
    for (QToolButton* button : {SpeedButtonAddRem, SpeedButtonReinst, SpeedButtonRemAll}) button->show();
    // Changing features or reinstalling needs the same installer, the same application version and
    // a source to copy from. Removal needs none of these, so its button stays enabled.
    const bool change = e.SameInstallerVersion && e.SameAppVersion && e.SourceFound;
    SpeedButtonAddRem->setEnabled(change);
    SpeedButtonReinst->setEnabled(change);
    SpeedButtonRemAll->setEnabled(true);
    if (!e.SameInstallerVersion) {
        TFormMain* main = FormMain();
        const QString caption = main ? main->windowTitle() : QString();
        // The main window's title names the installed version while the message is shown and is
        // put back afterwards. FormMain may return null, hence the tests.
        if (main) main->setWindowTitle(QString::fromStdString(ExpandMacros("#DlgName " + e.InstalledAppVer)));
        ShowInfo(TextDifferentVersionInstalled);
        if (main) main->setWindowTitle(caption);
    }
    if (e.InstallKind == INSTALLKIND_SERVER) setFocus();
    if (!change) ResetPageHistory();
}

void TInstFormType::ChangeInstallation(int mode) {
    TInstallEngine& e = Engine();
    std::string appVer;
    // The source is searched for again on each click, and the result is stored even on failure, so
    // the next FormShow disables both change buttons.
    e.SourceFound = RecoverSourcePath(appVer);
    if (!e.SourceFound) return;
    if (!IsValidDestination(GetDestinationDir())) {
        ShowError(TextInvalidPath, {GetDestinationDir()});
        return;
    }
    // The mode is set only after both checks have passed; an early return leaves the mode and the
    // next page as they were.
    SetSetupMode(mode);
    SelectInstalledItems();
    SetNextPage(PAGE_INSTALLLANGS);
    CloseOk();
}

void TInstFormType::SpeedButtonRemAllClick() {
    // Any answer but Yes leaves everything unchanged. Unlike ChangeInstallation, this path does
    // not look for the source.
    if (AskQuestion(TextAreYouSure) != MyMessage::mrYes) return;
    if (!IsValidDestination(GetDestinationDir())) {
        ShowError(TextInvalidPath, {GetDestinationDir()});
        return;
    }
    SetNextPage(PAGE_COPY);
    SetSetupMode(SETUPMODE_REMOVEALL);
    RecalcSizesWaiting();
    // Unchecking starts at the root of the tree, so the copy page is entered with the removal of
    // the whole tree as its task.
    CheckItem(GetInstallTree(), false);
    CloseOk();
}
