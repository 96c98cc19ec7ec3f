/*
 * Lets the user edit the name and company held by the engine. FormShow fills the boxes from
 * DefaultUserName and DefaultCompany, and bNextClick writes them back and picks the following page
 * from the set-up mode. The engine's fields thus change only when Next is pressed.
 */
#include "TInstFormUserInfo.h"

#include "TInstFormWelcome.h"
#include "TTranslator.h"
#include "install_engine.h"
#include "wizard_pages.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// Applies to both boxes. The hint text in the constructor spells out 52 as well, so change the two
// together.
constexpr int kMaxLength = 52;

}  // namespace

TInstFormUserInfo::TInstFormUserInfo(QWidget* parent) : TInstForm(parent) {
    setObjectName("InstFormUserInfo");
    SetHeader(QStringLiteral("User Information"), QStringLiteral("Enter your personal information."));
    const int width = Panel1->width() - 48;
    auto* text = new QLabel(QStringLiteral("Type your full name in the box below.  You may also specify the name of "
                                           "your company if this product will be used for business purposes.  The "
                                           "name(s) you type will be used by the Setup program for installation of "
                                           "the product."),
                            Panel1);
    text->setGeometry(24, 12, width, 64);
    text->setWordWrap(true);
    auto* nameLabel = new QLabel(QStringLiteral("&Name:"), Panel1);
    nameLabel->setGeometry(24, 88, 80, 16);
    EditName = new QLineEdit(Panel1);
    EditName->setObjectName("EditName");
    EditName->setGeometry(24, 106, 320, 21);
    EditName->setMaxLength(kMaxLength);
    // The buddy link makes the label's & shortcut, Alt+N, move the focus to this box.
    nameLabel->setBuddy(EditName);
    auto* companyLabel = new QLabel(QStringLiteral("&Company:"), Panel1);
    companyLabel->setGeometry(24, 136, 80, 16);
    EditCompany = new QLineEdit(Panel1);
    EditCompany->setObjectName("EditCompany");
    EditCompany->setGeometry(24, 154, 320, 21);
    EditCompany->setMaxLength(kMaxLength);
    companyLabel->setBuddy(EditCompany);
    auto* limit = new QLabel(
        QStringLiteral("You may use as many as 52 uppercase and lowercase characters or spaces for each string."),
        Panel1);
    limit->setGeometry(24, 196, width, 36);
    limit->setWordWrap(true);
    new TTranslator(this);
}

// Adding or removing features and removing everything skip this page.
bool TInstFormUserInfo::PageApplies() {
    const int mode = GetSetupMode();
    return mode == SETUPMODE_FIRST || mode == SETUPMODE_REINSTALL;
}

void TInstFormUserInfo::FormShow() {
    TInstForm::FormShow();
    const TInstallEngine& e = Engine();
    EditName->setFocus();
    // QLineEdit cuts text to its maximum length, so a stored name of 60 characters appears as its
    // first 52, and Next stores those 52.
    EditName->setText(QString::fromStdString(e.DefaultUserName));
    EditCompany->setText(QString::fromStdString(e.DefaultCompany));
    // A workstation set-up shows the company but does not let the user edit it; Next still writes
    // the displayed text back.
    EditCompany->setEnabled(e.InstallKind != INSTALLKIND_WORKSTATION);
}

void TInstFormUserInfo::bNextClick() {
    TInstForm::bNextClick();
    TInstallEngine& e = Engine();
    e.DefaultUserName = EditName->text().toStdString();
    e.DefaultCompany = EditCompany->text().toStdString();
    // A first installation goes on to its options. For a reinstallation NextPageOfChange decides
    // between the type page and the update path.
    SetNextPage(e.SetupMode == SETUPMODE_FIRST ? PAGE_INSTOPT : NextPageOfChange());
}
