#pragma once
// The installation scripts: the stub file (STUB.INF or WSTAT.INF) that says where the
// distribution and the main script are, and the main script (INSTALL.INF by default)
// with its product keys, languages, default file settings and the tree of items, file
// lists, files and actions, read into the engine (install_engine.h, install_tree.h).
#include <string>
#include <string_view>
#include <vector>

// Action codes of the keywords.
inline constexpr int ACTION_ICON = 0;
inline constexpr int ACTION_ADDDESKTOPICON = 1;
inline constexpr int ACTION_REGWRITE = 2;
inline constexpr int ACTION_INIWRITE = 3;
inline constexpr int ACTION_REGINSTALLTEST = 4;
inline constexpr int ACTION_INIINSTALLTEST = 5;
inline constexpr int ACTION_SUBDIR = 6;
inline constexpr int ACTION_REGWRITEZEV = 7;
inline constexpr int ACTION_REGWRITEVORD = 8;
inline constexpr int ACTION_REGWRITEDRIVERS = 12;
inline constexpr int ACTION_REGWRITEBDE = 13;
inline constexpr int ACTION_FIRSTINSTALL = 15;
inline constexpr int ACTION_VERSIONCHECK = 16;
inline constexpr int ACTION_MODULECHECK = 17;
inline constexpr int ACTION_BDECONFIG = 19;
inline constexpr int ACTION_BDECONFIGFILEPATH = 20;
inline constexpr int ACTION_VORDSAMPLEALIAS = 21;
inline constexpr int ACTION_REGLOG = 22;
inline constexpr int ACTION_REGDELETELOG = 23;
inline constexpr int ACTION_REGEXECINSTALL = 24;
inline constexpr int ACTION_REGEXECDELETE = 25;
inline constexpr int ACTION_REGISTEROCX = 26;
inline constexpr int ACTION_REGUNINSTALL = 27;
inline constexpr int ACTION_REGPATHWRITE = 28;
inline constexpr int ACTION_FORCEUNINSTALL = 29;
inline constexpr int ACTION_REGWRITEIFFILE = 30;
inline constexpr int ACTION_DELETEICON = 31;
inline constexpr int ACTION_REGWRITEBAR = 32;
inline constexpr int ACTION_LOGFILEITEM = 33;
inline constexpr int ACTION_ADDDSN = 34;
inline constexpr int ACTION_CONDITIONALINSTALL = 36;
inline constexpr int ACTION_INSTALLFONT = 37;

// One action of an item or a file list: its code and its parameter text as written.
struct TInstallAction {
    int Code;
    std::string Params;
};

// The code of a normalised keyword, or -1 when the table lacks it.
int ActionCode(std::string_view keyword);
// Appends the action of a line "KEYWORD parameters"; a line without a blank, or with an
// unknown keyword, is dropped.
void ParseActionKeyword(const std::string& line, std::vector<TInstallAction>& actions);

// The folder a path macro element stands for, or the element itself.
std::string ExpandPathMacro(const std::string& element);
// A script path made native: split at "\" (and "/"), macro elements replaced, a
// leading drive letter mapped through the path layer, joined with "/" and normalised.
std::string ExpandScriptPath(const std::string& path);
// A path placed on the drive of the Windows folder.
std::string PlaceOnWindowsDrive(const std::string& path);

// Chooses and reads the stub file in the installer's folder; false, after "Unable to open
// vital file", when it is missing.
bool OpenStubScript(const std::string& programPath);
// The language lists and the preferred language of the main script: every code of
// [Languages] in file order, each marked for installation.
void LoadScriptLanguages();
// Makes a language current and reads its texts again (title, read-me and licence files,
// language names, item names and descriptions).
void SetCurrentLanguage(const std::string& code);
// Reads the main script: product keys, language texts, file defaults and the install
// tree. False when a script that a file list includes is missing or includes itself, or
// an item is named twice.
bool ParseInstallScript();
