/*
 * Loads the licence into a read-only memo and labels the wizard's buttons for agreeing and
 * refusing. The memo and the file reading are free functions, so another text page can share them.
 * The path is asked for on each show, and the file is read afresh.
 */
#include "TInstFormLicense.h"

#include "TTranslator.h"
#include "install_engine.h"

#include "platform/text_encoding.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <sstream>

QPlainTextEdit* MakeTextMemo(QWidget* panel) {
    auto* memo = new QPlainTextEdit(panel);
    memo->setObjectName("MemoText");
    memo->setReadOnly(true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setGeometry(12, 8, panel->width() - 24, panel->height() - 16);
    return memo;
}

void ShowTextFile(QPlainTextEdit* memo, const std::string& path) {
    memo->clear();
    // Binary mode hands the bytes to the decoder unchanged; line ends are converted afterwards. A
    // file that cannot be opened leaves the memo empty.
    std::ifstream file(path, std::ios::binary);
    if (!file) return;
    std::ostringstream text;
    text << file.rdbuf();
    // A text written on this system is UTF-8; one that is not is in the ANSI code page.
    QString shown = platform::TextFileToUnicode(text.str());
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    memo->setPlainText(shown);
}

TInstFormLicense::TInstFormLicense(QWidget* parent) : TInstForm(parent) {
    setObjectName("InstFormLicense");
    SetHeader(QStringLiteral("License Agreement"),
              QStringLiteral("Please read the following license agreement carefully."));
    MemoText = MakeTextMemo(Panel1);
    bNext->setText(QStringLiteral("I &Agree"));
    bExit->setText(QStringLiteral("I &don't Agree"));
    bExit->setGeometry(bExit->x(), bExit->y(), 90, bExit->height());
    new TTranslator(this);
}

bool TInstFormLicense::PageApplies() {
    // A licence that is named but not on the disk skips the page instead of showing an empty one.
    return GetSetupMode() == SETUPMODE_FIRST && !Engine().License.empty() &&
           std::filesystem::is_regular_file(GetLicenseFile());
}

void TInstFormLicense::FormShow() {
    TInstForm::FormShow();
    ShowTextFile(MemoText, GetLicenseFile());
}
