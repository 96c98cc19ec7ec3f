/*
 * Carries out the script actions of an item: registry values, engine aliases, ODBC sources, icons
 * and log entries. ExecuteAction filters by item, runHandler finds the handler through handlerFor
 * and splits the parameters, and the handler receives them as the list p, whose length is checked
 * before it is indexed. A failed handler lowers one shared flag, which stays down until
 * SetActionsOk raises it. The icon and alias handlers select the top-level item's log application
 * before they log.
 */
#include "install_actions.h"

#include "TActionKey.h"
#include "TRegistrySave.h"
#include "TScriptIni.h"
#include "install_engine.h"
#include "install_log.h"
#include "install_paths.h"
#include "install_script.h"
#include "install_tree.h"
#include "program_groups.h"
#include "registry_values.h"

#include "platform/db_engine.h"
#include "platform/odbc_installer.h"
#include "platform/trace.h"

#include <QLibrary>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool& actionsOk() {
    static bool ok = true;
    return ok;
}

// The engine's driver of folders of tables.
constexpr const char* kStandardDriver = "STANDARD";
constexpr const char* kOldSampleDriver = "TEXT";

// Adds or removes one ODBC data source: the installer takes "DSN=name" and the setting, each
// ended by a zero, and a closing zero. An installer loaded before stays loaded.
bool configDataSource(uint16_t request, const std::string& driver, const std::string& dsn, const std::string& setting) {
    const bool loaded = IsOdbcInstallerLoaded();
    if (!loaded && !LoadOdbcInstaller()) return false;
    // The name Samples with the setting DBQ=/data gives DSN=Samples, zero, DBQ=/data, zero, zero.
    // Just the pointer is passed on, so the doubled zero marks the end.
    std::string attributes = "DSN=" + dsn;
    attributes += '\0';
    if (!setting.empty()) {
        attributes += setting;
        attributes += '\0';
    }
    attributes += '\0';
    const bool ok = ConfigOdbcDataSource(nullptr, request, driver, attributes.c_str());
    if (!loaded) FreeOdbcInstaller();
    return ok;
}

// The five locale libraries of the engine's BLAPI key.
constexpr const char* kLocaleLibraries[] = {"USA.BLL", "EUROPE.BLL", "OTHER.BLL", "CHARSET.BLL", "CEEUROPE.BLL"};

// The conversion entry of the settings converter: folder, table file, target path.
using ConvertProc = int32_t (*)(const char*, const char*, const char*);

std::string itemFolder(TItemNode* item) { return GetItemDestPath(item); }

std::string topLevelFolder(TItemNode* item) {
    TItemNode* top = TopLevelItem(item);
    return GetItemDestPath(top ? top : item);
}

// The folder of the item named, else of the file list named; empty when neither exists.
bool namedFolder(const std::string& name, std::string& folder) {
    // An item hides a file list of the same name.
    if (TItemNode* item = FindItem(name, nullptr, true)) {
        folder = GetItemDestPath(item);
        return true;
    }
    if (TFileListNode* list = FindFileList(name, nullptr, true)) {
        folder = GetItemDestPath(list);
        return true;
    }
    return false;
}




// p[0] names the key. The writes are chained, so the first that fails keeps the later ones from
// being tried.
bool firstInstall(TItemNode* item, const std::vector<std::string>& p) {
    TInstallEngine& e = Engine();
    std::string valueName;
    TActionKey key;
    if (!OpenActionKey(key, p, -1, 0, valueName)) return false;
    return key.Write("DESTINATION", itemFolder(item)) && key.Write("INSTVER", e.InstVer) &&
           key.Write("APPVER", e.AppVer) && key.Write("LANGUAGE", e.CurrentLanguage);
}

// Parameters: key, display name. Once the key is open the action counts as done, whatever the
// single writes return.
bool regUninstall(TItemNode* item, const std::vector<std::string>& p) {
    TInstallEngine& e = Engine();
    std::string valueName;
    TActionKey key;
    if (p.size() < 2 || !OpenActionKey(key, p, -1, 0, valueName)) return false;
    const std::string folder = itemFolder(item);
    const std::string installer = JoinPath(JoinPath(folder, e.SetupFolderName), kInstallerProgram);
    key.Write("DisplayName", p[1]);
    // Quoted so that a folder with spaces stays one word of the command line.
    key.Write("UninstallString", "\"" + installer + "\" /u");
    // A part that is missing reads as 0.
    std::vector<std::string> parts = SplitList(e.AppVer, '.');
    auto part = [&](size_t i) { return static_cast<uint32_t>(i < parts.size() ? StrToIntDef(Trim(parts[i]), 0) : 0); };
    key.WriteNumber("VersionMajor", part(0));
    key.WriteNumber("VersionMinor", part(1));
    key.Write("Publisher", e.Publisher);
    key.Write("InstallLocation", folder);
    return true;
}

