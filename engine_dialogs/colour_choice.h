#pragma once
// The colour chooser of the 2D-Pharmacode's colour fields.
#include "platform/TColor.h"
#include "platform/TWindow.h"

struct BarDialogXfer;

// Runs the colour chooser from `colour`, offering the record's four field colours and
// twelve blacks as custom colours; the process's own custom colours are put back
// afterwards. The chosen colour on OK, else `colour`.
TColor ChooseColour(TWindow* dialog, const BarDialogXfer& record, TColor colour);
