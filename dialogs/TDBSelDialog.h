#pragma once
// The host of a run of the database wizard on a label: finds or makes the label's
// lookup, fills the wizard's record from it and, on Finish, writes the result back
// into the lookup, its variables and, when asked, text objects for its fields. Its
// window is never shown.
#include "controls/widgets/THelpDialog.h"

#include <memory>
#include <vector>

class TDBWizData;
class TLabel;
class TObject;
class TSeekOperator;
class TVar;

class TDBSelDialog : public THelpDialog {
    Q_OBJECT

public:
    static constexpr int TemplateId = 45;
    static constexpr int NoVariableMessage = 32761, NoTextObjectText = 1001;
    static constexpr int TextsLeft = 500, TextsTop = 500;

    TDBSelDialog(TWindow* parent, TLabel* label, TResId resId = TemplateId, const TModule* module = nullptr);

    bool RunDatabaseWizard();
    // A run from a property dialog: the wizard on that window, no text objects.
    bool RunDatabaseWizardIn(QWidget* parent);

private:
    void Prepare(TSeekOperator& lookup, TDBWizData& data, bool existing);
    // Writes the wizard's result into the lookup and the label; false, with the label
    // as it was, when a variable cannot be made.
    bool Apply(TSeekOperator& lookup, std::unique_ptr<TSeekOperator> made, TDBWizData& data, bool existing);
    void PlaceTexts(TSeekOperator& lookup);

    TLabel* label_;
    bool FromPropertyDialog = false;
    QWidget* WizardParent = nullptr;
};
