/*
 * Shows the page for an unfinished set-up or removal, sharing its layout, body texts and choice of
 * title with the failure page and adding its own two titles and its own set-up phase.
 */
#include "TInstFormExitQuit.h"

#include "TInstFormExitFail.h"
#include "TTranslator.h"
#include "install_engine.h"

namespace {

constexpr int kPhaseAborted = 3;

}  // namespace

TInstFormExitQuit::TInstFormExitQuit(QWidget* parent) : TInstForm(parent) {
    setObjectName("InstFormExitQuit");
    BuildFinalPage(*this, LabelInst, LabelDeInst, QStringLiteral("#DlgName has not been properly installed."),
                   QStringLiteral("#DlgName has not been properly uninstalled."));
    AddRunAgainTexts(*this);
    new TTranslator(this);
}

void TInstFormExitQuit::FormShow() {
    TInstForm::FormShow();
    ShowTitleOfMode(LabelInst, LabelDeInst);
    SetSetupPhase(kPhaseAborted);
}
