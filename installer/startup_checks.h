#pragma once
// What the start-up asks before the first page: may this user install, which earlier
// installation is on the machine (FIRSTINSTALL, FORCEUNINSTALL), and do the system's
// files and running programs let the set-up go on (VERSIONCHECK, MODULECHECK).
//
// A user installs below the home folder and root below /opt: the rights are those of
// the store's machine part and of the effective user. There are no services here, and
// other programs' windows cannot be listed, so a running program is one whose
// executable's name begins with the title asked about.
#include <functional>
#include <string>
#include <vector>

// The machine part of the store can be written; no key is left behind.
bool HasAdminRights();
// Root only: programs and groups go to the machine for everybody.
bool CanManageServices();
// 2 running, 1 starting, 0 otherwise; there are no services here.
int ServiceState(const std::string& name);

// An earlier installation was found and its INSTALL.LOG read; the installed versions
// start as the script's own.
bool LocateInstalledApplication(std::string& installedInstVer, std::string& installedAppVer);
// The registry part of FIRSTINSTALL and FORCEUNINSTALL on its parameters: the
// destination of the key named first, its installed versions and its INSTALL.LOG path
// (in the engine's FoundDestination and FoundLogPath).
void ExecReg(const std::vector<std::string>& params, const std::vector<std::string>& folderNames,
             std::string& installedInstVer, std::string& installedAppVer);
// The user name and company shown first: the store's registered owner and organization,
// else the account's full name.
void GetDefaultUserInfo(bool force);

// What the system-update form is told, and its answer (a MyMessage result).
struct TSystemUpdateRequest {
    std::string Message;  // a format whose "%s" takes the file path
    std::string FilePath;
    bool Restart = false;
    std::string UpdateProgram;
    bool WarningOnly = false;
};
using TSystemUpdateForm = std::function<int(const TSystemUpdateRequest&)>;
// The form the wizard shows; without one a warning lets the set-up go on and any other
// update stops it.
void SetSystemUpdateForm(TSystemUpdateForm form);

// False when a VERSIONCHECK or MODULECHECK of the root item stops the set-up.
bool RunSystemChecks();
