#pragma once
// The database bar: the name of the label's database look-up (a list that only shows
// it), the wizard that sets it up (506) and its deletion (503). The text and barcode
// property dialogs open the same wizard through EditDatabase.
#include "TVordControlBar.h"

class TFlatButtonGadget;
class TODComboGadget;
class TOperator;

class TDBControlBar : public TVordControlBar {
public:
    static constexpr int WindowId = 11105;
    static constexpr int CmDeleteFunctionId = 503, FunctionListId = 505, CmRunDatabaseWizardId = 506;
    // The message shown when the look-up's variables are still in use.
    static constexpr int FunctionInUseMessage = 1285;

    TDBControlBar(int id, const char* title, TControlBarFrame* frame, QWidget* parent, bool isDefault,
                  const QFont& font);

    int GetDockPosition() const override;
    int GetDockNeighbour() const override;
    void Reset() override;
    // A paste, an undo or a deletion may bring or take the look-up the list shows.
    void UpdateFromLabel(TLabel& label) override;

    void FillFunctionList();
    void CmRunDatabaseWizard();
    // Runs the wizard for the active label with `parent` as the wizard's parent.
    void EditDatabase(QWidget* parent);
    void CmDeleteFunction();
    void CeDatabase(TCommandEnabler& enabler);
    void CeDeleteFunction(TCommandEnabler& enabler);

    TODComboGadget& GetFunctionList() const { return *FunctionList; }
    TOperator* GetCurrentFunction() const { return CurrentFunction; }

    bool DispatchCommand(int id) override;
    bool DispatchEnabler(TCommandEnabler& enabler) override;

protected:
    void Refill() override;
    void CloseDropDowns() override;

private:
    // Runs the wizard when database access is there; `parent` as in EditDatabase.
    void RunWizard(QWidget* parent);
    // The label's first database look-up, or null.
    static TOperator* FirstLookup(TLabel& label);

    TODComboGadget* FunctionList;
    TOperator* CurrentFunction = nullptr;
};