bool regWrite(const std::vector<std::string>& p) {
    std::string valueName;
    TActionKey key;
    if (p.size() < 3) return false;
    return OpenActionKey(key, p, 1, 0, valueName) && key.Write(valueName, p[2]);
}

// The folder is the top-level item's, while firstInstall records the item's own.
bool writeDestination(TActionKey& key, TItemNode* item) {
    return key.Write("DESTINATION", topLevelFolder(item)) && key.Write("APPVER", Engine().AppVer);
}

bool regWriteBar(TItemNode* item, const std::vector<std::string>& p) {
    std::string valueName;
    TActionKey key;
    if (p.size() < 2 || !OpenActionKey(key, p, -1, 0, valueName)) return false;
    // p[1] is the language list. With false no MODULE values are written, and a language counts
    // without a module file.
    if (!WriteLanguageModuleKeys(key, itemFolder(item), false, p[1])) return false;
    return writeDestination(key, item);
}

bool regWriteDrivers(TItemNode* item, const std::vector<std::string>& p) {
    std::string valueName;
    TActionKey key;
    return OpenActionKey(key, p, -1, 0, valueName) && writeDestination(key, item);
}

// The vendor's logo and files beside the designer, and its values in OTHER.
void writeVendorFiles(const TActionKey& key, TItemNode* item, const std::string& folder) {
    const std::string& setup = GetSetupDir();
    const std::string vendor = JoinPath(setup, "VENDOR.INF");
    TActionKey other;
    std::error_code ec;
    // Without VENDOR.INF, OEM is set to 0 just where an OTHER key already exists.
    if (!fs::is_regular_file(vendor, ec)) {
        if (InstallKeyExists(key.Root(), key.Path() + "\\OTHER") && other.OpenSubKey(key, "OTHER"))
            other.WriteNumber("OEM", 0);
        return;
    }
    TLogRecord* group = LogFileGroup(item->Section, folder);
    auto copy = [&](const std::string& name, const std::string& subFolder) {
        // The logo's name is read from VENDOR.INF. Names with a slash are refused, so a copy lands
        // directly in the target folder.
        if (!StaysInFolder(name) || name.find('/') != std::string::npos) return;
        std::string target = subFolder.empty() ? folder : JoinPath(folder, subFolder);
        std::error_code copyError;
        fs::create_directories(target, copyError);
        // Logging comes after the copy, so a file that could not be placed is not recorded. A
        // failed folder creation shows up here as a failed copy.
        if (!fs::copy_file(JoinPath(setup, name), JoinPath(target, name), fs::copy_options::overwrite_existing,
                           copyError))
            return;
        LogFile(group, subFolder.empty() ? name : JoinPath(subFolder, name), -1, 0, {}, {}, {});
    };
    TScriptIni info(vendor);
    std::string logo = info.ReadString("INFO", "OEMLOGO", "");
    if (!logo.empty() && fs::is_regular_file(JoinPath(setup, logo), ec)) copy(logo, "SYSTEM");
    copy("VENDOR.INF", "");
    if (fs::is_regular_file(JoinPath(setup, "VORDOEM.DLL"), ec)) copy("VORDOEM.DLL", "");
    if (!other.OpenSubKey(key, "OTHER")) return;
    other.WriteNumber("OEM", 1);
    // The entries of INFO go over under their own names, save OEMTITLE, which is stored as
    // OEMTEXT.
    for (const std::string& name : info.ReadSection("INFO"))
        other.Write(SameText(name, "OEMTITLE") ? "OEMTEXT" : name, info.ReadString("INFO", name, ""));
}

