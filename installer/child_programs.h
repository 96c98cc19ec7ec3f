#pragma once
// Programs and modules the installer runs for a product: automation servers registered
// by their own entries, and programs started from a command text without a shell.
#include <string>

class QProcess;

// Loads the module by its full path (its neighbours are found through its RUNPATH, the
// current folder stays) and calls its register or unregister entry. A module that does
// not load, lacks the entry or reports failure gives false and `error` says why.
bool RegisterComServer(const std::string& modulePath, bool doRegister, std::string& error);

// Waits for the started process while the user interface goes on; true when it ended.
bool WaitForProcess(QProcess& process);

// Splits the command text into words as a Windows command line splits them and runs the
// first word with the rest as its arguments, in `folder`, waiting for it. As root with no
// XDG_DATA_HOME set, the program gets /usr/local/share, so that what it registers is the
// machine's. True when it started and ended with exit code 0; else `error` says why.
bool RunCommandText(const std::string& commandText, const std::string& folder, std::string& error);
