// A stand-in of the record selection library's two classes that the designer calls, with
// their contract's dispatch ids and parameter types and just enough behaviour to show
// what a client sent: the proxies' tests run against it until the library is built.
#include "platform/TAutoObject.h"
#include "platform/TClassFactory.h"
#include "platform/TXAuto.h"
#include "platform/automation.h"

#include <fstream>
#include <map>
#include <string>

namespace {

using K = TAutoKind;

// Each row gives dispatch id, name, kind, parameter types and, where there is one, the return
// type. A property's get and put share an id, so Call has to look at the kind as well. The id is
// what counts, not the row's place: Password, 13, stands before SQL, 12.
const std::vector<TAutoMember> kRecordFormMembers = {
    {1, "Show", K::Method, {}, VT_BOOL},
    {2, "DatabaseName", K::PropertyGet, {}, VT_BSTR},
    {2, "DatabaseName", K::PropertyPut, {VT_BSTR}},
    {3, "TableName", K::PropertyGet, {}, VT_BSTR},
    {3, "TableName", K::PropertyPut, {VT_BSTR}},
    {4, "Open", K::Method, {}, VT_BOOL},
    {5, "Close", K::Method, {}},
    {6, "GetRecordCount", K::Method, {}, VT_I4},
    {7, "Next", K::Method, {}, VT_BOOL},
    {8, "Prev", K::Method, {}, VT_BOOL},
    {9, "GetFieldValue", K::Method, {VT_BSTR, VT_BYREF | VT_I2}, VT_BSTR},
    {10, "DatabaseFriendlyName", K::PropertyGet, {}, VT_BSTR},
    {10, "DatabaseFriendlyName", K::PropertyPut, {VT_BSTR}},
    {11, "DriverName", K::PropertyGet, {}, VT_BSTR},
    {11, "DriverName", K::PropertyPut, {VT_BSTR}},
    {13, "Password", K::PropertyGet, {}, VT_BSTR},
    {13, "Password", K::PropertyPut, {VT_BSTR}},
    {12, "SQL", K::PropertyGet, {}, VT_BSTR},
    {12, "SQL", K::PropertyPut, {VT_BSTR}},
    {14, "OpenSQL", K::Method, {}, VT_BOOL},
    {15, "PdxPassword", K::PropertyGet, {}, VT_BSTR},
    {15, "PdxPassword", K::PropertyPut, {VT_BSTR}},
    {16, "Language", K::PropertyGet, {}, VT_I4},
    {16, "Language", K::PropertyPut, {VT_I4}},
    {17, "HelpFileName", K::PropertyGet, {}, VT_BSTR},
    {17, "HelpFileName", K::PropertyPut, {VT_BSTR}},
    {18, "DlgPos", K::PropertyGet, {}, VT_BSTR},
    {18, "DlgPos", K::PropertyPut, {VT_BSTR}},
    {19, "DlgSize", K::PropertyGet, {}, VT_BSTR},
    {19, "DlgSize", K::PropertyPut, {VT_BSTR}},
    {20, "DlgColumnWidths", K::PropertyGet, {}, VT_BSTR},
    {20, "DlgColumnWidths", K::PropertyPut, {VT_BSTR}},
    {21, "DlgColumnFields", K::PropertyGet, {}, VT_BSTR},
    {21, "DlgColumnFields", K::PropertyPut, {VT_BSTR}},
};

// Properties are kept as they were put; the walk offers three records.
class TRecordFormStandIn : public TAutoObject {
public:
    TRecordFormStandIn() : TAutoObject("vordlib.RecordForm", kRecordFormMembers) {}
    static IDispatch* Make() { return new TRecordFormStandIn; }

protected:
    // Puts are dealt with first because they share ids with the gets. The value is stored under
    // the member's id, and a get with no case of its own reads it back: DlgPos put as 100,50 is
    // kept under 18 and returned from there.
    void Call(const TAutoMember& member, TAutoCall& call) override {
        if (member.Kind == K::PropertyPut) {
            values_[member.Id] = call.Arg(0);
            // A new database name replaces both passwords, 13 and 15, so a client has to put them
            // after DatabaseName.
            if (member.Id == 2) values_[13] = values_[15] = TVariant("");
            return;
        }
        switch (member.Id) {
            case 1: call.Return(TVariant::Boolean(true)); break;
            // Only the driver name decides whether Open succeeds; database and table names are not
            // looked at.
            case 4: call.Return(TVariant::Boolean(!values_[11].String().empty())); break;
            case 14: call.Return(TVariant::Boolean(!values_[12].String().empty())); break;
            // Goes back to before the first record; the stored properties are kept.
            case 5: position_ = -1; break;
            case 6: call.Return(int32_t{3}); break;
            // Positions run from 0 to 2, with -1 before the first. From -1, three calls return
            // true and end at 2; the fourth fails the first test, so the increment is skipped and
            // the position stays at 2.
            case 7: call.Return(TVariant::Boolean(position_ < 2 && ++position_ >= 0)); break;
            // Moves from 2 to 1 or 1 to 0; at 0 or -1 it returns false without moving.
            case 8: call.Return(TVariant::Boolean(position_ > 0 && --position_ >= 0)); break;
            case 9:
                if (call.String(0) == "MISSING") {
                    // The status travels in the by-reference argument and the text as the return
                    // value; a status of 1 makes the proxy's GetFieldValue return false.
                    call.Out(1) = int16_t{1};
                    call.Return("");
                } else {
                    call.Out(1) = int16_t{0};
                    // The position counts from 0 but the text from 1, so position 1 gives "NAME of
                    // record 2".
                    call.Return(call.String(0) + " of record " + std::to_string(position_ + 1));
                }
                break;
            case 16: call.Return(values_[16].I4() - 1); break;
            default: call.Return(values_[member.Id]);
        }
    }

private:
    // Keyed by dispatch id. Reading a property that was never put adds a default entry rather than
    // failing.
    std::map<DISPID, TVariant> values_;
    int32_t position_ = -1;
};

// The integers are the fifth and seventh parameters, which Call reads at indexes 4 and 6.
const std::vector<TAutoMember> kUtilitiesMembers = {
    {1, "CreateShortCut", K::Method, {VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, VT_BSTR, VT_I4}},
};

// Writes what it was given, one argument a line, to the shortcut's file.
class TUtilitiesStandIn : public TAutoObject {
public:
    TUtilitiesStandIn() : TAutoObject("vordlib.Utilities", kUtilitiesMembers) {}
    static IDispatch* Make() { return new TUtilitiesStandIn; }

protected:
    void Call(const TAutoMember&, TAutoCall& call) override {
        // Binary mode keeps each line end a single byte, which the test's exact comparison relies
        // on.
        std::ofstream out(call.String(0), std::ios::binary);
        out << call.String(1) << '\n' << call.String(2) << '\n' << call.String(3) << '\n' << call.I4(4) << '\n'
            << call.String(5) << '\n' << call.I4(6) << '\n';
    }
};

// The class ids are used both for registration and in DllGetClassObject, so what is registered is
// what the factories serve.
constexpr char kRecordFormClsid[] = "{561754B4-381D-11D2-92E8-0060979EBBEA}";
constexpr char kUtilitiesClsid[] = "{9B1F0AB4-A3E4-4F24-B06E-B7E9B774E6F5}";

// The flag makes the record form single-instance: every client gets the same object and shares its
// properties and position.
TClassFactory recordFormFactory(&TRecordFormStandIn::Make, true);
TClassFactory utilitiesFactory(&TUtilitiesStandIn::Make, false);

// The last entry is the threading model: the record form names none, the utilities use Apartment.
const std::vector<platform::TCoClassEntry> kClasses = {
    {kRecordFormClsid, "vordlib.RecordForm", "RecordForm Object", nullptr},
    {kUtilitiesClsid, "vordlib.Utilities", "Utilities Object", "Apartment"},
};
const platform::TTypeLibEntry kLibrary = {"{561754B1-381D-11D2-92E8-0060979EBBEA}", "1.0", "vordlib Library"};

}  // namespace

AUTOMATION_EXPORT HRESULT DllGetClassObject(const char* clsid, IClassFactory** factory) {
    return platform::GetClassObject(clsid, {{kRecordFormClsid, &recordFormFactory}, {kUtilitiesClsid, &utilitiesFactory}},
                                    factory);
}

// Always refuses to unload, so the static factories and member tables stay in place for as long as
// a client may hold an object.
AUTOMATION_EXPORT HRESULT DllCanUnloadNow() { return S_FALSE; }

// The function's own address identifies the module it lives in, so the path registered is this
// library's and not that of the test program that loaded it.
AUTOMATION_EXPORT HRESULT DllRegisterServer() {
    return platform::RegisterCoClasses(platform::ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer)),
                                       kClasses, kLibrary);
}

// Works from the same tables as registration, so a class added there is also removed here.
AUTOMATION_EXPORT HRESULT DllUnregisterServer() { return platform::UnregisterCoClasses(kClasses, kLibrary); }
