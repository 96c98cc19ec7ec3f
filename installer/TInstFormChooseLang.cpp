/*
 * Lets the user choose one of the script's languages and applies it to the running setup.
 * PageApplies decides whether the page is needed and may itself apply a forced language without
 * showing it. Otherwise FormShow fills the list from the engine's names, and Next or a double
 * click hands the selected row to ApplyLanguage. List rows, LanguageNames and LanguageCodes are
 * matched by index alone, so they have to stay in the same order.
 */
#include "TInstFormChooseLang.h"

#include "MyMessage.h"
#include "TDictionary.h"
#include "TFormMain.h"
#include "TScriptIni.h"
#include "TTranslator.h"
#include "install_engine.h"
#include "install_paths.h"
#include "install_script.h"
#include "setup_languages.h"
#include "wizard_pages.h"
#include "wizard_pictures.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>

#include <algorithm>

namespace {

// The position of the current language in the script's list, or -1.
int currentLanguageIndex() {
    const TInstallEngine& e = Engine();
    const auto found = std::find(e.LanguageCodes.begin(), e.LanguageCodes.end(), e.CurrentLanguage);
    return found == e.LanguageCodes.end() ? -1 : static_cast<int>(found - e.LanguageCodes.begin());
}

}  // namespace

TInstFormChooseLang::TInstFormChooseLang(QWidget* parent) : TInstForm(parent) {
    setObjectName("InstFormChooseLang");
    UseSidePicture();
    Label1 = new QLabel(QStringLiteral("Choose installation language or press <Next> to accept highlighted language."),
                        Panel1);
    Label1->setObjectName("Label1");
    Label1->setGeometry(8, 24, Panel1->width() - 16, 44);
    Label1->setWordWrap(true);
    ListBoxLangs = new QListWidget(Panel1);
    ListBoxLangs->setObjectName("ListBoxLangs");
    ListBoxLangs->setGeometry(8, 72, Panel1->width() - 16, 150);
    Label2 = new QLabel(QStringLiteral("Selected language will be used during this setup procedure."), Panel1);
    Label2->setObjectName("Label2");
    Label2->setGeometry(8, 232, Panel1->width() - 16, 36);
    Label2->setWordWrap(true);
    Panel4 = new QFrame(this);
    Panel4->setObjectName("Panel4");
    OEMImage = new QLabel(Panel4);
    lOEMWWW = new QLabel(Panel4);
    Panel4->hide();
    connect(ListBoxLangs, &QListWidget::itemDoubleClicked, this,
            [this] { Handle([this] { ListBoxLangsDblClick(); }); });
    new TTranslator(this);
}

bool TInstFormChooseLang::PageApplies() {
    const TInstallEngine& e = Engine();
    if (e.SetupMode != SETUPMODE_FIRST) return false;
    if (!e.LanguageForced) return true;
    const int index = currentLanguageIndex();
    // Asking the question has an effect: a forced language is applied right here, and the page is
    // skipped only if that worked. A forced code that is not in the script's list gives -1, so the
    // page is shown after all.
    return !(index >= 0 && ApplyLanguage(index));
}

void TInstFormChooseLang::UpdateButtons() {
    TInstForm::UpdateButtons();
    ListBoxLangs->setFocus();
}

bool TInstFormChooseLang::ApplyLanguage(int index) {
    TInstallEngine& e = Engine();
    const TScriptIni script(JoinPath(GetSetupDir(), GetScriptFileName()));
    if (index < 0) index = currentLanguageIndex();
    // Checked before the cast to size_t, which would turn a negative index into a huge one. An
    // index of -1 at this point means that the current language is not in the list either.
    if (index < 0 || index >= static_cast<int>(e.LanguageCodes.size())) return false;
    const std::string code = e.LanguageCodes[static_cast<size_t>(index)];
    SetCurrentLanguage(code);
    // The script maps the code to a row counted from 1, so row 3 reads SetupLanguages[2]. A row
    // outside the table leaves the dictionary as it is, and the rest of the switch still takes
    // place.
    const int64_t row = script.ReadInteger("Languages", code, 1);
    if (row >= 1 && row <= static_cast<int64_t>(SetupLanguages.size()))
        Dictionary().SetLanguage(SetupLanguages[static_cast<size_t>(row - 1)].DictionaryLanguage);
    const QString title = QString::fromStdString(GetScriptTitle());
    if (TFormMain* main = FormMain()) main->setWindowTitle(title);
    QApplication::setApplicationDisplayName(title);
    return true;
}

void TInstFormChooseLang::FormShow() {
    TInstForm::FormShow();
    ShowVendorLogo(Panel4, OEMImage, lOEMWWW, QPoint(4, 185));
    ListBoxLangs->clear();
    for (const std::string& name : Engine().LanguageNames) ListBoxLangs->addItem(QString::fromStdString(name));
    // With -1 no row is highlighted. Next then passes -1 on, ApplyLanguage looks for the current
    // language again, and the page stays open if there is still none.
    ListBoxLangs->setCurrentRow(currentLanguageIndex());
}

void TInstFormChooseLang::bNextClick() {
    TInstForm::bNextClick();
    if (ApplyLanguage(ListBoxLangs->currentRow())) {
        ResetPageHistory();
        return;
    }
    // The page stays open.
    SetModalResult(0);
}

void TInstFormChooseLang::ListBoxLangsDblClick() {
    if (ApplyLanguage(ListBoxLangs->currentRow())) CloseOk();
}
