// The record selection library's module: its three class factories and its registration.
// It shows only the four entries of a server.
#include "RecordForm.h"
#include "SAPVars.h"
#include "Utilities.h"
#include "vordlib_library.h"

#include "platform/TClassFactory.h"
#include "platform/automation.h"

namespace {

// RecordForm is single-instance: every client shares its one object, as they share its state.
TClassFactory recordFormFactory(&RecordForm::Make, true);
TClassFactory sapVarsFactory(&SAPVars::Make, false);
TClassFactory utilitiesFactory(&Utilities::Make, false);

const std::vector<platform::TCoClassEntry> kClasses = {
    {kRecordFormClsid, kRecordFormProgId, "RecordForm Object", nullptr},
    {kSAPVarsClsid, kSAPVarsProgId, "SAPVars Object", "Apartment"},
    {kUtilitiesClsid, kUtilitiesProgId, "Utilities Object", "Apartment"},
};

}  // namespace

AUTOMATION_EXPORT HRESULT DllGetClassObject(const char* clsid, IClassFactory** factory) {
    return platform::GetClassObject(clsid,
                                    {{kRecordFormClsid, &recordFormFactory},
                                     {kSAPVarsClsid, &sapVarsFactory},
                                     {kUtilitiesClsid, &utilitiesFactory}},
                                    factory);
}

AUTOMATION_EXPORT HRESULT DllCanUnloadNow() { return S_FALSE; }

AUTOMATION_EXPORT HRESULT DllRegisterServer() {
    return platform::RegisterCoClasses(platform::ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer)),
                                       kClasses, kVordlibLibrary);
}

AUTOMATION_EXPORT HRESULT DllUnregisterServer() { return platform::UnregisterCoClasses(kClasses, kVordlibLibrary); }
