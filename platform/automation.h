#pragma once
// In-process automation servers: loadable modules that export four entries (by these
// names, with C linkage) and register their classes under HKEY_CLASSES_ROOT of the
// registry store:
//   "CLSID\{clsid}"                 description; "InprocServer32" = module path, with
//                                   "ThreadingModel" when the class has one; "ProgID"
//   "<ProgID>\CLSID"                the class id
//   "TypeLib\{libid}\<version>"     the library's help string
// A client creates an object by ProgID: class id, module path, the module loaded once
// by path and kept to the end of the process, its class factory, the object.
#include "platform/IClassFactory.h"
#include "platform/IDispatch.h"
#include "platform/TComRef.h"

#include <string>
#include <utility>
#include <vector>

// Marks the four entries of a server module; everything else in a module stays hidden.
#define AUTOMATION_EXPORT extern "C" __attribute__((visibility("default")))

namespace platform {

using DllGetClassObjectProc = HRESULT (*)(const char* clsid, IClassFactory** factory);
using DllCanUnloadNowProc = HRESULT (*)();
using DllRegisterServerProc = HRESULT (*)();
using DllUnregisterServerProc = HRESULT (*)();

struct TCoClassEntry {
    const char* Clsid;           // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
    const char* ProgId;
    const char* Description;
    const char* ThreadingModel;  // null: no threading model value
};

struct TTypeLibEntry {
    const char* Libid;
    const char* Version;
    const char* HelpString;
};

// A server's DllGetClassObject: the factory of the class `clsid` among the module's
// classes, with a reference for the caller; CLASS_E_CLASSNOTAVAILABLE for any other.
HRESULT GetClassObject(const char* clsid, const std::vector<std::pair<const char*, IClassFactory*>>& classes,
                       IClassFactory** factory);

// A server's DllRegisterServer and DllUnregisterServer: the entries above for its
// classes. Unregistering removes exactly those (a ProgID only while it names this class),
// and the keys that held them ("CLSID", "TypeLib" and the library's) when left empty.
HRESULT RegisterCoClasses(const std::string& modulePath, const std::vector<TCoClassEntry>& classes,
                          const TTypeLibEntry& library);
HRESULT UnregisterCoClasses(const std::vector<TCoClassEntry>& classes, const TTypeLibEntry& library);
// Deletes the key of HKEY_CLASSES_ROOT when it holds no value and no sub-key.
void DeleteEmptyClassesKey(const std::string& keyPath);
// The path of the loaded module that holds `address` (one of the module's own functions).
std::string ModulePathOf(const void* address);

// The class id registered for `progId`; REGDB_E_CLASSNOTREG when there is none.
HRESULT CLSIDFromProgID(const std::string& progId, std::string& clsid);
// An object of the class registered under `progId` (or of class `clsid`). On failure
// `error` says why, naming the ProgID or giving the loader's own text.
HRESULT CreateObject(const std::string& progId, TComRef<IDispatch>& object, std::string& error);
HRESULT CreateObjectOfClass(const std::string& clsid, TComRef<IDispatch>& object, std::string& error);

// Loads the module at `modulePath` and calls its DllRegisterServer or DllUnregisterServer.
HRESULT RegisterServer(const std::string& modulePath, std::string& error);
HRESULT UnregisterServer(const std::string& modulePath, std::string& error);
// Registers the module when `progId` has no class, or its class's module file is gone;
// S_FALSE when the registration stands.
HRESULT RegisterServerIfMissing(const std::string& progId, const std::string& modulePath, std::string& error);

}  // namespace platform
