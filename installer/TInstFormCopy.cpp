/*
 * Carries out the installation, change or removal while its page is on the screen. FormShow queues
 * WMRunInstall, which picks the steps by setup mode, hands Progress to the copy, registry and icon
 * phases and closes the page at the end. Progress handles waiting events, so a click on Cancel can
 * run bExitClick in the middle of a phase; that clears continueFlag, and the phase learns of it
 * from the value Progress returns. RunUninstall holds the removal steps and also serves to undo a
 * failed first installation. The outcome is passed on through the next page, which is changed
 * several times during the run.
 */
#include "TInstFormCopy.h"

#include "MyMessage.h"
#include "TDictionary.h"
#include "TTranslator.h"
#include "copy_engine.h"
#include "copy_page_actions.h"
#include "install_engine.h"
#include "install_log.h"
#include "install_paths.h"
#include "install_phases.h"
#include "install_texts.h"
#include "install_tree.h"
#include "label_paths.h"
#include "program_groups.h"
#include "restart_list.h"
#include "uninstall.h"
#include "wizard_pages.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <cmath>

namespace {

// Kept outside the form so that GetContinueFlag works without a pointer to the page. FormShow sets
// it back to true, so an earlier Cancel does not stop a new run.
bool continueFlag = true;

constexpr int kPhaseCopying = 4, kPhaseRegistry = 5;

// The information shown when a removal step fails; the run goes on.
void step(bool ok, const char* failure) {
    if (!ok) ShowInfo(failure);
}

}  // namespace

bool GetContinueFlag() { return continueFlag; }

TInstFormCopy::TInstFormCopy(QWidget* parent) : TInstForm(parent) {
    setObjectName("InstFormCopy");
    SetHeader(QStringLiteral("Updating Files"),
              QStringLiteral("The program features you have selected are being updated."));
    LabelAction = AddText("LabelAction", QStringLiteral("Copying files"), 24, 20);
    // Builds one caption and value pair on the same line. The value label goes out through the
    // reference parameter and the caption label is the return value, so one call fills two
    // members.
    auto fileLine = [this](const char* captionName, const QString& caption, const char* name, int top,
                           QLabel*& label) {
        auto* title = new QLabel(caption, Panel1);
        title->setObjectName(captionName);
        title->setGeometry(24, top, 110, 18);
        label = new QLabel(Panel1);
        label->setObjectName(name);
        label->setGeometry(136, top, Panel1->width() - 160, 18);
        return title;
    };
    Label2 = fileLine("Label2", QStringLiteral("Source file"), "LabelSource", 64, LabelSource);
    Label4 = fileLine("Label4", QStringLiteral("Destination file"), "LabelDestination", 88, LabelDestination);
    Label6 = new QLabel(QStringLiteral("Progress"), Panel1);
    Label6->setObjectName("Label6");
    Label6->setGeometry(24, 136, 110, 18);
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setGeometry(24, 156, Panel1->width() - 48, 20);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    new TTranslator(this);
}

void TInstFormCopy::FormShow() {
    TInstForm::FormShow();
    bExit->setVisible(true);
    bExit->setEnabled(true);
    bExit->setText(Dictionary().Translate(QStringLiteral("Cancel")));
    bExit->setFocus();
    ResetPageHistory();
    continueFlag = true;
    // Queued, so the run starts only after FormShow has returned to the event loop. A direct call
    // would do the whole installation inside the show handling.
    QMetaObject::invokeMethod(
        this, [this] { WMRunInstall(); }, Qt::QueuedConnection);
}

void TInstFormCopy::bExitClick() {
    if (MyMessage::CreateQuestion(TextAbortCopying).SetDefaultResult(MyMessage::mrNo).Execute() != MyMessage::mrYes)
        return;
    // A run still in progress can replace this page: when RunCopy returns false, WMRunInstall sets
    // PAGE_EXITFAIL.
    SetNextPage(-1);
    continueFlag = false;
    // While the run goes on it closes the page itself once the phase has stopped.
    if (!running_) CloseOk();
}

