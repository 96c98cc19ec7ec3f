/*
 * Runs the wizard from its start-up to its last page. InstallMain prepares the engine, makes the
 * form and waits in a local event loop until the form emits Closed. Start-up and page changes are
 * queued calls: WMStartInstall leads to the first GotoPage, and WMShowPage runs the current page
 * modally, asks it for its next page and then queues that page or closes the form. The current
 * page, the page table, the phase and the engine are shared with the pages, so the form lives
 * strictly between InitInstallEngine and DoneInstallEngine.
 */
#include "TFormMain.h"

#include "MyMessage.h"
#include "TFormBrowse.h"
#include "TFormSystemUpdate.h"
#include "TFormWait.h"
#include "TInstFormChooseLang.h"
#include "TInstFormCopy.h"
#include "TInstFormCustInst.h"
#include "TInstFormExitFail.h"
#include "TInstFormExitOk.h"
#include "TInstFormExitQuit.h"
#include "TInstFormInstOpt.h"
#include "TInstFormInstPrn.h"
#include "TInstFormInstallLangs.h"
#include "TInstFormLicense.h"
#include "TInstFormPreCopy.h"
#include "TInstFormReadMe.h"
#include "TInstFormRunPrn.h"
#include "TInstFormType.h"
#include "TInstFormUserInfo.h"
#include "TInstFormWelcome.h"
#include "install_engine.h"
#include "install_paths.h"
#include "install_script.h"
#include "install_texts.h"
#include "install_tree.h"
#include "setup_languages.h"
#include "startup_checks.h"
#include "wizard_pages.h"
#include "wizard_pictures.h"

#include "platform/message_service.h"
#include "platform/registry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <filesystem>

namespace {

// Set by the constructor and cleared by the destructor, so FormMain() gives null when no form
// exists.
TFormMain* mainForm = nullptr;

// In each of these phases the form closes without a question. InstallMain turns phase 1 into exit
// code 0 and phase 2 into 1; phase 3 keeps kInstallNotFinished, which is 2.
constexpr int kPhaseDone = 1, kPhaseFailed = 2, kPhaseAborted = 3;

}  // namespace

TFormMain* FormMain() { return mainForm; }

TFormMain::TFormMain() {
    mainForm = this;
    setWindowState(Qt::WindowMaximized);
    setAutoFillBackground(true);
    QPalette navy = palette();
    navy.setColor(QPalette::Window, QColor(0, 0, 128));
    setPalette(navy);
    ImageBack = new QLabel(this);
    ImageBack->setScaledContents(true);
    Panel1 = new QFrame(this);
    Panel1->hide();
    OEMImage = new QLabel(Panel1);
    OEMImage->hide();
    lOEMWWW = new QLabel(Panel1);

    FormWait = new TFormWait(this);
    // The pages in the order the installer has always made them.
    SetPageForm(PAGE_WELCOME, new TInstFormWelcome(this));
    // The pointer is also kept in a member because ReloadLanguages and StartInstall apply a
    // language through this page directly.
    SetPageForm(PAGE_CHOOSELANG, FormChooseLang = new TInstFormChooseLang(this));
    SetPageForm(PAGE_LICENSE, new TInstFormLicense(this));
    SetPageForm(PAGE_README, new TInstFormReadMe(this));
    SetPageForm(PAGE_USERINFO, new TInstFormUserInfo(this));
    SetPageForm(PAGE_EXITOK, new TInstFormExitOk(this));
    SetPageForm(PAGE_EXITFAIL, new TInstFormExitFail(this));
    SetPageForm(PAGE_EXITQUIT, new TInstFormExitQuit(this));
    FormBrowse = new TFormBrowse(this);
    SetPageForm(PAGE_TYPE, new TInstFormType(this));
    SetPageForm(PAGE_INSTOPT, new TInstFormInstOpt(this));
    SetPageForm(PAGE_INSTALLLANGS, new TInstFormInstallLangs(this));
    SetPageForm(PAGE_CUSTINST, new TInstFormCustInst(this));
    SetPageForm(PAGE_PRECOPY, new TInstFormPreCopy(this));
    SetPageForm(PAGE_COPY, new TInstFormCopy(this));
    SetPageForm(PAGE_INSTPRN, new TInstFormInstPrn(this));
    SetPageForm(PAGE_RUNPRN, new TInstFormRunPrn(this));
    // The callback captures this form, so it must be unset before the form goes; the destructor
    // does that first. The dialog lives on the stack for one request and its modal result goes
    // back to the caller.
    SetSystemUpdateForm([this](const TSystemUpdateRequest& request) {
        TFormSystemUpdate form(this);
        form.Setup(request.Message, request.FilePath, request.Restart, request.UpdateProgram, request.WarningOnly);
        return form.Execute();
    });
}