// The designer's settings tables made text tables, when the set-up folder brings the converter.
bool convertSettings(const std::string& folder) {
    QLibrary converter(QString::fromStdString(JoinPath(GetSetupDir(), "BDECVT.DLL")));
    // The converter is optional: without the library or its function the action succeeds. With it,
    // a negative result from either table fails the action.
    if (!converter.load()) return true;
    auto convert = reinterpret_cast<ConvertProc>(converter.resolve("ConvertBDE2TXT"));
    if (!convert) return true;
    const std::string system = JoinPath(folder, "SYSTEM");
    return convert(system.c_str(), "USERLIST.DB", JoinPath(system, "USERLIST.TDB").c_str()) >= 0 &&
           convert(system.c_str(), "SETTINGS.DB", JoinPath(system, "SETTINGS.TDB").c_str()) >= 0;
}

// Parameters: key, language list. A failed registry step ends the action before the vendor files
// are touched; those report nothing back, so the conversion at the end decides the result.
bool regWriteVord(TItemNode* item, const std::vector<std::string>& p) {
    std::string valueName;
    TActionKey key;
    if (p.size() < 2 || !OpenActionKey(key, p, -1, 0, valueName)) return false;
    const std::string folder = itemFolder(item);
    if (!WriteLanguageModuleKeys(key, folder, true, p[1]) || !writeDestination(key, item)) return false;
    TActionKey desktop;
    if (!desktop.OpenSubKey(key, "DESKTOP")) return false;
    const std::string labels = "%MyDocumentsDir%\\My Labels\\";
    const std::string system = JoinPath(folder, "SYSTEM");
    bool written = desktop.Write("DATABASE DIRECTORY", labels + "Database") &&
                   desktop.Write("GRAPHICS DIRECTORY", labels + "Graphics") &&
                   desktop.Write("STOCK DIRECTORY", labels + "Stocks") &&
                   desktop.Write("LABELS DIRECTORY", labels + "Labels") &&
                   desktop.Write("FORMS DIRECTORY", labels + "Forms") &&
                   desktop.Write("FINAL DIRECTORY", labels + "FINAL") &&
                   desktop.Write("GLOBALS DIRECTORY", system) && desktop.Write("SYSTEM DIRECTORY", system);
    if (!written) return false;
    if (Engine().InstallKind != INSTALLKIND_SERVER) writeVendorFiles(key, item, folder);
    return convertSettings(folder);
}

// The count is kept as text; a missing one, or one that is no number, is 0.
int32_t useCountOf(HKEY key) {
    std::string text;
    return ReadStringValue(key, "UseCount", text) ? static_cast<int32_t>(StrToIntDef(Trim(text), 0)) : 0;
}

