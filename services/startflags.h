#pragma once
// Start-up flags that the program entry sets once from the command line and the rest
// of the designer reads (those that are not members of the settings object).
#include <string>
#include <vector>

// Started by automation: the settings are not saved at exit and the variable view
// mode is neither read nor written.
extern bool AutomationRun;
// Option "novord": the barcode engine is initialised without asking printer drivers
// what they print themselves, and no printer counts as one of the suite's own drivers.
extern bool NoVord;
// Nobody is at the screen (platform/display.h: AnybodyAtScreen, from the platform Qt
// started): the windows live where nobody sees them, Qt's offscreen platform when no
// display is named. Set by main() once the application is made.
extern bool NoDisplay;
// The program file, the first element of the argument vector made absolute; its
// folder holds VORDRUN.LOG, the help files and vcheck.exe.
extern std::string ProgramPath;
// Every element of the argument vector, the program path first.
extern std::vector<std::string> Arguments;
