// A small automation server for the layer's tests: one multi-instance class with a
// member of each kind and value type, and one single-instance class.
#include "platform/TAutoObject.h"
#include "platform/TClassFactory.h"
#include "platform/TXAuto.h"
#include "platform/automation.h"

#include <atomic>
#include <stdexcept>
#include <string>

namespace {

constexpr char kObjectClsid[] = "{7D1E3F10-5A2B-4C3D-8E4F-00000000A001}";
constexpr char kSingleClsid[] = "{7D1E3F10-5A2B-4C3D-8E4F-00000000A002}";
constexpr char kObjectProgId[] = "Brimvale.TestObject";
constexpr char kSingleProgId[] = "Brimvale.TestSingle";

std::atomic<int> liveObjects{0};

const std::vector<TAutoMember> kObjectMembers = {
    {1, "Echo", TAutoKind::Method, {VT_VARIANT}, VT_VARIANT},
    {2, "AddI2", TAutoKind::Method, {VT_I2, VT_I2}, VT_I2},
    {3, "AddI4", TAutoKind::Method, {VT_I4, VT_I4}, VT_I4},
    {4, "Join", TAutoKind::Method, {VT_BSTR, VT_BSTR}, VT_BSTR},
    {5, "Not", TAutoKind::Method, {VT_BOOL}, VT_BOOL},
    {6, "Divide", TAutoKind::Method, {VT_I4, VT_I4, VT_BYREF | VT_I4}, VT_I4},
    {7, "Fail", TAutoKind::Method, {VT_BSTR}},
    {8, "Name", TAutoKind::PropertyGet, {}, VT_BSTR},
    {8, "Name", TAutoKind::PropertyPut, {VT_BSTR}},
    {9, "Child", TAutoKind::Method, {}, VT_DISPATCH},
    {10, "Count", TAutoKind::Method, {VT_ARRAY | VT_VARIANT}, VT_I4, 1},
    {11, "Bump", TAutoKind::Method, {VT_BYREF | VT_I2}},
    {12, "FailWith", TAutoKind::Method, {VT_I4, VT_BSTR}},
};

class TTestObject : public TAutoObject {
public:
    TTestObject() : TAutoObject(kObjectProgId, kObjectMembers) { ++liveObjects; }
    ~TTestObject() override { --liveObjects; }

    static IDispatch* Make() { return new TTestObject; }

protected:
    void Call(const TAutoMember& member, TAutoCall& call) override {
        switch (member.Id) {
            case 1: call.Return(call.Arg(0)); break;
            case 2: call.Return(static_cast<int16_t>(call.I2(0) + call.I2(1))); break;
            case 3: call.Return(call.I4(0) + call.I4(1)); break;
            case 4: call.Return(call.String(0) + call.String(1)); break;
            case 5: call.Return(TVariant::Boolean(!call.Bool(0))); break;
            case 6:
                if (call.I4(1) == 0) throw std::runtime_error("Division by zero");
                call.Out(2) = call.I4(0) % call.I4(1);
                call.Return(call.I4(0) / call.I4(1));
                break;
            case 7: throw std::runtime_error(call.String(0));
            case 8:
                if (member.Kind == TAutoKind::PropertyPut)
                    name_ = call.String(0);
                else
                    call.Return(name_);
                break;
            case 9: {
                IDispatch* child = Make();
                call.Return(TVariant(child));
                child->Release();
                break;
            }
            case 10: call.Return(static_cast<int32_t>(call.Has(0) ? call.Elements(0).size() : 0)); break;
            case 11: call.Out(0) = static_cast<int16_t>(call.Out(0).I2() + 1); break;
            case 12: throw TXAuto(call.I4(0), call.String(1));
        }
    }

private:
    std::string name_;
};

const std::vector<TAutoMember> kSingleMembers = {{1, "Serial", TAutoKind::PropertyGet, {}, VT_I4}};

class TTestSingle : public TAutoObject {
public:
    TTestSingle() : TAutoObject(kSingleProgId, kSingleMembers), serial_(++made_) { ++liveObjects; }
    ~TTestSingle() override { --liveObjects; }

    static IDispatch* Make() { return new TTestSingle; }

protected:
    void Call(const TAutoMember&, TAutoCall& call) override { call.Return(serial_); }

private:
    static inline int32_t made_ = 0;
    int32_t serial_;
};

TClassFactory objectFactory(&TTestObject::Make, false);
TClassFactory singleFactory(&TTestSingle::Make, true);

const std::vector<platform::TCoClassEntry> kClasses = {
    {kObjectClsid, kObjectProgId, "Test Object", "Apartment"},
    {kSingleClsid, kSingleProgId, "Test Single Object", nullptr},
};
const platform::TTypeLibEntry kLibrary = {"{7D1E3F10-5A2B-4C3D-8E4F-00000000A000}", "1.0", "Test Library"};

}  // namespace

AUTOMATION_EXPORT HRESULT DllGetClassObject(const char* clsid, IClassFactory** factory) {
    return platform::GetClassObject(clsid, {{kObjectClsid, &objectFactory}, {kSingleClsid, &singleFactory}}, factory);
}

AUTOMATION_EXPORT HRESULT DllCanUnloadNow() { return liveObjects == 0 ? S_OK : S_FALSE; }

AUTOMATION_EXPORT HRESULT DllRegisterServer() {
    return platform::RegisterCoClasses(platform::ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer)),
                                       kClasses, kLibrary);
}

AUTOMATION_EXPORT HRESULT DllUnregisterServer() { return platform::UnregisterCoClasses(kClasses, kLibrary); }
