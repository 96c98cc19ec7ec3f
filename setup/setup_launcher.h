#pragma once
// The setup launcher: copies the installer and its files from the distribution into a
// private temporary folder, runs the installer from there with "/s" and the launcher's
// own arguments, waits for it, removes the folder, and says when the computer should be
// restarted.
#include <cstdint>
#include <string>
#include <vector>

// Exit codes.
inline constexpr int SETUP_DONE = 0;                // the installer ended its set-up done
inline constexpr int SETUP_NO_MODULE_NAME = 1;      // the launcher's own path is unknown
inline constexpr int SETUP_NO_DRIVE = 2;            // no root takes the temporary folder
inline constexpr int SETUP_CANNOT_RUN = 3;          // the installer does not start
inline constexpr int SETUP_PREPARATION_FAILED = 4;  // the files could not be copied
inline constexpr int SETUP_BLOCKED = 5;             // a running program holds a copied file
inline constexpr int SETUP_NOT_DONE = 6;            // the installer ended without finishing
inline constexpr int SETUP_NO_DISPLAY = 7;          // no display to show the installer on

// The installer's program in the temporary folder.
inline constexpr const char* kSetupInstaller = "Install";

// The language of the message text: 1 from the user's language, 2 from a "LANG=<row>"
// in the command line (rows 0 to 18); 0 when neither gives one and `code` is kept.
int PickSetupLanguage(std::string& code, const std::vector<std::string>& arguments);
// The text of the message window: [STARTUP] MSG<picked code>, else MSG<LANG>, else "Install".
std::string SetupMessageText(const std::string& stubFile, const std::vector<std::string>& arguments);

// Makes <root>/<name> (then with its last character 0 to 9 while the name is taken) with
// mode 0700, by one mkdir that fails on anything existing; false when the root's drive
// lacks the room or no name is free.
bool CreateTempFolder(const std::string& root, const std::string& name, std::string& folder, int64_t bytesNeeded);
// $TMPDIR, /tmp, /var/tmp and the home folder, in that order.
std::vector<std::string> DefaultSetupRoots();

// LZ-expands the source (else the alternative) to the target; `blocking` is set when the
// target cannot then be held exclusively (a running program holds it).
bool ExpandOneFile(const std::string& source, const std::string& alternative, const std::string& target,
                   bool& blocking);
// Every [FILES] entry of the stub file (plain names only), then the vendor files; writes
// [STUB] SOURCE into the copied stub file. False when an entry fails or there is none.
bool ExpandSetupFiles(const std::string& tempFolder, const std::string& sourceFolder, const std::string& stubFile,
                      bool& blocking);
// Starts the installer and waits for it while the message window stays painted; the
// launcher's exit code.
int RunInstaller(const std::string& tempFolder, const std::vector<std::string>& arguments);
// Deletes the folder's files and the folder; whether the installer asked for a restart.
bool CleanupTempFolder(const std::string& folder);
// Says that the computer should be restarted; nothing restarts it.
void RestartWindows(bool restart);

// The whole run of the launcher at `programPath` with its arguments, trying the roots in
// order; its exit code.
int RunSetup(const std::string& programPath, const std::vector<std::string>& arguments,
             const std::vector<std::string>& roots);