// Parameters: engine key, BLAPI key. The old state is read first, since the key may be deleted and
// rebuilt. Then the values are written, the saved copy is restored unless the switch bdenew is
// given, and the values are written again over it.
bool regWriteBde(TItemNode* item, const std::vector<std::string>& p) {
    TInstallEngine& e = Engine();
    if (p.size() < 2) return false;
    const std::string folder = itemFolder(item);
    HKEY root = 0;
    std::string path;
    if (!ParseRegistryRoot(p[0], root, path)) return false;
    // Asked before OpenActionKey, after which the key could exist by this action's own doing.
    const bool existed = InstallKeyExists(root, path);
    TRegistrySave saved;
    saved.SaveKey(p[0]);

    std::string valueName;
    TActionKey key;
    if (!OpenActionKey(key, p, -1, 0, valueName)) return false;
    int32_t useCount = useCountOf(key.Handle());
    // Taken before a rebuild, which would remove UseCount and make an existing engine look new.
    const bool writeSaveConfig = !ValueExists(key.Handle(), "UseCount");
    std::string configFile = JoinPath(folder, "IDAPI.CFG"), existing;
    std::error_code ec;
    bool writeConfig = !(ReadStringValue(key.Handle(), "CONFIGFILE01", existing) && fs::is_regular_file(existing, ec));

    // At least 1, as it divides below. The division drops the lower digits: with divisor 100,
    // found 510 and item 520 both give 5 and the key stays; found 499 gives 4 and the key is
    // rebuilt.
    const int32_t divisor = std::max<int32_t>(1, item->VersionDivisor);
    if (VersionToNumber(e.FoundVersion, 3) / divisor < item->Version / divisor) {
        key.Close();
        DeleteInstallKey(root, path);
        writeConfig = true;
    }
    // The key was there before this installation even when it was rebuilt just now.
    if (!key.Open(p[0], existed)) return false;
    // A reinstallation does not count again, nor does a run that continues after a removal, unless
    // FoundByForceUninstall is set. A count of 2 becomes 3 on a counted run and stays 2 otherwise.
    const bool counts = e.SetupMode != SETUPMODE_REINSTALL && !(e.ContinuingAfterRemoval && !e.FoundByForceUninstall);
    if (counts) ++useCount;

    // The write stands left of the && ok, so a failed one does not keep the later ones from being
    // tried. useCount is settled before, so calling this twice does not count twice.
    auto writeEngineValues = [&](bool allLocales) {
        bool ok = key.Write("UseCount", std::to_string(useCount));
        if (writeConfig) ok = key.Write("CONFIGFILE01", configFile) && ok;
        if (writeSaveConfig) ok = key.Write("SAVECONFIG", "WIN32") && ok;
        ok = key.Write("DLLPATH", folder) && ok;
        TActionKey blapi;
        if (!OpenActionKey(blapi, p, -1, 1, valueName)) return false;
        ok = blapi.Write("BLAPIPATH", folder) && ok;
        // The first pass writes the locale libraries just for items below version 500, the second
        // whatever the version. LOCALE_LIB1 is USA.BLL in the item's folder, LOCALE_LIB5
        // CEEUROPE.BLL.
        if (allLocales || item->Version < 500)
            for (size_t i = 0; i < std::size(kLocaleLibraries); ++i)
                ok = blapi.Write("LOCALE_LIB" + std::to_string(i + 1), JoinPath(folder, kLocaleLibraries[i])) && ok;
        return ok;
    };
    if (!writeEngineValues(false)) return false;
    if (e.SetupMode == SETUPMODE_FIRST && e.InstallKind == INSTALLKIND_WORKSTATION)
        SetBdeConfigValue("\\DRIVERS\\PARADOX\\INIT", "NET DIR", JoinPath(JoinPath(e.Source, "bin"), "system"));
    // The restore can put older values back over those just written, which is why the second pass
    // follows.
    if (FindSwitch("bdenew") < 0) saved.Restore();
    return writeEngineValues(true);
}

// Too few parameters fail; a key that does not open or take the value does not.
bool bdeConfig(const std::vector<std::string>& p) {
    if (p.size() < 3) return false;
    std::string valueName;
    TActionKey key;
    if (OpenActionKey(key, p, 1, 0, valueName)) key.Write(valueName, p[2]);
    return true;
}

// Parameters: path, node, item. A file list is not accepted here. As SetBdeConfigValue just
// traces, the result rests on the item being found.
bool bdeConfigFilePath(const std::vector<std::string>& p) {
    if (p.size() < 3) return false;
    TItemNode* named = FindItem(p[2], nullptr, true);
    if (!named) return false;
    return SetBdeConfigValue(p[0], UpperCase(p[1]), GetItemDestPath(named));
}

// Earlier sets kept the sample alias as an ODBC data source of a driver "TEXT", which is
// none: such a source of the alias's name goes. Another source of that name is someone's own.
void removeOldSampleSource(const std::string& name) {
    // Asks the engine for the driver, so callers run this between DbiInit and DbiExit.
    if (DbiGetDatabaseDriver(name) == kOldSampleDriver) configDataSource(ODBC_REMOVE_DSN, {}, name, {});
}

// The sample alias: a lasting alias of the engine's standard driver, whose tables are the
// text files of the sample folder; an alias of its name gives way to it.
bool sampleAlias(TItemNode* item, const std::vector<std::string>& p) {
    std::string folder;
    if (p.size() < 3 || !namedFolder(p[0], folder)) return false;
    SelectTopLevelApplication(item);
    // Logged before the engine starts, so the alias is recorded even when the engine or the alias
    // fails; neither fails the action.
    LogOther("ALIAS", p[2], "PARADOX");
    if (DbiInit() != DBIERR_NONE) return true;
    removeOldSampleSource(p[2]);
    DbiDeleteAlias(p[2]);
    if (DbiAddAlias(p[2], kStandardDriver, "PATH:" + JoinPath(folder, NativeSeparators(p[1])), true) != DBIERR_NONE)
        platform::TraceLine("VORDSAMPLEALIAS: the alias " + p[2] + " cannot be kept: " + DbiGetErrorInfo().text);
    DbiExit();
    return true;
}