bool TInstFormCopy::Progress(int64_t total, int64_t done, const std::string& text) {
    // Two kinds of report share these parameters. With a total above 0 and done not negative, done
    // is an amount: 50 of 200 gives 50 * 100 / 200 = 25 percent. Multiplying first matters, as 50
    // / 200 would be 0 in whole numbers. Otherwise done is compared with the COPY_ codes, and text
    // may hold a path. A report that fits neither leaves the labels and bar alone but still
    // handles events below.
    if (done >= 0 && total > 0) {
        ProgressBar1->setValue(static_cast<int>(std::clamp<int64_t>(done * 100 / total, 0, 100)));
    } else if (done == COPY_STARTED || done == COPY_ENDED) {
        ProgressBar1->setValue(done == COPY_STARTED ? 0 : 100);
        LabelSource->clear();
        LabelDestination->clear();
    } else if (done == COPY_SOURCE) {
        LabelSource->setText(ShortenPathForLabel(*LabelSource, QString::fromStdString(text)));
    } else if (done == COPY_DESTINATION) {
        LabelDestination->setText(ShortenPathForLabel(*LabelDestination, QString::fromStdString(text)));
    }
    repaint();
    // bExitClick can run inside this call, so the flag is read only afterwards; a Cancel confirmed
    // here already stops the phase with this report.
    QCoreApplication::processEvents();
    return continueFlag;
}

void TInstFormCopy::ShowAction(const char* caption, bool withFiles) {
    LabelAction->setText(Dictionary().Translate(QString::fromUtf8(caption)));
    for (QLabel* label : {Label2, LabelSource, Label4, LabelDestination}) label->setVisible(withFiles);
    // Paints at once, because the removal steps that follow a caption need not return to the event
    // loop before the next one.
    repaint();
}

bool TInstFormCopy::RunUninstall() {
    bool result = false;
    try {
        ShowAction("Deleting registry entries", LabelSource->isVisible());
        ClearUninstallLists();
        // The marking comes before the walk, which then keeps the group of each selected item that
        // has no children. Items with children are passed over, since the walk reaches their parts
        // on its own.
        MarkGroupsForRemoval();
        TItemNode* root = GetInstallTree();
        bool anySelected = false;
        if (root)
            WalkTree(root, [&anySelected](TInstallNode* node) {
                TItemNode* item = AsItem(node);
                if (!item || !item->Selected || HasItemChildren(item)) return;
                anySelected = true;
                KeepLoggedGroup(item->Section, false);
            });
        // Swapping every installed part for a new one is a change, not a removal of everything.
        if (ComputeRemovedBlocks() && !anySelected) {
            // This changes the mode in the middle of a run. WMRunInstall reads the mode again
            // after the call, so an add/remove in which nothing stayed selected goes on as a full
            // removal instead of starting a copy.
            SetSetupMode(SETUPMODE_REMOVEALL);
        } else {
            KeepLoggedGroup("SETUP", false);
            if (TLogApplication* setup = FindLogApplication("SETUP")) setup->Removed = setup->InUse = false;
        }
        const TInstallEngine& e = Engine();
        // When RemoveAllForced is set and FoundByForceUninstall is not, UndoRegistryEntries is not
        // called at all and the step counts as done.
        step(e.RemoveAllForced && !e.FoundByForceUninstall ? true : UndoRegistryEntries(), TextRegistryDeleteErrors);
        ShowAction(e.InstallKind == INSTALLKIND_SERVER ? "Deleting files" : "Deleting icons and groups",
                   LabelSource->isVisible());
        ComputeInUseBlocks();
        DeleteOtherEntries();
        step(DeleteIconsAndGroups(), TextIconDeleteErrors);
        ShowAction("Deleting files", LabelSource->isVisible());
        step(DeleteInstalledFiles(), TextFileDeleteErrors);
        ShowAction("Moving backup files", LabelSource->isVisible());
        step(RestoreBackupFiles(), TextBackupMoveErrors);
        ShowAction("Deleting folders", LabelSource->isVisible());
        // Folders come after the files have been deleted and the backups moved. Failures of the
        // earlier steps are only shown; this one alone decides the return value.
        result = DeleteInstalledFolders();
        step(result, TextFolderDeleteErrors);
        DropRemovedBlocks();
    } catch (...) {
        // Empty folders are cleared away even when a step throws. The exception then travels on to
        // the handler in WMRunInstall, which shows it and chooses the failure page.
        RemoveEmptyFolders();
        throw;
    }
    RemoveEmptyFolders();
    UpdateMenuDatabases();
    return result;
}

