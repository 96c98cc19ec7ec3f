/*
 * Builds the closing page of a failed run, with helpers that work on any TInstForm. The
 * constructor lays out both an installation and an uninstall title, and FormShow reveals the one
 * that fits the setup mode and records the failed phase.
 */
#include "TInstFormExitFail.h"

#include "TTranslator.h"
#include "install_engine.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kPhaseFailed = 2;

}  // namespace

// Both titles are placed at the same spot, so a page built with this has to call ShowTitleOfMode
// before it is seen; otherwise the two texts overlap. The labels are returned through the
// reference parameters.
void BuildFinalPage(TInstForm& page, QLabel*& labelInst, QLabel*& labelDeInst, const QString& inst,
                    const QString& deInst) {
    page.UseSidePicture();
    page.bExit->setText(QStringLiteral("&Finish"));
    labelInst = page.AddText("LabelInst", inst, 16, 48);
    labelDeInst = page.AddText("LabelDeInst", deInst, 16, 48);
    QFont title = labelInst->font();
    title.setBold(true);
    title.setPixelSize(16);
    labelInst->setFont(title);
    labelDeInst->setFont(title);
}

void AddRunAgainTexts(TInstForm& page) {
    page.AddText(
        "LabelLater",
        QStringLiteral("You should run the setup program in its entirety at a later time to install #DlgName."), 80,
        48);
    page.AddText("LabelSupport",
                 QStringLiteral("In case of a persisting error contact product support for assistance."), 136, 48);
}

void ShowTitleOfMode(QLabel* labelInst, QLabel* labelDeInst) {
    // Read at the time of showing, because the mode can still change during the run, after the
    // page was constructed.
    const bool removal = GetSetupMode() == SETUPMODE_REMOVEALL;
    labelInst->setVisible(!removal);
    labelDeInst->setVisible(removal);
}

TInstFormExitFail::TInstFormExitFail(QWidget* parent) : TInstForm(parent) {
    setObjectName("InstFormExitFail");
    BuildFinalPage(*this, LabelInst, LabelDeInst, QStringLiteral("Setup failed"), QStringLiteral("Uninstall failed"));
    AddRunAgainTexts(*this);
    new TTranslator(this);
}

void TInstFormExitFail::FormShow() {
    TInstForm::FormShow();
    ShowTitleOfMode(LabelInst, LabelDeInst);
    SetSetupPhase(kPhaseFailed);
}