// Parameters: key, value name, item or file list, path tail. A root that cannot be parsed counts
// as done.
bool regPathWrite(const std::vector<std::string>& p) {
    if (p.size() < 4) return false;
    std::string folder;
    if (!namedFolder(p[2], folder)) return false;
    std::string value = JoinPath(folder, NativeSeparators(p[3]));
    // A quote in the tail closes one that has to open before the folder: folder /opt/app with tail
    // bin/app" /x becomes "/opt/app/bin/app" /x. If the number of quotes is then odd, a closing
    // one is added.
    if (value.find('"') != std::string::npos) {
        value.insert(0, "\"");
        if (std::count(value.begin(), value.end(), '"') % 2 == 1) value += '"';
    }
    std::string valueName;
    TActionKey key;
    HKEY root = 0;
    std::string path;
    if (!ParseRegistryRoot(p[0], root, path)) return true;
    return OpenActionKey(key, p, 1, 0, valueName) && key.Write(valueName, value);
}

// The copy decision of the file named, among the files of the item and of the items after it.
bool fileCopiedInRun(TItemNode* item, const std::string& name) {
    // The first file of that destination name decides, in tree order from the item on; siblings
    // before the item are passed over. No match means not copied.
    bool started = false, found = false, copied = false;
    TInstallNode* parent = item->Parent;
    auto look = [&](TInstallNode* node) {
        WalkTree(node, [&](TInstallNode* n) {
            TFileNode* file = AsFile(n);
            if (found || !file || !SameText(file->DestinationName(), name)) return;
            found = true;
            copied = file->Copy;
        });
    };
    if (!parent) {
        look(item);
        return copied;
    }
    for (const auto& sibling : parent->Children) {
        started = started || sibling.get() == item;
        if (started && AsItem(sibling.get())) look(sibling.get());
    }
    return copied;
}

// Parameters: file, key, value name, data. A missing value is written at once; an existing one is
// replaced just when the file is copied in this run.
bool regWriteIfFile(TItemNode* item, const std::vector<std::string>& p) {
    if (p.size() < 4) return false;
    std::string valueName;
    TActionKey key;
    if (!OpenActionKey(key, p, 2, 1, valueName)) return false;
    if (ValueExists(key.Handle(), p[2]) && !fileCopiedInRun(item, p[0])) return true;
    return key.Write(p[2], p[3]);
}

// The kind picks where the name lies: DIR puts the subfolder p[1] before it, GRP takes the folder
// of item p[1], FL that of file list p[1], and another kind the item's own. The log group needs
// the owning item's section, so a list whose parent is no item fails.
bool logFileItem(TItemNode* item, const std::vector<std::string>& p) {
    if (p.size() < 6) return false;
    const std::string kind = UpperCase(Trim(p[0]));
    std::string name = NativeSeparators(p[2]);
    TItemNode* owner = item;
    std::string folder = GetItemDestPath(item);
    if (kind == "DIR") {
        name = JoinPath(NativeSeparators(p[1]), name);
    } else if (kind == "GRP") {
        owner = FindItem(p[1], nullptr, true);
        if (!owner) return false;
        folder = GetItemDestPath(owner);
    } else if (kind == "FL") {
        TFileListNode* list = FindFileList(p[1], nullptr, true);
        owner = list ? AsItem(list->Parent) : nullptr;
        if (!owner) return false;
        folder = GetItemDestPath(list);
    }
    // Checked once the name is put together, so the subfolder of DIR is covered too.
    if (!StaysInFolder(name) || !GetCurrentLogApplication()) return false;
    TLogRecord* group = LogFileGroup(owner->Section, folder);
    LogFile(group, name, StrToIntDef(Trim(p[3]), -1), 0, p[5], {}, p[4]);
    return true;
}

// Parameters: driver, source name, item or file list, path tail, setting. The setting goes
// directly before the path: DBQ= with /opt/app and data gives DBQ=/opt/app/data.
bool addDsn(const std::vector<std::string>& p) {
    if (p.size() < 5 || p[0].empty()) return false;
    std::string folder;
    if (!namedFolder(p[2], folder)) return false;
    return configDataSource(ODBC_ADD_DSN, p[0], p[1], p[4] + JoinPath(folder, NativeSeparators(p[3])));
}

