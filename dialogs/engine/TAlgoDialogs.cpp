/*
 * Runs the two algorithm dialogs modally and returns their results. Both entry points choose a
 * resource module, build the dialog inside a guard, give it its data and execute it. A TXOwl
 * failure on that path becomes a message box and a result of -1.
 */
#include "TAlgoDialogs.h"

#include "TAlgoDialog.h"
#include "TAlgosDialog.h"

#include "controls/goodies.h"
#include "controls/library_module.h"

#include "platform/TXOwl.h"
#include "platform/codepage.h"
#include "platform/message_service.h"

#include <QCoreApplication>

#include <functional>

namespace {

constexpr int kNotMade = -1;

// Runs one dialog; a failure to make it is told and gives kNotMade.
int runGuarded(const std::function<int()>& run) {
    // Building and executing both happen inside this block, so a TXOwl thrown by either is caught;
    // other exception types pass through to the caller.
    try {
        return run();
    } catch (const TXOwl& failure) {
        platform::MessageBox(LibraryErrorText(failure), platform::UnicodeToAnsi(QCoreApplication::applicationName()),
                             platform::MB_OK | platform::MB_ICONHAND);
        return kNotMade;
    }
}

}  // namespace

// The given module wins, then the one paired with caller_, then the default.
const TModule* TAlgoDialogs::ResourceModule(const TModule* given) const {
    if (given) return given;
    const TGoodiesState& state = GoodiesState();
    if (const TModule* paired = state.ResourceModuleOf(caller_)) return paired;
    return state.defaultModule;
}

int TAlgoDialogs::ExecuteAlgoDialog(TWindow* parent, TAlgoXfer& xfer, tagAlgoStr* firstRecord, TModule* module) {
    return runGuarded([&] {
        TAlgoDialog dialog(parent, firstRecord, IDD_ALGO, ResourceModule(module));
        dialog.SetTransferBuffer(xfer);
        return dialog.Execute();
    });
}

int TAlgoDialogs::ExecuteAlgosDialog(TWindow* parent, TAlgo& set, int* selected, const std::string& defFilePath,
                                     TModule* module) {
    return runGuarded([&] {
        TAlgosDialog dialog(parent, &set, selected, IDD_ALGOS, ResourceModule(module));
        dialog.SetDefFilePath(defFilePath);
        return dialog.Execute();
    });
}