void TInstFormCopy::WMRunInstall() {
    // While this is set, bExitClick does not close the page; it only clears the flag and leaves
    // the closing to the end of this method.
    running_ = true;
    // The log paths are worked out before any step runs, so every branch below writes to the same
    // files. Without an install tree the general destination folder takes the place of the root's.
    const std::string setupFolder = JoinPath(GetInstallTree() ? GetInstallTree()->Destination : GetDestinationDir(),
                                             Engine().SetupFolderName);
    restartLog_ = JoinPath(setupFolder, "RESTART.LOG");
    copyListLog_ = JoinPath(setupFolder, "COPYLIST.LOG");
    installLog_ = JoinPath(setupFolder, "INSTALL.LOG");
    ShowAction("Copying files", true);
    ProgressBar1->setValue(0);
    LabelSource->clear();
    LabelDestination->clear();
    SetSetupPhase(kPhaseCopying);
    // This page holds for a removal. The installation branch replaces it with PAGE_INSTPRN, and a
    // failed copy or an exception with PAGE_EXITFAIL.
    SetNextPage(PAGE_EXITOK);
    const auto progress = [this](int64_t total, int64_t done, const std::string& text) {
        return Progress(total, done, text);
    };
    try {
        switch (GetSetupMode()) {
            case SETUPMODE_ADDREMOVE:
                RunUninstall();
                // What the removal left to do is done before the list starts afresh for the copy.
                WriteRestartRenames();
                break;
            case SETUPMODE_REINSTALL: SelectInstalledItems(); break;
            case SETUPMODE_REMOVEALL:
                // Deselecting the root is meant to reach the whole tree, so that the walk in
                // RunUninstall finds no selected part whose group it would keep.
                if (GetInstallTree()) CheckItem(GetInstallTree(), false);
                RunUninstall();
                break;
            default: break;
        }
        if (GetSetupMode() == SETUPMODE_REMOVEALL) {
            WriteRestartRenames();
            RemoveSetupFiles();
            WriteRestartLog(restartLog_);
        } else {
            SetNextPage(PAGE_INSTPRN);
            ShowAction("Copying files", true);
            ClearRestartList();
            RunConditionalInstallActions();
            RebuildGroups();
            LogVariable("wrkLocalInstall", Engine().OptionalLocal ? "TRUE" : "FALSE");
            if (!RunCopy(progress)) {
                SetNextPage(PAGE_EXITFAIL);
                // A stopped copy leaves no half installation behind, and a change stays removable.
                if (GetSetupMode() == SETUPMODE_FIRST) {
                    UndoFailedRun();
                } else {
                    WriteRestartRenames();
                    WriteInstallLog(installLog_);
                }
            } else {
                WriteRestartRenames();
                // Set a second time because a Cancel confirmed during the copy may have put -1
                // here although RunCopy still ended well.
                SetNextPage(PAGE_INSTPRN);
                RunInstallFontActions();
                ShowAction("Updating registry information", false);
                SetSetupPhase(kPhaseRegistry);
                // From here on a failed step only shows a message. The files are in place, so the
                // run continues and the logs are still written, which a later removal depends on.
                if (!RunActions(progress)) ShowInfo(TextRegistryWriteErrors);
                if (Engine().InstallKind != INSTALLKIND_SERVER) {
                    ShowAction("Creating groups and icons", false);
                    if (!CreateGroupsAndIcons(progress)) ShowInfo(TextIconErrors);
                    CreateSubdirFolders();
                    RunPostInstallActions();
                }
                WriteLogs();
            }
        }
    } catch (const std::exception& error) {
        ShowError("%s", {std::string(error.what())});
        SetNextPage(PAGE_EXITFAIL);
    }
    running_ = false;
    // The result is mrOk after a failure too; only the next page tells how the run ended.
    done(MyMessage::mrOk);
}

void TInstFormCopy::WriteLogs() {
    WriteRestartLog(restartLog_);
    WriteCopyListLog(copyListLog_);
    WriteInstallLog(installLog_);
}

void TInstFormCopy::UndoFailedRun() {
    DropWaitingCopies();
    // With nothing selected, RunUninstall can treat this as the removal of everything, which is
    // what undoing a first installation needs.
    if (TItemNode* root = GetInstallTree()) CheckItem(root, false);
    RunUninstall();
    WriteRestartRenames();
    RemoveSetupFiles();
    // RunUninstall may have switched the mode to SETUPMODE_REMOVEALL. Without this line the
    // failure page would show its uninstall title for what was a failed installation.
    SetSetupMode(SETUPMODE_FIRST);
}