// Parameters: group, program path, item or file list, a number that defaults to 0, title. Logging
// comes first, so the log names group and icon even when making them fails. AddProgramItem is
// handed no group name, so keep it after CreateProgramGroup.
bool icon(TItemNode* item, const std::vector<std::string>& p) {
    if (p.size() < 5) return false;
    std::string folder;
    if (!namedFolder(p[2], folder)) return false;
    const std::string group = ScriptGroup(p[0]);
    const bool common = !Engine().CannotManageServices;
    SelectTopLevelApplication(item);
    TLogRecord* logged = LogProgramGroup(group, common);
    CreateProgramGroup(group, common, true);
    LogProgramItem(logged, p[4]);
    return AddProgramItem(JoinPath(folder, NativeSeparators(p[1])), "", p[4], false, static_cast<int>(StrToIntDef(Trim(p[3]), 0)));
}

// Takes the parameters of icon without the group, each one place earlier. No group is created; the
// log holds the icon under DESKTOP.
bool desktopIcon(TItemNode* item, const std::vector<std::string>& p) {
    if (p.size() < 4) return false;
    std::string folder;
    if (!namedFolder(p[1], folder)) return false;
    SelectTopLevelApplication(item);
    LogProgramItem(LogProgramGroup("DESKTOP", true), p[3]);
    return AddProgramItem(JoinPath(folder, NativeSeparators(p[0])), "", p[3], true, static_cast<int>(StrToIntDef(Trim(p[2]), 0)));
}

using TActionHandler = bool (*)(TItemNode*, const std::vector<std::string>&);

// The handler of a keyword of this phase; none for the keywords of other phases.
TActionHandler handlerFor(int code) {
    switch (code) {
        case ACTION_FIRSTINSTALL: return firstInstall;
        case ACTION_REGUNINSTALL: return regUninstall;
        case ACTION_REGWRITE: return [](TItemNode*, const std::vector<std::string>& p) { return regWrite(p); };
        case ACTION_REGWRITEVORD: return regWriteVord;
        case ACTION_REGWRITEBAR: return regWriteBar;
        case ACTION_REGWRITEDRIVERS: return regWriteDrivers;
        case ACTION_REGWRITEZEV: return [](TItemNode*, const std::vector<std::string>&) { return false; };
        case ACTION_REGWRITEBDE: return regWriteBde;
        case ACTION_BDECONFIG: return [](TItemNode*, const std::vector<std::string>& p) { return bdeConfig(p); };
        case ACTION_BDECONFIGFILEPATH:
            return [](TItemNode*, const std::vector<std::string>& p) { return bdeConfigFilePath(p); };
        case ACTION_VORDSAMPLEALIAS: return sampleAlias;
        case ACTION_REGPATHWRITE: return [](TItemNode*, const std::vector<std::string>& p) { return regPathWrite(p); };
        case ACTION_REGWRITEIFFILE: return regWriteIfFile;
        case ACTION_LOGFILEITEM: return logFileItem;
        case ACTION_ADDDSN: return [](TItemNode*, const std::vector<std::string>& p) { return addDsn(p); };
        case ACTION_ICON: return icon;
        case ACTION_ADDDESKTOPICON: return desktopIcon;
        default: return nullptr;
    }
}

bool runHandler(TItemNode* item, const TInstallAction& action) {
    const TActionHandler handler = handlerFor(action.Code);
    // The keywords of other phases count as done here, whatever their parameters.
    if (!handler) return true;
    std::vector<std::string> p;
    // A parameter list that cannot be parsed fails the action, except for REGPATHWRITE.
    if (!ParseParam(action.Params, p)) return action.Code == ACTION_REGPATHWRITE;
    return handler(item, p);
}

}  // namespace

void SelectTopLevelApplication(TItemNode* item) {
    TItemNode* top = TopLevelItem(item);
    SelectLogApplication(top ? top->Section : item->Section);
}

void SetActionsOk(bool ok) { actionsOk() = ok; }
bool GetActionsOk() { return actionsOk(); }

// The result is false in each case, so success is read through GetActionsOk. A handler that
// succeeds does not raise the flag again.
bool ExecuteAction(TInstallNode* node, const TInstallAction& action) {
    TItemNode* item = AsItem(node);
    if (!item) return false;
    // These two run for unselected items and for items with children too; the rest need a selected
    // item without child items.
    const bool always = action.Code == ACTION_FIRSTINSTALL || action.Code == ACTION_REGUNINSTALL;
    if (!always && (!item->Selected || HasItemChildren(item))) return false;
    if (!runHandler(item, action)) SetActionsOk(false);
    return false;
}

