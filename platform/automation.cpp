/*
 * Publishes automation classes in the registry store and turns a ProgID or class id back into a
 * live object. Creation runs from ProgID to class id to module path, loads the module, asks its
 * exported entry for a class factory and lets that make the object. Self-registration goes through
 * the same module loader but calls a registration entry instead. The table of loaded modules is
 * the state kept here between calls; class ids and paths are read from the registry each time, so
 * a new registration takes effect at the next creation.
 */
#include "automation.h"

#include "registry.h"

#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace platform {
namespace {

// A null `name` means the key's default value. The stored size counts the terminating zero, so
// "abc" takes 4 bytes; getString strips it again.
bool setString(const std::string& keyPath, const char* name, const std::string& value) {
    HKEY key = 0;
    if (RegCreateKeyEx(HKEY_CLASSES_ROOT, keyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const int32_t result = RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const uint8_t*>(value.c_str()),
                                         static_cast<uint32_t>(value.size() + 1));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

// A string value below HKEY_CLASSES_ROOT without its terminating zero; empty when missing.
std::string getString(const std::string& keyPath, const char* name) {
    HKEY key = 0;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    uint32_t type = REG_NONE;
    uint32_t size = 0;
    std::string value;
    // The first query passes no buffer and only learns type and size; a value of another type than
    // REG_SZ is treated like a missing one.
    if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
        value.resize(size);
        if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<uint8_t*>(value.data()), &size) !=
            ERROR_SUCCESS)
            value.clear();
        // The second query may have changed `size`. Taking the smaller of the two never lengthens
        // the string, so after a failed read it stays empty.
        value.resize(std::min<size_t>(size, value.size()));
        while (!value.empty() && value.back() == '\0') value.pop_back();
    }
    RegCloseKey(key);
    return value;
}

// A key that is missing or cannot be opened counts as not empty, so the caller attempts no
// deletion. Index 0 is enough for both questions: if there is no first sub-key and no first value,
// there are none at all.
bool keyIsEmpty(const std::string& keyPath) {
    HKEY key = 0;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    char name[256];
    uint32_t size = sizeof name;
    bool empty = RegEnumKeyEx(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr) == ERROR_NO_MORE_ITEMS;
    // The enumeration uses `size` for both input and output, so the buffer's full length is set
    // again before the second call.
    size = sizeof name;
    empty = empty && RegEnumValue(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr) == ERROR_NO_MORE_ITEMS;
    RegCloseKey(key);
    return empty;
}

std::string classKey(const std::string& clsid) { return "CLSID\\" + clsid; }

std::string serverPathOf(const std::string& clsid) { return getString(classKey(clsid) + "\\InprocServer32", nullptr); }

// Modules stay loaded to the end of the process, each once however often it is named.
QLibrary* loadModule(const std::string& path, HRESULT& result, std::string& error) {
    static std::mutex lock;
    static std::map<QString, std::unique_ptr<QLibrary>> modules;
    const QFileInfo file(QFile::decodeName(path.c_str()));
    if (!file.isFile()) {
        result = CO_E_DLLNOTFOUND;
        error = "The server module " + path + " does not exist.";
        return nullptr;
    }
    // The canonical path is the table's key, so a symbolic link or a path with ".." finds the
    // module already loaded under its real name.
    const QString canonical = file.canonicalFilePath();
    // The lock covers both search and load, so two threads that ask for the same module cannot
    // both load it.
    std::lock_guard<std::mutex> guard(lock);
    if (auto found = modules.find(canonical); found != modules.end()) return found->second.get();
    auto module = std::make_unique<QLibrary>(canonical);
    if (!module->load()) {
        result = CO_E_ERRORINDLL;
        error = "The server module " + path + " cannot be loaded: " + module->errorString().toStdString();
        return nullptr;
    }
    // Only a loaded module enters the table, so a failed load is tried again at the next request.
    // The table owns the library; callers borrow the pointer.
    return modules.emplace(canonical, std::move(module)).first->second.get();
}

