/*
 * Keeps one flag, "1" or "0", for each language code and carries the flags into the log and the
 * item tree. PageApplies does this work even when the page is skipped: it marks languages by
 * install kind and mode, chooses the next page and applies the flags. When the page is shown,
 * FormShow turns the flags into selected rows, and bNextClick writes the rows back and applies
 * them again. Codes, names and flags are matched by index, so the three lists must keep the same
 * order.
 */
#include "TInstFormInstallLangs.h"

#include "MyMessage.h"
#include "TTranslator.h"
#include "install_engine.h"
#include "install_log.h"
#include "install_texts.h"
#include "install_tree.h"
#include "wizard_pages.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

bool HasSeveralLanguages() {
    const TInstallEngine& e = Engine();
    return e.LanguageCodes.size() > 1 && e.LanguageDependent;
}

void ApplyLanguageFlags(bool recompute) {
    const TInstallEngine& e = Engine();
    // A code without a flag counts as not marked and is taken out of the log. The log is brought
    // up to date before the tree is selected.
    for (size_t i = 0; i < e.LanguageCodes.size(); ++i) {
        if (i < e.LanguageFlags.size() && e.LanguageFlags[i] == "1")
            LogLanguage(e.LanguageCodes[i]);
        else
            RemoveLanguage(e.LanguageCodes[i]);
    }
    SelectByLanguages();
    if (recompute) RecalcSizesWaiting();
}

namespace {

// Also gives the flags their length: with three codes, "0" yields three flags of "0", whatever was
// there before.
void markAll(const char* flag) {
    TInstallEngine& e = Engine();
    e.LanguageFlags.assign(e.LanguageCodes.size(), flag);
}

// Adds a mark and leaves the other flags alone. A current language missing from the codes falls
// back to the first one: with codes EN and DE and the language FR, index 0 is marked. The size
// test covers an empty list.
void markCurrentLanguage() {
    TInstallEngine& e = Engine();
    const auto current = std::find(e.LanguageCodes.begin(), e.LanguageCodes.end(), e.CurrentLanguage);
    const size_t index = current == e.LanguageCodes.end() ? 0 : static_cast<size_t>(current - e.LanguageCodes.begin());
    if (index < e.LanguageFlags.size()) e.LanguageFlags[index] = "1";
}

}  // namespace

TInstFormInstallLangs::TInstFormInstallLangs(QWidget* parent) : TInstForm(parent) {
    setObjectName("InstFormInstallLangs");
    SetHeader(QStringLiteral("Select Languages"), QStringLiteral("Which languages do you want to install?"));
    ListBoxLangs = new QListWidget(Panel1);
    ListBoxLangs->setObjectName("ListBoxLangs");
    ListBoxLangs->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBoxLangs->setGeometry(16, 8, 300, 160);
    AddText("Label1",
            QStringLiteral("The application supports languages listed above. Only selected languages will be "
                           "installed."),
            176, 32);
    AddText("Label2", QStringLiteral("For multiple language selection please click and hold Ctrl key, then select "
                                     "languages."),
            212, 32);
    new TTranslator(this);
}

// Answering has side effects on the flags, the log, the tree and the next page, so it is more than
// a query and must run even for a page that will not be shown.
bool TInstFormInstallLangs::PageApplies() {
    TInstallEngine& e = Engine();
    const bool several = HasSeveralLanguages();
    bool applies = several;
    const int type = GetInstallType();
    const int mode = GetSetupMode();
    int next = type == INSTALLTYPE_CUSTOM ? PAGE_CUSTINST : (mode == SETUPMODE_ADDREMOVE ? PAGE_CUSTINST : PAGE_PRECOPY);
    if (e.InstallKind == INSTALLKIND_SERVER) {
        markAll("1");
        next = PAGE_PRECOPY;
        applies = false;
    } else if (mode == SETUPMODE_FIRST) {
        if (several && type != INSTALLTYPE_FULL) {
            markAll("0");
            if (e.LanguageCodes.empty()) {
                SetNextPage(PAGE_EXITFAIL);
                decidedNext_ = PAGE_EXITFAIL;
                ShowError(TextLanguageMixup);
                return false;
            }
            // The user starts from the current language alone and may add others; a minimum
            // installation takes just that one without asking.
            markCurrentLanguage();
            if (type == INSTALLTYPE_MINIMUM) applies = false;
        } else {
            // A full installation, or a script without a choice of languages, starts with every
            // language marked. With several languages the page is still shown.
            markAll("1");
        }
    } else if (mode == SETUPMODE_REMOVEALL) {
        markAll("0");
        applies = false;
    } else {
        if (mode == SETUPMODE_REINSTALL) applies = false;
        // If the flags cannot be brought into line, the first language is marked so that the
        // selection is not left empty.
        if (!SyncLanguageFlags()) {
            if (!e.LanguageFlags.empty()) e.LanguageFlags.front() = "1";
            ShowError(TextLanguagesUnknown);
        }
        if (!several) markCurrentLanguage();
    }
    SetNextPage(next);
    decidedNext_ = next;
    // The sizes are computed here just when the page is skipped; otherwise bNextClick does it
    // after the user's choice, which saves a full scan.
    ApplyLanguageFlags(!applies);
    return applies;
}

void TInstFormInstallLangs::UpdateButtons() {
    TInstForm::UpdateButtons();
    ListBoxLangs->setFocus();
}

void TInstFormInstallLangs::FormShow() {
    TInstForm::FormShow();
    const TInstallEngine& e = Engine();
    ListBoxLangs->clear();
    for (size_t i = 0; i < e.LanguageNames.size(); ++i) {
        ListBoxLangs->addItem(QString::fromStdString(e.LanguageNames[i]));
        ListBoxLangs->item(static_cast<int>(i))->setSelected(i < e.LanguageFlags.size() && e.LanguageFlags[i] == "1");
    }
    if (GetSetupMode() == SETUPMODE_ADDREMOVE) bPrev->setEnabled(true);
}

void TInstFormInstallLangs::bNextClick() {
    TInstForm::bNextClick();
    SetNextPage(decidedNext_);
    TInstallEngine& e = Engine();
    bool any = false;
    // The rows are written to the flags first, but an empty selection is refused before it reaches
    // the log or the tree.
    for (int row = 0; row < ListBoxLangs->count() && static_cast<size_t>(row) < e.LanguageFlags.size(); ++row) {
        const bool selected = ListBoxLangs->item(row)->isSelected();
        e.LanguageFlags[static_cast<size_t>(row)] = selected ? "1" : "0";
        any = any || selected;
    }
    if (!any) {
        ShowError(TextSelectOneLanguage);
        SetModalResult(0);
        return;
    }
    ApplyLanguageFlags(true);
}

void TInstFormInstallLangs::bPrevClick() {
    TInstForm::bPrevClick();
    if (GetSetupMode() == SETUPMODE_ADDREMOVE) SetNextPage(PAGE_TYPE);
}
