/*
 * Builds the two algorithm dialogs on the stack and runs them modally inside RunGuarded, so each
 * lives only for its call. Both take their templates from the module ResourceModule picks.
 */
#include "TAlgoDialogs.h"

#include "TAlgoDialog.h"
#include "TAlgosDialog.h"
#include "dialog_guard.h"

#include "controls/goodies.h"

const TModule* TAlgoDialogs::ResourceModule(const TModule* given) const {
    if (given) return given;
    const TGoodiesState& state = GoodiesState();
    // The order matters: an explicit module wins, then the one paired with the caller, and the
    // library default serves only when neither exists.
    if (const TModule* paired = state.ResourceModuleOf(caller_)) return paired;
    return state.defaultModule;
}

int TAlgoDialogs::ExecuteAlgoDialog(TWindow* parent, TAlgoXfer& xfer, tagAlgoStr* firstRecord, TModule* module) {
    return RunGuarded([&] {
        TAlgoDialog dialog(parent, firstRecord, IDD_ALGO, ResourceModule(module));
        dialog.SetTransferBuffer(xfer);
        return dialog.Execute();
    });
}

int TAlgoDialogs::ExecuteAlgosDialog(TWindow* parent, TAlgo& set, int* selected, const std::string& defFilePath,
                                     TModule* module) {
    return RunGuarded([&] {
        TAlgosDialog dialog(parent, &set, selected, IDD_ALGOS, ResourceModule(module));
        dialog.SetDefFilePath(defFilePath);
        return dialog.Execute();
    });
}
