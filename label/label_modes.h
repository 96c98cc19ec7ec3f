#pragma once
// Program-wide switches of the label model that the application shell sets: the two
// flags that switch format checking off around the shell's own operations, and the
// application's one barcode-engine table.
class TBSModule;

// Format checking is off while either flag is raised.
enum class TCheckingSwitch { Shell = 0, Download = 1 };
void SetFormatCheckingOff(TCheckingSwitch which, bool off);
bool IsFormatCheckingOff();

// The engine table every barcode call of the label model goes through; null until the
// shell registers it (barcode objects then take the record's own defaults and draw nothing).
void SetBarcodeModule(TBSModule* module);
TBSModule* GetBarcodeModule();

// The kind of variable source the wizard of the next new text or barcode opens on
// (-1 unset); the view's tools set it.
extern int NewObjectVariableKind;
