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
// Started with no display (platform/display.h: no DISPLAY or WAYLAND_DISPLAY, and no Qt
// platform that shows anything): the windows live on Qt's offscreen platform, where
// nobody sees them. Set by main().
extern bool NoDisplay;
// The program file, the first element of the argument vector made absolute; its
// folder holds VORDRUN.LOG, the help files and vcheck.exe.
extern std::string ProgramPath;
// Every element of the argument vector, the program path first.
extern std::vector<std::string> Arguments;
