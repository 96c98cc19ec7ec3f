/*
 * Builds the welcome page and decides where an existing installation goes from here.
 * NextPageOfChange is a free function because the user information page asks the same question.
 */
#include "TInstFormWelcome.h"

#include "TTranslator.h"
#include "install_engine.h"
#include "wizard_pages.h"
#include "wizard_pictures.h"

#include <QFrame>
#include <QLabel>

int NextPageOfChange() {
    const TInstallEngine& e = Engine();
    // RunUpdatePath is called only when the versions differ and the source was found. A different
    // version without a source still goes to PAGE_TYPE, where removal remains possible.
    if (e.SameAppVersion || !e.SourceFound) return PAGE_TYPE;
    return RunUpdatePath();
}

TInstFormWelcome::TInstFormWelcome(QWidget* parent) : TInstForm(parent) {
    setObjectName("InstFormWelcome");
    UseSidePicture();
    Label1 = AddText("Label1",
                     QStringLiteral("Welcome to the #DlgName installation. This program will install #DlgName on your "
                                    "computer."),
                     16, 48);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2 = AddText("Label2",
                     QStringLiteral("It is strongly recommended that you exit all Windows programs before running the "
                                    "setup program."),
                     76, 40);
    Label3 =
        AddText("Label3",
                QStringLiteral("Click Exit to quit the setup program, and then close any programs you have running. "
                               "Click Next to continue the installation."),
                124, 52);
    LabelLegal =
        AddText("LabelLegal",
                QStringLiteral("WARNING: This program is protected by copyright law and international treaties. "
                               "Unauthorized reproduction or distribution of this program, or any portion of "
                               "it, may result in severe civil and criminal penalties."),
                196, 80);
    // The logo panel belongs to the page itself rather than to Panel1. It starts hidden and empty;
    // FormShow passes it to ShowVendorLogo at each showing.
    Panel4 = new QFrame(this);
    Panel4->setObjectName("Panel4");
    OEMImage = new QLabel(Panel4);
    lOEMWWW = new QLabel(Panel4);
    Panel4->hide();
    new TTranslator(this);
}

void TInstFormWelcome::FormShow() {
    TInstForm::FormShow();
    ShowVendorLogo(Panel4, OEMImage, lOEMWWW, QPoint(4, 185));
}

void TInstFormWelcome::bNextClick() {
    TInstForm::bNextClick();
    // In a first installation the next page is left as it stands; the other modes replace it.
    if (GetSetupMode() != SETUPMODE_FIRST) SetNextPage(NextPageOfChange());
}