TFormMain::~TFormMain() {
    SetSystemUpdateForm(nullptr);
    // The pages are child widgets, deleted by the QWidget destructor after this body. Clearing
    // their entries here keeps the table from pointing at deleted pages.
    for (int page = 1; page <= PAGE_COUNT; ++page) SetPageForm(page, nullptr);
    mainForm = nullptr;
}

bool TFormMain::GotoPage(int page) {
    // Cleared before the range check, so a refused number such as 0 leaves -1 as the current page,
    // not the old one.
    SetCurrentPage(-1);
    if (page < 1 || page > PAGE_COUNT) return false;
    SetCurrentPage(page);
    // Queued, so the page that is closing can unwind before the next one opens. WMShowPage reads
    // the current page when it runs, not the value passed here.
    QMetaObject::invokeMethod(
        this, [this] { WMShowPage(); }, Qt::QueuedConnection);
    return true;
}

void TFormMain::ReloadLanguages() {
    ReadLanguages();
    FormChooseLang->ApplyLanguage(-1);
}

bool TFormMain::ShowOemLogo() { return ShowVendorLogo(Panel1, OEMImage, lOEMWWW, QPoint(25, 25)); }

void TFormMain::FormShow() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const std::string back = JoinPath(DriveOfPath(GetSourcePath()), "SETUP/BACK.BMP");
    // The picture needs a colour depth above 8 bits and an existing file; otherwise the navy
    // palette set in the constructor is the background.
    if (screen && screen->depth() > 8 && std::filesystem::is_regular_file(back))
        ImageBack->setPixmap(QPixmap(QString::fromStdString(back)));
    ShowOemLogo();
    RegDeleteTree(HKEY_CURRENT_USER, "SOFTWARE\\Brimvale\\Autorun");
    PostStartInstall();
}

void TFormMain::PostStartInstall() {
    QMetaObject::invokeMethod(
        this, [this] { WMStartInstall(); }, Qt::QueuedConnection);
}

bool TFormMain::FormCloseQuery() {
    const int phase = GetSetupPhase();
    if (phase == kPhaseDone || phase == kPhaseFailed || phase == kPhaseAborted) return true;
    if (AskQuestion(TextSetupInterrupted) == MyMessage::mrYes) return true;
    // The modal page has already ended when WMShowPage closes the form, so a refusal to leave must
    // queue the current page again, or no page would be open.
    GotoPage(GetCurrentPage());
    return false;
}

void TFormMain::closeEvent(QCloseEvent* event) {
    // Once the form has closed, later close events are ignored, so Closed is emitted only once.
    if (closed_ || !FormCloseQuery()) {
        event->ignore();
        return;
    }
    closed_ = true;
    event->accept();
    emit Closed();
}

void TFormMain::WMShowPage() {
    const int page = GetCurrentPage();
    const TPageEntry* entry = GetPageForm(page);
    if (!entry || !entry->Page) return;
    TInstForm& form = *entry->Page;
    form.SetPageIndex(page);
    int result = MyMessage::mrOk;
    // A page that does not apply is passed over: SetPageIndex has already set its next page to
    // page + 1 and the result stays mrOk. Page 5 thus leads to page 6 unless PageApplies chose
    // another.
    if (form.PageApplies()) result = form.Execute();
    const int next = form.GetNextPage();
    if (next < 0 || result == MyMessage::mrCancel)
        close();
    else
        GotoPage(next);
}

void TFormMain::WMStartInstall() {
    bool started = false;
    try {
        started = StartInstall();
    } catch (const std::exception&) {
        ShowError(TextInitializationError);
    }
    // On success StartInstall has queued the first page itself. A false return and a caught
    // exception both end on the failure page, which opens only after the wait box below is hidden.
    if (!started) GotoPage(PAGE_EXITFAIL);
    FormWait->hide();
}