// A value index that is negative or past the end gives an empty name and is no failure; a key
// index out of range is. Handlers that need a value name therefore check the length themselves.
bool OpenActionKey(TActionKey& key, const std::vector<std::string>& params, int valueIndex, int keyIndex,
                   std::string& valueName) {
    valueName.clear();
    if (keyIndex < 0 || static_cast<size_t>(keyIndex) >= params.size()) return false;
    if (valueIndex >= 0 && static_cast<size_t>(valueIndex) < params.size()) valueName = params[valueIndex];
    return key.Open(params[keyIndex]);
}

// Numbers the languages of the list that the script knows and that are installed. From A,B,C with
// B not installed and C current come LANGUAGE1 for A, LANGUAGE2 for C, NUMBER OF LANGUAGES 2 and
// C's ID as CURRENT ID.
bool WriteLanguageModuleKeys(const TActionKey& programKey, const std::string& itemFolder, bool withModules,
                             const std::string& languageList) {
    const TInstallEngine& e = Engine();
    const TScriptIni* script = GetScriptIni();
    // Cleared first: after a change from three languages to two, LANGUAGE3 would otherwise stay
    // behind.
    DeleteInstallKey(programKey.Root(), programKey.Path() + "\\LANGUAGE");
    TActionKey language;
    if (!script || !language.OpenSubKey(programKey, "LANGUAGE")) return false;

    int n = 0;
    std::string currentModule, firstModule;
    int64_t currentId = -1, firstId = -1;
    for (const std::string& code : SplitList(languageList, ',')) {
        bool listed = false;
        for (const std::string& known : e.LanguageCodes) listed = listed || SameText(known, code);
        if (!listed || !IsLanguageInstalled(code)) continue;
        const std::string name = script->ReadString(e.CurrentLanguage, code, "");
        const int64_t id = script->ReadInteger("Languages", code, 0);
        std::string module;
        if (withModules) {
            module = script->ReadString(code, "VORDDLL", "T.T");
            // Noted before the file check, so CURRENT MODULE has a name even when no module passes
            // it.
            if (firstModule.empty()) firstModule = module;
            std::string base = module.substr(0, module.rfind('.'));
            std::error_code ec;
            // The module's text file must exist below resources/lang. Skipping happens before n
            // grows, so the numbers have no gaps.
            if (!StaysInFolder(base) || base.find('/') != std::string::npos ||
                !fs::is_regular_file(JoinPath(itemFolder, "resources/lang/" + base + ".txt"), ec))
                continue;
        }
        ++n;
        language.Write("LANGUAGE" + std::to_string(n), name);
        if (withModules) language.Write("MODULE" + std::to_string(n), module);
        language.Write("ID" + std::to_string(n), std::to_string(id));
        if (firstId < 0) firstId = id;
        if (currentModule.empty()) currentModule = module;
        if (SameText(code, e.CurrentLanguage)) {
            currentModule = module;
            currentId = id;
        }
    }
    language.Write("NUMBER OF LANGUAGES", std::to_string(n));
    if (withModules) language.Write("CURRENT MODULE", currentModule.empty() ? firstModule : currentModule);
    // The current language's ID, else that of the first language written, else 0.
    language.Write("CURRENT ID", std::to_string(currentId >= 0 ? currentId : firstId >= 0 ? firstId : 0));
    // The single writes are not checked; what counts is that the program key exists.
    return InstallKeyExists(programKey.Root(), programKey.Path());
}

// Stores nothing and succeeds, so a script that sets engine options still runs through.
bool SetBdeConfigValue(const std::string& configPath, const std::string& nodeName, const std::string&) {
    platform::TraceLine("The database engine keeps no configuration: " + configPath + " " + nodeName + " unchanged");
    return true;
}

// True even when the engine does not start, in which case nothing is removed. The old source goes
// first, while the engine can still be asked for the driver behind the name.
bool DeleteBdeAlias(const std::string& aliasName) {
    if (DbiInit() == DBIERR_NONE) {
        removeOldSampleSource(aliasName);
        DbiDeleteAlias(aliasName);
        DbiExit();
    }
    return true;
}
