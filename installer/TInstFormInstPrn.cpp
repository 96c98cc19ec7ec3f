/*
 * Shows fixed instructions for the EPS printer driver and decides whether the page has a place in
 * this run. PageApplies asks ReadMePath for the file below the source folder and accepts the page
 * in a first installation that is not a server set-up, provided the file exists. Next then leads
 * to PAGE_RUNPRN.
 */
#include "TInstFormInstPrn.h"

#include "TTranslator.h"
#include "install_engine.h"
#include "install_paths.h"
#include "wizard_pages.h"

#include <QLabel>
#include <QPushButton>

#include <filesystem>

TInstFormInstPrn::TInstFormInstPrn(QWidget* parent) : TInstForm(parent) {
    setObjectName("InstFormInstPrn");
    SetHeader(QStringLiteral("Printer Setup"), QStringLiteral("Wizard will now install Adobe EPS printer driver"));
    QLabel* title = AddText("Label1", QStringLiteral("EPS Printer driver installation"), 12, 20);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    AddText("Label2",
            QStringLiteral("#DlgName in combination with Linotronic EPS printer driver can be used to generate "
                           "Encapsulated Postscript files. These files are typically used by desktop publishing "
                           "designers to include barcodes in their designs."),
            44, 64);
    AddText("Label3",
            QStringLiteral("Linotronic EPS Printer driver can be found in original Windows distribution. Please open "
                           "Printers folder and start ") +
                QStringLiteral("\"Add Printer\"") + QStringLiteral(" Wizard."),
            120, 48);
    bPrev->setText(QStringLiteral("&Install"));
    bPrev->hide();
    new TTranslator(this);
}

std::string TInstFormInstPrn::ReadMePath() {
    // The empty path makes PageApplies answer false before it looks at the disk, so a workstation
    // set-up skips the page.
    if (Engine().InstallKind == INSTALLKIND_WORKSTATION) return {};
    return JoinPath(JoinPath(GetSourcePath(), "EPS"), "readme.txt");
}

bool TInstFormInstPrn::PageApplies() {
    const std::string readMe = ReadMePath();
    return Engine().InstallKind != INSTALLKIND_SERVER && !readMe.empty() && std::filesystem::is_regular_file(readMe) &&
           GetSetupMode() == SETUPMODE_FIRST;
}

void TInstFormInstPrn::FormShow() {
    TInstForm::FormShow();
    // Hidden again after the base handler, so that nothing done there to the navigation buttons
    // brings it back.
    bPrev->hide();
}

void TInstFormInstPrn::bNextClick() {
    TInstForm::bNextClick();
    // Set after the base handler, so this page number is the one that counts.
    SetNextPage(PAGE_RUNPRN);
}