bool TFormMain::StartInstall() {
    TInstallEngine& e = Engine();
    e.RestartLogWanted = FindSwitch("l") > 0;
    e.CopyListWanted = FindSwitch("c") > 0;
    e.CannotManageServices = !CanManageServices();
    if (!HasAdminRights()) {
        ShowError(TextNotAdministrator);
        return false;
    }
    if (FindSwitch("p") > 0) {
        std::string line = e.ProgramPath + " ";
        for (const std::string& parameter : e.Parameters) line += parameter + " ";
        platform::UnicodeMessageBox(QString::fromStdString(line), QString(), platform::MB_OK);
    }
    // InstallMain stored this before the start-up was queued; without a readable stub the set-up
    // goes to the failure page.
    if (!e.StubRead) return false;
    const std::string script = ResolveLongPath(JoinPath(e.SetupDir, e.ScriptName));
    if (!std::filesystem::is_regular_file(script)) {
        ShowError(TextVitalFileMissing, {script});
        return false;
    }
    // Reading the script frees the old one, and the flag with it; the language page reads it.
    const bool languageForced = e.LanguageForced;
    if (!ParseInstallScript()) return false;
    e.LanguageForced = languageForced;
    setWindowTitle(QString::fromStdString(GetScriptTitle()));
    if (e.ContinuingAfterRemoval && !e.RememberedDestination.empty()) SetDestinationDir(e.RememberedDestination, false);

    std::string instVer, appVer;
    bool found = LocateInstalledApplication(instVer, appVer);
    e.SameInstallerVersion = instVer == e.InstVer;
    e.SameAppVersion = appVer == e.AppVer;
    e.InstalledAppVer = appVer;
    // The "f" switch makes the start-up act as if nothing were installed, with both versions
    // equal, so the first branch below chooses a typical installation.
    if (FindSwitch("f") > 0) {
        found = false;
        e.SameInstallerVersion = e.SameAppVersion = true;
    }
    if (!RunSystemChecks()) return false;

    // Nothing found gives a typical installation; an installation made by the same installer
    // version gives add/remove. If one is found with installer version 1 and this is version 2,
    // the else branch allows removal only. A differing application version alone does not change
    // the branch.
    if (e.SameInstallerVersion || !found) {
        if (!found && FindSwitch("u") > 0) {
            ShowError(TextApplicationNotFound);
            return false;
        }
        if (found)
            SetSetupMode(SETUPMODE_ADDREMOVE);
        else
            SetInstallType(INSTALLTYPE_TYPICAL);
        // With fewer than two languages the language page is not the first page, so language 0 is
        // applied here and the wizard opens at the welcome page.
        if (e.LanguageCodes.size() < 2) FormChooseLang->ApplyLanguage(0);
        // Started to remove (the uninstall entry): the page that offers the removal comes first.
        if (found && FindSwitch("u") > 0)
            GotoPage(PAGE_TYPE);
        else
            GotoPage(e.LanguageCodes.size() < 2 ? PAGE_WELCOME : PAGE_CHOOSELANG);
    } else {
        e.RemoveAllForced = true;
        SetSetupMode(SETUPMODE_REMOVEALL);
        GotoPage(PAGE_TYPE);
    }
    return true;
}

int InstallMain(const std::string& programPath, const std::vector<std::string>& parameters) {
    QApplication::setApplicationName(QStringLiteral("BV Install"));
    TInstallEngine& e = Engine();
    e.ProgramPath = programPath;
    e.Parameters = parameters;
    InitInstallEngine();
    ResetPageHistory();
    int code = kInstallNotFinished;
    {
        // The block destroys the form, and its pages with it, before DoneInstallEngine runs.
        TFormMain form;
        e.StubRead = OpenStubScript(programPath);
        form.ReloadLanguages();
        form.FormShow();
        QEventLoop loop;
        // Connecting after FormShow loses no signal: the start-up is only queued there and first
        // runs inside loop.exec().
        QObject::connect(&form, &TFormMain::Closed, &loop, &QEventLoop::quit);
        loop.exec();
        if (GetSetupPhase() == kPhaseDone) code = 0;
        if (GetSetupPhase() == kPhaseFailed) code = 1;
    }
    DoneInstallEngine();
    return code;
}