// `error` is written only on failure. The entry's own HRESULT is handed back unchanged, success
// codes included.
HRESULT callSelfRegistration(const std::string& modulePath, const char* entry, std::string& error) {
    HRESULT result = S_OK;
    QLibrary* module = loadModule(modulePath, result, error);
    if (!module) return result;
    const auto call = reinterpret_cast<DllRegisterServerProc>(module->resolve(entry));
    if (!call) {
        error = "The server module " + modulePath + " exports no " + entry + ".";
        return CO_E_ERRORINDLL;
    }
    result = call();
    if (FAILED(result)) error = std::string(entry) + " of " + modulePath + " failed.";
    return result;
}

// `named` serves the messages only: the ProgID when the caller gave one, otherwise the class id.
// `object` is emptied first, so a failure on the way to the factory never leaves the caller with
// an earlier object.
HRESULT createOfClass(const std::string& clsid, const std::string& named, TComRef<IDispatch>& object,
                      std::string& error) {
    object.Reset();
    const std::string path = serverPathOf(clsid);
    if (path.empty()) {
        error = "Class not registered: " + named + " has no server module.";
        return REGDB_E_CLASSNOTREG;
    }
    HRESULT result = S_OK;
    QLibrary* module = loadModule(path, result, error);
    if (!module) return result;
    const auto getClassObject = reinterpret_cast<DllGetClassObjectProc>(module->resolve("DllGetClassObject"));
    if (!getClassObject) {
        error = "The server module " + path + " of " + named + " exports no DllGetClassObject.";
        return CO_E_ERRORINDLL;
    }
    TComRef<IClassFactory> factory;
    result = getClassObject(clsid.c_str(), factory.Receive());
    // A success code without a factory is still a failure here and gets a code of its own, so that
    // callers can rely on SUCCEEDED alone. The object below is checked the same way.
    if (FAILED(result) || !factory) {
        error = "The server module " + path + " has no class " + named + ".";
        return FAILED(result) ? result : CLASS_E_CLASSNOTAVAILABLE;
    }
    result = factory->CreateInstance(object.Receive());
    if (FAILED(result) || !object) {
        error = "The object of " + named + " could not be made.";
        return FAILED(result) ? result : E_UNEXPECTED;
    }
    return S_OK;
}

}  // namespace

