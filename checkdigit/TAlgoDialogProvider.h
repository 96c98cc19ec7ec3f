#pragma once
// The algorithm dialogs live with the designer's other dialogs; the set reaches them
// through this interface, which the designer registers with TAlgo::SetDialogProvider.
#include "platform/TWindow.h"

#include <cstdint>
#include <string>

class TAlgo;
class TModule;
struct tagAlgoStr;

// What TAlgo::EditStr hands the editor and takes back, in the order of its controls.
#pragma pack(push, 1)
struct TAlgoXfer {
    char Name[32];
    char Description[255];
    int32_t Modulus;
    char Weights[255];  // decimal numbers joined by ","; "a.b" stands for a range
    uint16_t Products;  // button states: 1 checked
    uint16_t Digits;
    uint16_t Complements;
    uint16_t OneDigit;
};
#pragma pack(pop)
static_assert(sizeof(TAlgoXfer) == 554);

class TAlgoDialogProvider {
public:
    virtual ~TAlgoDialogProvider() = default;

    // Runs the algorithm editor (template 43 of `module`) on `xfer`; `firstRecord`
    // (may be null) is the set whose names a new name must not repeat. Returns the
    // dialog's end code: 1 for OK; -1 when the dialog cannot be made.
    virtual int ExecuteAlgoDialog(TWindow* parent, TAlgoXfer& xfer, tagAlgoStr* firstRecord, TModule* module) = 0;

    // Runs the manager (template 42 of `module`) on `set`; `selected` holds the id to
    // select on entry and receives the selected position (-1 for none) on OK.
    // `defFilePath` is the set's algo.def. Returns the end code as above.
    virtual int ExecuteAlgosDialog(TWindow* parent, TAlgo& set, int* selected, const std::string& defFilePath,
                                   TModule* module) = 0;
};
