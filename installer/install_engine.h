#pragma once
// The installer's run values: one record that every routine of the installer reads and
// writes, set to its defaults at each engine start, and the shared routines that belong
// to no single feature (the restart and copy-list logs, registry strings).
#include "file_stamps.h"
#include "script_values.h"

#include <memory>
#include <string>
#include <vector>

class TScriptIni;
struct TItemNode;

// Installation kinds.
inline constexpr int INSTALLKIND_NORMAL = 0;
inline constexpr int INSTALLKIND_SERVER = 1;
inline constexpr int INSTALLKIND_WORKSTATION = 2;

// Set-up modes.
inline constexpr int SETUPMODE_FIRST = 0;
inline constexpr int SETUPMODE_ADDREMOVE = 1;
inline constexpr int SETUPMODE_REINSTALL = 2;
inline constexpr int SETUPMODE_REMOVEALL = 3;

// Install types.
inline constexpr int INSTALLTYPE_TYPICAL = 0;
inline constexpr int INSTALLTYPE_MINIMUM = 1;
inline constexpr int INSTALLTYPE_FULL = 2;
inline constexpr int INSTALLTYPE_CUSTOM = 3;

// What a file line leaves empty, from [Default settings].
struct TFileDefaults {
    TFileStamp FileStamp;
    int32_t DiskNumber = 0;
    bool Compress = true;
    bool Decompress = true;
    uint32_t Attributes = 0;
    int VersionCheck = VERSIONCHECK_NONE;
    int OverWrite = OVERWRITE_ASK;
    bool Backup = false;
    uint32_t Platforms = PLATFORMS_DEFAULT;
};

// One drive where the installation needs space.
struct TCopyCost {
    std::string Root;    // the drive's mount point
    int64_t FreeKB = 0;
    int64_t NeededKB = 0;
};

struct TInstallEngine {
    TInstallEngine();
    ~TInstallEngine();
    TInstallEngine& operator=(TInstallEngine&&) noexcept;

    // The installer's command line: its program path and its parameters.
    std::string ProgramPath;
    std::vector<std::string> Parameters;

    // Where the stub file, the scripts and the distribution are.
    std::string SetupDir;
    std::string StubFileName = "STUB.INF";
    std::string MainSection = "MAIN";
    bool Workstation = false;
    bool StubRead = false;
    std::string ScriptName;
    std::string Source;
    std::string WindowsDrive = "/";

    // The script's [SETUP] values.
    int InstallKind = INSTALLKIND_NORMAL;
    std::string SetupFolderName = "SETUP";
    std::string RunAtEnd, PrinterProgram;
    int32_t DiskCount = 0;
    std::string InstVer, AppVer, Publisher, DefaultGroup, UninstallIcon;
    std::string InstalledAppVer;
    // An earlier installation found at start-up: its folder and its INSTALL.LOG.
    std::string FoundDestination, FoundLogPath;
    // What the user information page shows first.
    std::string DefaultUserName, DefaultCompany;
    std::string FoundVersion;
    TFileDefaults FileDefaults;

    // The loaded script and its tree.
    std::unique_ptr<TScriptIni> Script;
    std::unique_ptr<TItemNode> Tree;
    std::string MainPrefix;  // the main section's destination, for workstation sources

    // Languages.
    std::vector<std::string> LanguageCodes, LanguageFlags, LanguageNames;
    std::string CurrentLanguage, Title, ReadMe, License;
    bool LanguageDependent = false;
    bool LanguageForced = false;

    std::string MainDestination;
    int InstallType = INSTALLTYPE_TYPICAL;
    int CurrentPage = -1;
    int SetupPhase = 6;
    int SetupMode = SETUPMODE_FIRST;

    bool RestartNeeded = false;
    std::vector<std::string> RestartLines;
    std::vector<std::string> CopyListLines;
    bool RestartLogWanted = false;
    bool CopyListWanted = false;

    // The start-up's findings, some of which survive a restart of the set-up.
    bool RemoveAllForced = false;
    bool FoundByForceUninstall = false;
    bool ContinuingAfterRemoval = false;
    bool MoreOldInstallations = false;
    std::string RememberedDestination;
    // The distribution was found again with this script's APPVER (true until asked).
    bool SourceFound = true;
    bool InstallLogRead = false;  // an earlier installation's INSTALL.LOG was read in this run

    bool CannotManageServices = true;
    bool FirstInstallation = true;
    bool SameInstallerVersion = true;
    bool SameAppVersion = true;
    bool OptionalLocal = false;

    // The system, as the version query and the system folders give it.
    int Platform = PLATFORM_WINNT;
    int VersionWord = 0;
    int ServicePack = 0;
    bool NewShell = false;
    std::string SystemDir, WindowsDir, ProgramFilesDir, CommonFilesDir, MachineWindowsDir;

    // The drives charged while the summary is prepared; none while no list exists.
    std::unique_ptr<std::vector<TCopyCost>> CopyCosts;
};

TInstallEngine& Engine();

// Defaults, the Windows version and the system folders; again after a forced removal.
void InitInstallEngine();
void DoneInstallEngine();
// The tree and the script; with `withLanguages` the language lists and the script name too.
void FreeInstallTree(bool withLanguages);

// The index (from 1) of the first parameter that begins with `prefix`, or -1.
int FindParam(const std::string& prefix);
// The first parameter that begins with "-" or "/" and the name in lower case, then in
// upper case; -1 when none does.
int FindSwitch(const std::string& name);

// Accessors of the run values.
TItemNode* GetInstallTree();
TScriptIni* GetScriptIni();
const std::string& GetScriptTitle();
const std::string& GetLanguageSection();
std::string GetReadMeFile();
std::string GetLicenseFile();
const std::string& GetWindowsDrive();
const std::string& GetSourcePath();
const std::string& GetSetupDir();
const std::string& GetStubFileName();
const std::string& GetScriptFileName();
int GetInstallType();
int GetSetupMode();
void SetSetupMode(int mode);
int GetSetupPhase();
void SetSetupPhase(int phase);
int GetCurrentPage();
void SetCurrentPage(int page);
bool IsRestartNeeded();

void SetRestartNeeded(bool needed, const std::string& reason);
// Kept for RESTART.LOG when switch l is on.
void LogRestartLine(const std::string& text);
// Appends a block to RESTART.LOG (switch l) or COPYLIST.LOG (switch c); true at once
// when the switch is off.
bool WriteRestartLog(const std::string& path);
bool WriteCopyListLog(const std::string& path);

// The string value of a key written as "ROOT\path"; false, with an empty text, when the
// key or value is missing, not a string, or empty.
bool ReadRegistryString(const std::string& key, const std::string& valueName, std::string& text);
