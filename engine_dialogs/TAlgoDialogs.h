#pragma once
// The algorithm manager and editor as the check-digit set asks for them. A set made
// without a resource module (the designer's) gets the templates of the module the
// library set-up recorded for the calling program, whatever window the dialogs open
// over. A dialog that cannot be made shows the library's message and counts as not
// made: no exception leaves here.
#include "checkdigit/TAlgoDialogProvider.h"

class TAlgoDialogs : public TAlgoDialogProvider {
public:
    // `caller`: the module whose resource module InitGoodiesLibrary recorded.
    explicit TAlgoDialogs(const TModule* caller) : caller_(caller) {}

    int ExecuteAlgoDialog(TWindow* parent, TAlgoXfer& xfer, tagAlgoStr* firstRecord, TModule* module) override;
    int ExecuteAlgosDialog(TWindow* parent, TAlgo& set, int* selected, const std::string& defFilePath,
                           TModule* module) override;

    static constexpr int IDD_ALGOS = 42, IDD_ALGO = 43;

private:
    const TModule* ResourceModule(const TModule* given) const;

    const TModule* caller_;
};
