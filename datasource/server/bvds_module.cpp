// The data source server's module: its two class factories, its registration and the
// component numbers of its data sources. It shows only the four entries of a server.
#include "TBvCatalogue.h"
#include "TBvDataSource.h"
#include "bvds_library.h"

#include "platform/TClassFactory.h"
#include "platform/automation.h"

#include <atomic>
#include <string>

namespace {

TClassFactory dataSourceFactory(&TBvDataSource::Make, false);
TClassFactory catalogueFactory(&TBvCatalogue::Make, false);

const std::vector<platform::TCoClassEntry> kClasses = {
    {kBvDataSourceClsid, kBvDataSourceProgId, "BvDataSource Object", "Apartment"},
    {kBvDatabaseClsid, kBvDatabaseProgId, "BvDatabase Object", "Apartment"},
};

}  // namespace

int32_t NextObjectNumber() {
    static std::atomic<int32_t> counter{0};
    return ++counter;
}

AUTOMATION_EXPORT HRESULT DllGetClassObject(const char* clsid, IClassFactory** factory) {
    return platform::GetClassObject(clsid, {{kBvDataSourceClsid, &dataSourceFactory}, {kBvDatabaseClsid, &catalogueFactory}},
                                    factory);
}

AUTOMATION_EXPORT HRESULT DllCanUnloadNow() { return S_FALSE; }

AUTOMATION_EXPORT HRESULT DllRegisterServer() {
    return platform::RegisterCoClasses(platform::ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer)),
                                       kClasses, kBvdsLibrary);
}

AUTOMATION_EXPORT HRESULT DllUnregisterServer() { return platform::UnregisterCoClasses(kClasses, kBvdsLibrary); }
