#include "label_modes.h"

#include "TLabelOperations.h"

namespace {

bool checkingOff[2] = {false, false};
TBSModule* barcodeModule = nullptr;
TLabelOperations* labelOperations = nullptr;

}  // namespace

void SetFormatCheckingOff(TCheckingSwitch which, bool off) { checkingOff[int(which)] = off; }

bool IsFormatCheckingOff() { return checkingOff[0] || checkingOff[1]; }

void SetBarcodeModule(TBSModule* module) { barcodeModule = module; }

TBSModule* GetBarcodeModule() { return barcodeModule; }

void SetLabelOperations(TLabelOperations* operations) { labelOperations = operations; }

TLabelOperations* GetLabelOperations() { return labelOperations; }

int NewObjectVariableKind = -1;
