#pragma once
// The print request that travels with every print: what to print (a count, without
// end, or as many as the label's quantity variable says), where the first sheet
// starts, and how far the print has come. Whoever starts a print owns it; the
// print-out, the print run and the print dialogs read and update it.
#include <cstdint>

struct TPrintRequest {
    // Quantity modes.
    static constexpr int32_t ModeCount = 0, ModeUnlimited = 1, ModeVariable = 2;
    // States of a test run.
    static constexpr int32_t SimulationStepping = 0, SimulationShown = 1, SimulationRestart = 2,
                             SimulationPrint = 3;

    int32_t Mode = ModeCount;
    int32_t Quantity = 1;             // labels to print in mode 0; a session's running target
    int32_t Printed = 0;              // labels printed so far
    int32_t LastSheet = -1;           // the sheet prepared last, from 1; -1: none yet
    int32_t PrintedAtSheetStart = 0;  // Printed when that sheet was prepared
    int32_t StartPosition = 0;        // positions left empty on the first sheet
    int32_t RunStartPosition = 0;     // the start position of the sheet before
    bool PrintToFile = false;
    int32_t SimulationState = SimulationStepping;
    int32_t LifetimeFactor = 1;  // identical labels per value of variables and functions
    // The print dialog left the prompted values to be typed on the label when the run starts.
    bool ValuesOnLabel = false;

    // Sets the initial values of every field.
    static void Init(TPrintRequest& request);
};
