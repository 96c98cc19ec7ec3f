/*
 * Answers the catalogue's automation members. Call picks the case by member id, and the file type
 * answers are built from the driver name by small helpers in which only Excel differs from the
 * rest. Nothing is remembered between calls. GetDataSet goes further: it creates a data source
 * object, initializes it and sets its database type before returning it.
 */
#include "TBvCatalogue.h"

#include "bvds_library.h"

#include "platform/TXAuto.h"
#include "platform/automation.h"
#include "platform/nocase.h"

namespace {

// The ids count up from 1, so an entry inserted in the middle would renumber those after it for
// callers that bind by number.
enum : DISPID {
    dispInit = 1,
    dispGetDataSet,
    dispGetDrivers,
    dispGetDriverType,
    dispGetFileTypeName,
    dispGetFileTypeFilter,
    dispIsText,
    dispGetFileTypeFilterCount,
    dispGetFileTypeNameEx,
    dispGetFileTypeFilterEx,
};

// Each row gives id, name, kind, parameter types and result type. The parameter types have to
// agree with the way Call reads them: GetFileTypeNameEx, for one, takes String(0) and I4(1).
const std::vector<TAutoMember> kMembers = {
    {dispInit, "Init", TAutoKind::Method, {}, VT_I4},
    {dispGetDataSet, "GetDataSet", TAutoKind::Method, {VT_BSTR}, VT_DISPATCH},
    {dispGetDrivers, "GetDrivers", TAutoKind::Method, {}, VT_BSTR},
    {dispGetDriverType, "GetDriverType", TAutoKind::Method, {VT_BSTR}, VT_I4},
    {dispGetFileTypeName, "GetFileTypeName", TAutoKind::Method, {VT_BSTR}, VT_BSTR},
    {dispGetFileTypeFilter, "GetFileTypeFilter", TAutoKind::Method, {VT_BSTR}, VT_BSTR},
    {dispIsText, "IsText", TAutoKind::Method, {VT_BSTR}, VT_I2},
    {dispGetFileTypeFilterCount, "GetFileTypeFilterCount", TAutoKind::Method, {VT_BSTR}, VT_I4},
    {dispGetFileTypeNameEx, "GetFileTypeNameEx", TAutoKind::Method, {VT_BSTR, VT_I4}, VT_BSTR},
    {dispGetFileTypeFilterEx, "GetFileTypeFilterEx", TAutoKind::Method, {VT_BSTR, VT_I4}, VT_BSTR},
};

// The data source's members the catalogue calls on a new object.
constexpr DISPID kDataSourceInit = 3;
// Both ids must stay equal to dispInit and dispDatabaseType in the data source.
constexpr DISPID kDataSourceDatabaseType = 1;

// The callers' contract names workbooks by one fixed filter; the designer adds the newer form itself.
constexpr char kExcelFilter[] = "*.xls";

bool isExcel(const std::string& driver) { return platform::EqualNoCase(driver, "EXCEL"); }

std::string fileTypeFilter(const std::string& driver) { return isExcel(driver) ? kExcelFilter : "*.txt"; }

// "EXCEL" gives "EXCEL (*.xls)"; the driver name keeps the caller's spelling.
std::string fileTypeName(const std::string& driver) { return driver + " (" + fileTypeFilter(driver) + ")"; }

std::string fileTypeFilterEx(const std::string& driver, int32_t index) {
    if (isExcel(driver)) return kExcelFilter;
    return index == 1 ? "*.csv" : "*.txt";
}

void invoke(IDispatch* object, DISPID id, uint16_t flags, const std::vector<TVariant>& args) {
    TVariant result;
    TExcepInfo excep;
    // A failed call becomes an exception that carries the object's own description when there is
    // one.
    if (const HRESULT status = object->Invoke(id, LOCALE_ENGLISH_US, flags, args, &result, &excep); FAILED(status))
        throw TXAuto(status, excep.Description.empty() ? "The new data source failed." : excep.Description);
}

}  // namespace

TBvCatalogue::TBvCatalogue() : TAutoObject(kBvDatabaseProgId, kMembers) {}

IDispatch* TBvCatalogue::Make() { return new TBvCatalogue; }

TVariant TBvCatalogue::GetDataSet(const std::string& driver) {
    TComRef<IDispatch> source;
    std::string error;
    if (const HRESULT result = platform::CreateObjectOfClass(kBvDataSourceClsid, source, error); FAILED(result))
        throw TXAuto(result, error);
    TVariant ignored;
    source->Invoke(kDataSourceInit, LOCALE_ENGLISH_US, DISPATCH_METHOD, {}, &ignored, nullptr);
    // Has to follow Init, because the data source makes no table for a type while it has no
    // connection.
    invoke(source.Get(), kDataSourceDatabaseType, DISPATCH_PROPERTYPUT, {TVariant(isExcel(driver) ? bvdbExcel : bvdbText)});
    return TVariant(source.Get());
}

void TBvCatalogue::Call(const TAutoMember& member, TAutoCall& call) {
    switch (member.Id) {
        case dispInit: call.Return(kStatusOk); break;
        case dispGetDataSet: call.Return(GetDataSet(call.String(0))); break;
        case dispGetDrivers: call.Return("TEXT\r\nEXCEL\r\n"); break;
        case dispGetDriverType: call.Return(isExcel(call.String(0)) ? bvdtFile : bvdtFolder); break;
        case dispGetFileTypeName: call.Return(fileTypeName(call.String(0))); break;
        case dispGetFileTypeFilter: call.Return(fileTypeFilter(call.String(0))); break;
        case dispIsText: call.Return(static_cast<int16_t>(isExcel(call.String(0)) ? 0 : 1)); break;
        // Text drivers offer index 0, "*.txt", and index 1, "*.csv"; Excel has one filter whatever
        // the index.
        case dispGetFileTypeFilterCount: call.Return(isExcel(call.String(0)) ? 1 : 2); break;
        case dispGetFileTypeNameEx: {
            const std::string& driver = call.String(0);
            const int32_t index = call.I4(1);
            // "TEXT" with index 1 gives "CSV (Comma Delimited) (*.csv)", with index 0 "TEXT
            // (*.txt)".
            call.Return(isExcel(driver) || index <= 0
                            ? fileTypeName(driver)
                            : "CSV (Comma Delimited) (" + fileTypeFilterEx(driver, index) + ")");
            break;
        }
        case dispGetFileTypeFilterEx: call.Return(fileTypeFilterEx(call.String(0), call.I4(1))); break;
    }
}
