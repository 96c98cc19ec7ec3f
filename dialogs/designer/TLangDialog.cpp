/*
 * Lets the user pick the program's language from the desktop's language table. Set-up fills a
 * bound list record with one entry per table slot, and an accepted close reads the record back,
 * turns the selected index into a module name and saves the desktop.
 */
#include "dialogs/designer/TLangDialog.h"

#include "services/TDeskTop.h"
#include "services/messages.h"
#include "services/textcompare.h"

#include "platform/TComboBox.h"

#include <utility>

TLangDialog::TLangDialog(TWindow* parent, TResId resId, const TModule* module)
    : THelpDialog(parent, std::move(resId), module) {
    Bind(new TComboBox(this, LanguageListId), &languages_);
}

void TLangDialog::SetupWindow() {
    const TDeskTop& desk = DeskTop();
    languages_.Clear();
    for (int i = 0; i < desk.NumberOfLanguages; ++i) {
        const size_t slot = size_t(i);
        std::string name;
        // A result below 1 means no text was loaded, so the name stored in the table stands in.
        if (LoadResString(GetLanguageModule(), desk.LanguageIds[slot] + LanguageNameText, name) < 1)
            name = desk.LanguageNames[slot];
        languages_.AddString(name, CompareText(desk.ModuleNames[slot].c_str(), desk.CurrentModule.c_str()) == 0);
    }
    THelpDialog::SetupWindow();
}

bool TLangDialog::CanClose() {
    if (!THelpDialog::CanClose()) return false;
    TransferData(tdGetData);
    // The list holds the table's languages in its order.
    const int chosen = languages_.GetSelIndex();
    // Without a valid selection the current module stays as it was, though the desktop is still
    // saved.
    if (chosen >= 0 && chosen < DeskTop().NumberOfLanguages) DeskTop().CurrentModule = DeskTop().ModuleNames[size_t(chosen)];
    DeskTop().Save(true);
    return true;
}
