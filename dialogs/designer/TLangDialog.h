#pragma once
// The language dialog: the languages of the settings' language table, the current
// one chosen. OK makes the chosen one current and saves it; the designer loads its
// language module at the next start.
#include "controls/widgets/THelpDialog.h"

#include "platform/TComboBoxData.h"

class TComboBox;

class TLangDialog : public THelpDialog {
    Q_OBJECT

public:
    static constexpr int TemplateId = 26;
    static constexpr int LanguageListId = 101;
    // Text (language id + this) names a language in the language module.
    static constexpr int LanguageNameText = 7899;

    explicit TLangDialog(TWindow* parent, TResId resId = TemplateId, const TModule* module = nullptr);

    void SetupWindow() override;
    // Saves "Current Module" and "Current ID" of the chosen language.
    bool CanClose() override;

    const TComboBoxData& GetLanguages() const { return languages_; }

private:
    TComboBoxData languages_;
};