// Ids are compared as exact text, so case and braces must match the table's spelling. A null
// `clsid` is looked up as an empty string.
HRESULT GetClassObject(const char* clsid, const std::vector<std::pair<const char*, IClassFactory*>>& classes,
                       IClassFactory** factory) {
    if (!factory) return E_POINTER;
    *factory = nullptr;
    const std::string id = clsid ? clsid : "";
    for (const auto& [candidate, found] : classes)
        if (id == candidate) {
            *factory = found;
            // The table keeps its own pointer; this extra reference belongs to the caller, who
            // must release it.
            found->AddRef();
            return S_OK;
        }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT RegisterCoClasses(const std::string& modulePath, const std::vector<TCoClassEntry>& classes,
                          const TTypeLibEntry& library) {
    bool written = true;
    for (const TCoClassEntry& entry : classes) {
        const std::string key = classKey(entry.Clsid);
        // setString stands before `&& written` so that it runs even after an earlier failure;
        // swapped, the first failed write would skip all later ones. Nothing is rolled back, so a
        // failed registration may leave some of its entries.
        written = setString(key, nullptr, entry.Description) && written;
        written = setString(key + "\\InprocServer32", nullptr, modulePath) && written;
        if (entry.ThreadingModel)
            written = setString(key + "\\InprocServer32", "ThreadingModel", entry.ThreadingModel) && written;
        written = setString(key + "\\ProgID", nullptr, entry.ProgId) && written;
        written = setString(std::string(entry.ProgId) + "\\CLSID", nullptr, entry.Clsid) && written;
    }
    written = setString(std::string("TypeLib\\") + library.Libid + "\\" + library.Version, nullptr,
                        library.HelpString) &&
              written;
    return written ? S_OK : REGDB_E_WRITEREGDB;
}

HRESULT UnregisterCoClasses(const std::vector<TCoClassEntry>& classes, const TTypeLibEntry& library) {
    for (const TCoClassEntry& entry : classes) {
        std::string clsid;
        // The ProgID may since have been registered for another class; then its key stays, while
        // this class's own CLSID key is still deleted.
        if (SUCCEEDED(CLSIDFromProgID(entry.ProgId, clsid)) && clsid == entry.Clsid)
            RegDeleteTree(HKEY_CLASSES_ROOT, entry.ProgId);
        RegDeleteTree(HKEY_CLASSES_ROOT, classKey(entry.Clsid).c_str());
    }
    const std::string libraryKey = std::string("TypeLib\\") + library.Libid;
    RegDeleteTree(HKEY_CLASSES_ROOT, (libraryKey + "\\" + library.Version).c_str());
    // The order runs from the inside out: "TypeLib" can only be empty once the library's key below
    // it is gone. The library's key itself stays while another version is registered under it.
    for (const std::string& holder : {libraryKey, std::string("TypeLib"), std::string("CLSID")})
        DeleteEmptyClassesKey(holder);
    // Results of the deletions are not looked at, so unregistering classes that were never
    // registered succeeds too.
    return S_OK;
}

void DeleteEmptyClassesKey(const std::string& keyPath) {
    if (keyIsEmpty(keyPath)) RegDeleteTree(HKEY_CLASSES_ROOT, keyPath.c_str());
}

std::string ModulePathOf(const void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return {};
    std::error_code ec;
    // The loader may report the name as it was given, possibly relative; it is resolved against
    // the current directory, so the result is only right while that directory is the one the name
    // was relative to.
    const std::filesystem::path path = std::filesystem::absolute(info.dli_fname, ec);
    return ec ? std::string(info.dli_fname) : path.lexically_normal().string();
}

// An empty ProgID is answered without a lookup, since its path would become "\CLSID".
HRESULT CLSIDFromProgID(const std::string& progId, std::string& clsid) {
    clsid = progId.empty() ? std::string() : getString(progId + "\\CLSID", nullptr);
    return clsid.empty() ? REGDB_E_CLASSNOTREG : S_OK;
}

HRESULT CreateObject(const std::string& progId, TComRef<IDispatch>& object, std::string& error) {
    std::string clsid;
    if (FAILED(CLSIDFromProgID(progId, clsid))) {
        // createOfClass is not reached on this path, so the caller's object is emptied here.
        object.Reset();
        error = "Class not registered: no class is registered under the ProgID " + progId + ".";
        return REGDB_E_CLASSNOTREG;
    }
    return createOfClass(clsid, progId, object, error);
}

HRESULT CreateObjectOfClass(const std::string& clsid, TComRef<IDispatch>& object, std::string& error) {
    return createOfClass(clsid, clsid, object, error);
}

HRESULT RegisterServer(const std::string& modulePath, std::string& error) {
    return callSelfRegistration(modulePath, "DllRegisterServer", error);
}

HRESULT UnregisterServer(const std::string& modulePath, std::string& error) {
    return callSelfRegistration(modulePath, "DllUnregisterServer", error);
}

// S_FALSE is a success code, so a caller that must know whether registration ran has to compare
// with it. A class whose module is another existing file than `modulePath` counts as registered
// and is left alone.
HRESULT RegisterServerIfMissing(const std::string& progId, const std::string& modulePath, std::string& error) {
    std::string clsid;
    if (SUCCEEDED(CLSIDFromProgID(progId, clsid))) {
        const std::string registered = serverPathOf(clsid);
        if (!registered.empty() && QFileInfo(QFile::decodeName(registered.c_str())).isFile()) return S_FALSE;
    }
    return RegisterServer(modulePath, error);
}

}  // namespace platform
