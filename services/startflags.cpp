/*
 * Defines the start-up flags, off and empty until set.
 */
#include "startflags.h"

bool AutomationRun = false;
bool NoVord = false;
bool NoDisplay = false;
std::string ProgramPath;
std::vector<std::string> Arguments;
