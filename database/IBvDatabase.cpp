/*
 * Forwards questions about drivers to the bound catalogue object and converts the answers to text
 * or numbers. GetDataSet differs: its answer is an object, which it binds to the caller's
 * IBvDataSource, and from then on that proxy makes its own calls.
 */
#include "IBvDatabase.h"

#include "IBvDataSource.h"

#include "platform/TXAuto.h"

namespace {

// The members called, each asked for its dispatch id once for the class.
namespace member {

TAutoProxy::Member Init{"Init"};
TAutoProxy::Member GetDrivers{"GetDrivers"};
TAutoProxy::Member GetDataSet{"GetDataSet"};
TAutoProxy::Member GetDriverType{"GetDriverType"};
TAutoProxy::Member IsText{"IsText"};
TAutoProxy::Member GetFileTypeFilterCount{"GetFileTypeFilterCount"};
TAutoProxy::Member GetFileTypeNameEx{"GetFileTypeNameEx"};
TAutoProxy::Member GetFileTypeFilterEx{"GetFileTypeFilterEx"};

}  // namespace member

}  // namespace

void IBvDatabase::Init() { Invoke(member::Init, DISPATCH_METHOD, {}); }

std::string IBvDatabase::GetDrivers() { return ToText(Invoke(member::GetDrivers, DISPATCH_METHOD, {})); }

// The caller supplies the proxy. It is bound after the answer has been checked, so a driver that
// yields no object raises TXAuto and leaves `source` as it was.
void IBvDatabase::GetDataSet(const std::string& driver, IBvDataSource& source) {
    const TVariant object = Invoke(member::GetDataSet, DISPATCH_METHOD, {TVariant(driver)});
    if (!object.Object()) throw TXAuto(E_POINTER, "The catalogue gave no data source for " + driver + ".");
    source.Bind(object.Object());
}

int32_t IBvDatabase::GetDriverType(const std::string& driver) {
    return ToInteger(Invoke(member::GetDriverType, DISPATCH_METHOD, {TVariant(driver)}));
}

int16_t IBvDatabase::IsText(const std::string& driver) {
    // The number is passed on, narrowed to 16 bits, and not reduced to true or false.
    return static_cast<int16_t>(ToInteger(Invoke(member::IsText, DISPATCH_METHOD, {TVariant(driver)})));
}

int32_t IBvDatabase::GetFileTypeFilterCount(const std::string& driver) {
    return ToInteger(Invoke(member::GetFileTypeFilterCount, DISPATCH_METHOD, {TVariant(driver)}));
}

// `index` runs below the driver's GetFileTypeFilterCount: a count of 3 allows 0, 1 and 2.
std::string IBvDatabase::GetFileTypeNameEx(const std::string& driver, int32_t index) {
    return ToText(Invoke(member::GetFileTypeNameEx, DISPATCH_METHOD, {TVariant(driver), TVariant(index)}));
}

std::string IBvDatabase::GetFileTypeFilterEx(const std::string& driver, int32_t index) {
    return ToText(Invoke(member::GetFileTypeFilterEx, DISPATCH_METHOD, {TVariant(driver), TVariant(index)}));
}
