#pragma once
// The registry phase's actions: what each keyword of an item does to the registry
// store, the designer's settings, the database engine and the menus, each thing it
// makes recorded in the install log for the removal.
#include <string>
#include <vector>

class TActionKey;
struct TInstallAction;
struct TInstallNode;
struct TItemNode;

// Runs one action of an item node; always false, so that a walk goes on. A failing
// action clears the actions-ok flag.
bool ExecuteAction(TInstallNode* node, const TInstallAction& action);
void SetActionsOk(bool ok);
bool GetActionsOk();

// Selects the install-log block of the item's top-level item.
void SelectTopLevelApplication(TItemNode* item);
// Opens (creating, recording) the key at params[keyIndex]; `valueName` is the parameter
// at `valueIndex` when that index is within the list.
bool OpenActionKey(TActionKey& key, const std::vector<std::string>& params, int valueIndex, int keyIndex,
                   std::string& valueName);
// The LANGUAGE sub-key of a program key, built afresh from the language list: with
// modules, a language counts only when its module's texts lie in the item folder
// (resources/lang/<module>.txt). True when the program key still opens.
bool WriteLanguageModuleKeys(const TActionKey& programKey, const std::string& itemFolder, bool withModules,
                             const std::string& languageList);
// The database engine keeps no persistent configuration here: a node to change is never
// found, and nothing changes.
bool SetBdeConfigValue(const std::string& configPath, const std::string& nodeName, const std::string& value);
// The engine's alias of that name goes, and so does the ODBC data source of that name
// (the engine's lasting aliases); always true.
bool DeleteBdeAlias(const std::string& aliasName);

// The program the removal starts: the installer in the installation's set-up folder.
inline constexpr const char* kInstallerProgram = "Install";
// Its switch in the uninstall entry: it opens on the page that offers the removal.
inline constexpr const char* kUninstallSwitch = "-u";
