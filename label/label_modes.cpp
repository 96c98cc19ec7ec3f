#include "label_modes.h"

namespace {

bool checkingOff[2] = {false, false};
TBSModule* barcodeModule = nullptr;

}  // namespace

void SetFormatCheckingOff(TCheckingSwitch which, bool off) { checkingOff[int(which)] = off; }

bool IsFormatCheckingOff() { return checkingOff[0] || checkingOff[1]; }

void SetBarcodeModule(TBSModule* module) { barcodeModule = module; }

TBSModule* GetBarcodeModule() { return barcodeModule; }

int NewObjectVariableKind = -1;
