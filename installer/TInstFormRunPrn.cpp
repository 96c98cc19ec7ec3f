/*
 * Offers to run the printer driver installer near the end of a first installation. InstallerPath
 * turns the script's entry into a full path, and FormShow, bNextClick and RunInstaller all work
 * from that one result. Next starts the program and waits for it, while the back button,
 * relabelled Finish, leaves without it. Both ways lead to PAGE_EXITOK.
 */
#include "TInstFormRunPrn.h"

#include "MyMessage.h"
#include "TFormMain.h"
#include "TTranslator.h"
#include "child_programs.h"
#include "install_engine.h"
#include "install_paths.h"
#include "install_texts.h"
#include "script_values.h"
#include "wizard_pages.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>

#include <filesystem>

TInstFormRunPrn::TInstFormRunPrn(QWidget* parent) : TInstForm(parent) {
    setObjectName("InstFormRunPrn");
    SetHeader(QStringLiteral("Printer Setup"),
              QStringLiteral("You can install Windows driver for your thermal transfer printer at this time."));
    AddText("Label1",
            QStringLiteral("If you want to print to a thermal transfer printer, #DlgName requires a Windows printer "
                           "driver for your printer. #DlgName works best with the thermal transfer printer drivers "
                           "developed by our company."),
            8, 64);
    AddText("Label2",
            QStringLiteral("CD installation already contains the set of printer drivers. If your installation "
                           "includes a printer driver disk, install the driver from it using Windows ") +
                QStringLiteral("\"Add printer\"") + QStringLiteral(" wizard."),
            76, 48);
    AddText("Label3", QStringLiteral("Please check internet address #WEB for new printer drivers and updates."), 128,
            32);
    LabelRun = AddText("LabelRun",
                       QStringLiteral("Click Finish to skip driver installation or Next to install the driver."), 168,
                       32);
    bPrev->setText(QStringLiteral("&Finish"));
    new TTranslator(this);
}

std::string TInstFormRunPrn::InstallerPath() {
    const TInstallEngine& e = Engine();
    // Separators are converted first, so the test for an absolute path and the join both see the
    // native form.
    std::string program = NativeSeparators(e.PrinterProgram);
    if (e.InstallKind == INSTALLKIND_WORKSTATION || !IsAbsolutePath(program)) return JoinPath(GetSourcePath(), program);
    return program;
}

// Workstation set-ups get the page too; the server kind, later set-up modes and scripts that name
// no program do not.
bool TInstFormRunPrn::PageApplies() {
    return Engine().InstallKind != INSTALLKIND_SERVER && !Engine().PrinterProgram.empty() &&
           GetSetupMode() == SETUPMODE_FIRST;
}

void TInstFormRunPrn::FormShow() {
    TInstForm::FormShow();
    // Without the installer file there is nothing to skip, so the prompt disappears and Finish is
    // disabled, which leaves Next as the way on.
    const bool present = std::filesystem::is_regular_file(InstallerPath());
    LabelRun->setVisible(present);
    bPrev->setEnabled(present);
}

void TInstFormRunPrn::bNextClick() {
    TInstForm::bNextClick();
    SetNextPage(PAGE_EXITOK);
    const std::string path = InstallerPath();
    // The file is tested again here because Next stays enabled when it is missing; the wizard then
    // simply moves on to PAGE_EXITOK.
    if (std::filesystem::is_regular_file(path)) RunInstaller(path);
}

void TInstFormRunPrn::bPrevClick() {
    SetNextPage(PAGE_EXITOK);
    CloseOk();
}

void TInstFormRunPrn::RunInstaller(const std::string& path) {
    hide();
    std::string folder = std::filesystem::path(path).parent_path().string();
    QProcess process;
    process.setProgram(QString::fromStdString(path));
    // The list form keeps a folder with spaces in one argument: D:\my drivers\setup.exe gets
    // DIR=D:\my drivers.
    process.setArguments({QStringLiteral("DIR=") + QString::fromStdString(folder)});
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    // The process object is local and its destructor kills a program that is still running, so the
    // wait must end before this method returns.
    if (!process.waitForStarted())
        ShowError(TextCannotStartProgram, {path});
    else
        WaitForProcess(process);
    if (TFormMain* main = FormMain()) {
        main->raise();
        main->activateWindow();
    }
}
