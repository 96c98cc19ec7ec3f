#pragma once
// The system the installer runs on, its system folders, and the drives charged while
// the summary is prepared.
#include "install_engine.h"

#include <string>
#include <vector>

// This system answers as Windows NT 5.0 with service pack 3: the new shell, every
// file of the NT platform, none that is only for Windows 95.
void DetectWindowsVersion();
// The Windows folder is the settings folder (the home of WIN.INI), the system folder
// its "system" folder; program files and common files come from the store's
// ProgramFilesDir and CommonFilesDir, else ~/.local/opt (root: /opt) and its "common".
void ReadSystemFolders();

void ResetCopyCosts();
// Charges `kb` to the drive of `root`, adding its entry (with the drive's free space)
// when it is new. Nothing happens while no list exists.
void AddCopyCost(bool isShare, const std::string& root, int64_t kb);
const std::vector<TCopyCost>* GetCopyCosts();
void FreeCopyCosts();
