#pragma once
// Program-wide modes that the variables read.

// The "Variable View Mode" value of the data preview; every other value is off.
inline constexpr int DataPreviewViewMode = 1;
// The data-preview mode: the "Variable View Mode" setting is on, and objects and
// variables show sample values.
bool IsDataPreviewMode();
// The label-storing mode: on while the shell stores a label in a stand-alone printer.
bool IsLabelStoringMode();
void SetLabelStoringMode(bool on);
