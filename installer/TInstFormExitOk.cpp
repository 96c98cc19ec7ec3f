/*
 * Ends a successful set-up or removal: the page picks its titles and texts when shown, and the
 * remaining work waits for Finish. FormShow reads the set-up mode and install kind from the engine
 * and decides whether the run check box is offered. bExitClick then goes through fixed steps:
 * start the application, start over after a forced removal, and otherwise deal with a restart.
 * RunAtEnd has to come before ContinueAfterRemoval, which shuts the engine down and initialises it
 * again, so the finished run's settings would no longer be there to read.
 */
#include "TInstFormExitOk.h"

#include "MyMessage.h"
#include "TDictionary.h"
#include "TFormMain.h"
#include "TFormWait.h"
#include "TInstFormChooseLang.h"
#include "TInstFormExitFail.h"
#include "TScriptIni.h"
#include "TTranslator.h"
#include "command_words.h"
#include "install_engine.h"
#include "install_macros.h"
#include "install_paths.h"
#include "install_script.h"
#include "install_texts.h"
#include "install_tree.h"
#include "script_values.h"
#include "wizard_pages.h"

#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>

#include <cmath>

namespace {

constexpr int kPhaseDone = 1;
// Where the texts stand, and how far down a server set-up moves them.
constexpr int kLabel1Top = 80, kServerShift = 50;

// Converts a distance laid out for 96 dpi to the widget's screen, rounded to the nearest pixel: at
// 120 dpi, 414 becomes 517.5 and then 518, and 165 becomes 206.
int scaled(int pixels, const QWidget& widget) {
    return static_cast<int>(std::lround(pixels * widget.logicalDpiX() / 96.0));
}

// The values a new start of the set-up keeps from the run before it.
struct TSurvivingState {
    std::string Language, Destination;
    bool RemoveAllForced, FoundByForceUninstall, MoreOldInstallations, ContinuingAfterRemoval, RestartNeeded;
};

}  // namespace

TInstFormExitOk::TInstFormExitOk(QWidget* parent) : TInstForm(parent) {
    setObjectName("InstFormExitOk");
    BuildFinalPage(*this, LabelInst, LabelDeInst, QStringLiteral("Completing the #DlgName Installation"),
                   QStringLiteral("Completing the #DlgName Uninstallation"));
    Label1 =
        AddText("Label1", QStringLiteral("You have successfully completed the #DlgName Installation."), kLabel1Top, 32);
    Label3 = AddText("Label3", QStringLiteral("You have successfully completed the #DlgName uninstallation."),
                     kLabel1Top, 32);
    LabelRestart =
        AddText("LabelRestart",
                QStringLiteral("Setup wil now restart windows. After restarting, setup will be complete. Please "
                               "remove diskettes from the floppy drives before continuing."),
                170, 48);
    LabelRestart->hide();
    Label2 = AddText("Label2", QStringLiteral("To close this program, click Finish."), 226, 32);
    cbRunApp = new QCheckBox(QStringLiteral("Run application"), Panel1);
    cbRunApp->setObjectName("cbRunApp");
    cbRunApp->setGeometry(8, 262, Panel1->width() - 16, 20);
    cbRunApp->setChecked(true);
    new TTranslator(this);
}

void TInstFormExitOk::FormShow() {
    const TInstallEngine& e = Engine();
    // RunAtEnd tests this visibility again, so a removal, an empty setting or a pending restart
    // also keeps the program from being started.
    cbRunApp->setVisible(!e.RunAtEnd.empty() && e.SetupMode != SETUPMODE_REMOVEALL && !IsRestartNeeded());
    TInstForm::FormShow();
    SetSetupPhase(kPhaseDone);
    LabelRestart->hide();
    bNext->hide();
    LabelInst->show();
    Label1->show();
    Label3->hide();
    // A server set-up moves the body text from 80 to 130, because its title below is made 96
    // pixels high for a longer text. Both labels are placed on every show, so no position is left
    // over from an earlier one.
    const int top = e.InstallKind == INSTALLKIND_SERVER ? kLabel1Top + kServerShift : kLabel1Top;
    Label1->move(Label1->x(), top);
    Label3->move(Label3->x(), top);
    if (e.InstallKind == INSTALLKIND_SERVER) {
        LabelInst->setGeometry(LabelInst->x(), LabelInst->y(), LabelInst->width(), 96);
        LabelInst->setText(
            QString::fromStdString(ExpandMacros(Dictionary().Translate(std::string(TextServerSetupDone)))));
    }
    LabelDeInst->hide();
    // The installation and removal texts share one place on the page, so one of each pair has to
    // be hidden.
    if (e.SetupMode == SETUPMODE_REMOVEALL) {
        LabelInst->hide();
        Label1->hide();
        LabelDeInst->show();
        Label3->show();
    }
    bExit->move(scaled(414, *this), bExit->y());
    bNext->move(scaled(165, *this), bNext->y());
    bNext->setText(Dictionary().Translate(QStringLiteral("Cancel")));
}

