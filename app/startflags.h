#pragma once
// Start-up flags that the program entry sets once from the command line and the rest
// of the designer reads (those that are not members of the settings object).

// Started by automation: the settings are not saved at exit and the variable view
// mode is neither read nor written.
extern bool AutomationRun;
