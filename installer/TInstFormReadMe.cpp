/*
 * Shows the read-me text in a memo, provided the page applies, and loads the file each time the
 * page appears.
 */
#include "TInstFormReadMe.h"

#include "TInstFormLicense.h"
#include "TTranslator.h"
#include "install_engine.h"

#include <QPlainTextEdit>

#include <filesystem>

TInstFormReadMe::TInstFormReadMe(QWidget* parent) : TInstForm(parent) {
    setObjectName("InstFormReadMe");
    SetHeader(QStringLiteral("Basic Information"),
              QStringLiteral("Please take a look at the readme file for the latest information."));
    MemoText = MakeTextMemo(Panel1);
    new TTranslator(this);
}

// An unnamed or missing read-me file skips the page, so FormShow has a regular file to open.
bool TInstFormReadMe::PageApplies() {
    return GetSetupMode() == SETUPMODE_FIRST && !Engine().ReadMe.empty() &&
           std::filesystem::is_regular_file(GetReadMeFile());
}

void TInstFormReadMe::FormShow() {
    TInstForm::FormShow();
    ShowTextFile(MemoText, GetReadMeFile());
}
