/*
 * Keeps the one run record that the installer's routines share, and starts, clears and reads it.
 * Engine() hands out a single static object. InitInstallEngine puts a fresh record in its place
 * and saves only the command line, while FreeInstallTree and DoneInstallEngine release what a run
 * has gathered. Restart and copy-list lines collect in the record and reach disk only through the
 * two log writers, so those have to run before DoneInstallEngine clears the lists.
 */
#include "install_engine.h"

#include "TScriptIni.h"
#include "install_paths.h"
#include "install_tree.h"
#include "program_groups.h"
#include "system_info.h"

#include "platform/codepage.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <fstream>

namespace {

TInstallEngine& engineRecord() {
    static TInstallEngine engine;
    return engine;
}

// An empty line, the run's date and time, then the lines or the text for none.
bool appendLogBlock(const std::string& path, const std::vector<std::string>& lines, const char* none) {
    // Append mode keeps the blocks of earlier runs, and binary mode writes the "\r\n" below
    // exactly as given.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out) return false;
    QDateTime now = QDateTime::currentDateTime();
    QLocale locale = QLocale::system();
    std::string when = (locale.toString(now.date(), QLocale::ShortFormat) + " " +
                        locale.toString(now.time(), QLocale::LongFormat))
                           .toStdString();
    out << "\r\nSetup run at " << when << "\r\n";
    if (lines.empty()) out << none << "\r\n";
    for (const std::string& line : lines) out << "  " << line << "\r\n";
    // Flushing before the stream is tested brings out a write error that would otherwise stay
    // hidden in the buffer.
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace

// The set-up folder and the source until the stub file names them.
TInstallEngine::TInstallEngine() : SetupDir("/INSTTMP"), Source("/") {}

// Defined here because the header only forward-declares TScriptIni and TItemNode, and unique_ptr
// needs the full types to delete them.
TInstallEngine::~TInstallEngine() = default;
TInstallEngine& TInstallEngine::operator=(TInstallEngine&&) noexcept = default;

TInstallEngine& Engine() { return engineRecord(); }

void InitInstallEngine() {
    TInstallEngine& e = Engine();
    // The command line is the only thing that outlives the reset, so it is moved out before the
    // assignment and back after it. Pointers into the old tree or script dangle from then on.
    std::string programPath = std::move(e.ProgramPath);
    std::vector<std::string> parameters = std::move(e.Parameters);
    e = TInstallEngine();
    e.ProgramPath = std::move(programPath);
    e.Parameters = std::move(parameters);
    // These calls follow the assignment, so that the defaults cannot overwrite anything they put
    // into the record.
    DetectWindowsVersion();
    ReadSystemFolders();
    ResetProgramGroups();
}

void DoneInstallEngine() {
    FreeInstallTree(true);
    DropNetworkDrives();
    FreeCopyCosts();
    TInstallEngine& e = Engine();
    e.RestartLines.clear();
    e.CopyListLines.clear();
}

// Pointers got earlier from GetInstallTree or GetScriptIni are invalid after this call. Without
// `withLanguages` the language lists and the script name stay, but LanguageForced is cleared
// either way.
void FreeInstallTree(bool withLanguages) {
    TInstallEngine& e = Engine();
    e.Tree.reset();
    if (withLanguages) {
        e.LanguageCodes.clear();
        e.LanguageFlags.clear();
        e.LanguageNames.clear();
        e.ScriptName.clear();
    }
    e.Script.reset();
    e.RunAtEnd.clear();
    e.PrinterProgram.clear();
    e.LanguageForced = false;
}

int FindParam(const std::string& prefix) {
    const std::vector<std::string>& p = Engine().Parameters;
    // Counting from 1 means that 0 is never a result. The match is by prefix and case: "-l" also
    // finds "-lang", but not "-L".
    for (size_t i = 0; i < p.size(); ++i)
        if (p[i].compare(0, prefix.size(), prefix) == 0) return static_cast<int>(i + 1);
    return -1;
}

// The order of the forms outranks the order of the parameters: with "/U" first and "-u" second,
// the name "u" gives 2, because "-u" is tried before "/U". A mixed spelling such as "-Lang" is not
// found for "lang".
int FindSwitch(const std::string& name) {
    std::string lower = name, upper = UpperCase(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const std::string& form : {"-" + lower, "/" + lower, "-" + upper, "/" + upper})
        if (int at = FindParam(form); at > 0) return at;
    return -1;
}

TItemNode* GetInstallTree() { return Engine().Tree.get(); }
TScriptIni* GetScriptIni() { return Engine().Script.get(); }
const std::string& GetScriptTitle() { return Engine().Title; }
const std::string& GetLanguageSection() { return Engine().CurrentLanguage; }
std::string GetReadMeFile() { return JoinPath(Engine().SetupDir, Engine().ReadMe); }
std::string GetLicenseFile() { return JoinPath(Engine().SetupDir, Engine().License); }
const std::string& GetWindowsDrive() { return Engine().WindowsDrive; }
const std::string& GetSourcePath() { return Engine().Source; }
const std::string& GetSetupDir() { return Engine().SetupDir; }
const std::string& GetStubFileName() { return Engine().StubFileName; }
const std::string& GetScriptFileName() { return Engine().ScriptName; }
int GetInstallType() { return Engine().InstallType; }
int GetSetupMode() { return Engine().SetupMode; }
void SetSetupMode(int mode) { Engine().SetupMode = mode; }
int GetSetupPhase() { return Engine().SetupPhase; }
void SetSetupPhase(int phase) { Engine().SetupPhase = phase; }
int GetCurrentPage() { return Engine().CurrentPage; }
void SetCurrentPage(int page) { Engine().CurrentPage = page; }
bool IsRestartNeeded() { return Engine().RestartNeeded; }

// Each call with `needed` adds its reason, so the log can hold several. Clearing the flag leaves
// the reasons gathered so far.
void SetRestartNeeded(bool needed, const std::string& reason) {
    Engine().RestartNeeded = needed;
    if (needed) LogRestartLine(reason);
}

void LogRestartLine(const std::string& text) {
    if (Engine().RestartLogWanted) Engine().RestartLines.push_back(text);
}

bool WriteRestartLog(const std::string& path) {
    if (!Engine().RestartLogWanted) return true;
    return appendLogBlock(path, Engine().RestartLines, "  NO NEED FOR RESTART");
}

bool WriteCopyListLog(const std::string& path) {
    if (!Engine().CopyListWanted) return true;
    // A copy is sorted, so the record keeps the order of copying. Names that differ only in case
    // stay in that order too, as the sort is stable.
    std::vector<std::string> lines = Engine().CopyListLines;
    std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
        return UpperCase(a) < UpperCase(b);
    });
    return appendLogBlock(path, lines, "  NO FILES COPIED");
}

bool ReadRegistryString(const std::string& key, const std::string& valueName, std::string& text) {
    text.clear();
    HKEY root = 0;
    std::string path;
    if (!ParseRegistryRoot(key, root, path)) return false;
    HKEY opened = 0;
    if (RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    uint32_t type = 0, size = 0;
    std::string data;
    // The first query asks for type and size only, so a value that is not a string is refused
    // before any buffer is made.
    bool ok = RegQueryValueEx(opened, valueName.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
              (type == REG_SZ || type == REG_EXPAND_SZ);
    if (ok) {
        data.resize(size);
        ok = RegQueryValueEx(opened, valueName.c_str(), nullptr, &type, reinterpret_cast<uint8_t*>(data.data()),
                             &size) == ERROR_SUCCESS;
    }
    RegCloseKey(opened);
    if (!ok) return false;
    // The stored size may count the closing NUL: "ab" with its NUL has size 3, and the cut at
    // position 2 leaves "ab". Without a NUL, find gives npos and the size decides.
    data.resize(std::min<size_t>(size, data.find('\0')));
    text = platform::AnsiToUnicode(data).toStdString();
    return !text.empty();
}