void TInstFormExitOk::bExitClick() {
    TInstForm::bExitClick();
    RunAtEnd();
    // A set-up that starts over must not ask about the restart yet; the need for it has been
    // carried into the new run.
    if (ContinueAfterRemoval()) return;
    if (!IsRestartNeeded()) return;
    const std::string question = Dictionary().Translate(std::string(TextRestartWindows)) + "\n" +
                                 Dictionary().Translate(std::string(TextRestartNow)) + "\n\n" +
                                 Dictionary().Translate(std::string(TextRestartBeforeUse));
    if (MyMessage::Create(question, MyMessage::mbYes | MyMessage::mbNo, MyMessage::mtWarning, {Engine().DefaultGroup})
            .Execute() == MyMessage::mrYes)
        HandOverRestart();
}

// The setting holds an item name and a command line, split at the first comma; later commas stay
// in the command line. "Main, app.exe /x" looks up the item "Main" and starts app.exe from its
// destination folder with the argument /x. A setting without a comma starts nothing.
void TInstFormExitOk::RunAtEnd() {
    const std::string& setting = Engine().RunAtEnd;
    const size_t comma = setting.find(',');
    if (setting.empty() || !cbRunApp->isVisible() || !cbRunApp->isChecked() || comma == std::string::npos) return;
    const std::string name = Trim(setting.substr(0, comma));
    const std::vector<std::string> words = SplitCommandLine(Trim(setting.substr(comma + 1)));
    TItemNode* item = FindItem(name, nullptr, true);
    // An unknown item or an empty command is passed over without a message, unlike a program that
    // is refused or fails to start.
    if (!item || words.empty() || words.front().empty()) return;
    const std::string folder = GetItemDestPath(item);
    const std::string program = NativeSeparators(words.front());
    // The program is one of the item's own files.
    if (!StaysInFolder(program)) {
        ShowError(TextCannotStartProgram, {program});
        return;
    }
    QStringList arguments;
    // Word 0 is the program itself, so the arguments begin at 1.
    for (size_t i = 1; i < words.size(); ++i) arguments << QString::fromStdString(words[i]);
    const std::string path = JoinPath(folder, program);
    // A detached process goes on running after the set-up has closed. The item's folder becomes
    // its working directory.
    if (!QProcess::startDetached(QString::fromStdString(path), arguments, QString::fromStdString(folder)))
        ShowError(TextCannotStartProgram, {path});
}

bool TInstFormExitOk::ContinueAfterRemoval() {
    TInstallEngine& e = Engine();
    if (!e.RemoveAllForced || e.SetupMode != SETUPMODE_REMOVEALL) return false;
    // These are copies, taken before the engine is reset, and they follow the order of the
    // struct's fields. RemoveAllForced becomes false so that the new run does not take this path
    // again, and ContinuingAfterRemoval is true just when no more old installations remain.
    const TSurvivingState kept{e.CurrentLanguage,      GetDestinationDir(),     false,          e.FoundByForceUninstall,
                               e.MoreOldInstallations, !e.MoreOldInstallations, e.RestartNeeded};
    // The reference e stays in use after both calls, so they have to refill the same engine object
    // and not replace it. Values restored before InitInstallEngine could be overwritten by it.
    DoneInstallEngine();
    InitInstallEngine();
    e.RemoveAllForced = kept.RemoveAllForced;
    e.FoundByForceUninstall = kept.FoundByForceUninstall;
    e.MoreOldInstallations = kept.MoreOldInstallations;
    e.ContinuingAfterRemoval = kept.ContinuingAfterRemoval;
    e.RememberedDestination = kept.Destination;
    // A restart the removal needs is asked about at the end of the new installation.
    e.RestartNeeded = kept.RestartNeeded;
    ResetPageHistory();
    e.StubRead = OpenStubScript(e.ProgramPath);
    if (TFormMain* main = FormMain()) {
        main->ReloadLanguages();
        // The kept language is set after the reload and before ApplyLanguage, so that the pages
        // come up in the language of the run before.
        SetCurrentLanguage(kept.Language);
        main->FormChooseLang->ApplyLanguage(-1);
        main->FormWait->ShowWait();
        main->PostStartInstall();
    }
    SetNextPage(PAGE_COUNT + 1);
    return true;
}

void TInstFormExitOk::HandOverRestart() {
    const TInstallEngine& e = Engine();
    // Just the first parameter is compared with "/s"; the same word further on leads to the
    // message below. With it, the answer is left in the stub file as "1" or "0" and no message
    // appears.
    if (!e.Parameters.empty() && e.Parameters.front() == "/s") {
        TScriptIni(JoinPath(e.SetupDir, e.StubFileName)).WriteString("Stub", "Restart", IsRestartNeeded() ? "1" : "0");
        return;
    }
    // Nothing restarts the computer from here.
    ShowInfo(TextRestartYourself, {e.DefaultGroup});
}
