#include "platform/TAutoProxy.h"
#include "platform/TVariant.h"
#include "platform/TXAuto.h"
#include "platform/automation.h"
#include "platform/registry.h"

#include "CountingDispatch.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using testing_support::ScopedSettingsFolder;

namespace {

constexpr char kServer[] = AUTOMATION_TEST_SERVER;
constexpr char kProgId[] = "Brimvale.TestObject";
constexpr char kClsid[] = "{7D1E3F10-5A2B-4C3D-8E4F-00000000A001}";

std::string defaultValue(const std::string& keyPath, const char* name = nullptr) {
    HKEY key = 0;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "<missing>";
    char data[512] = {};
    uint32_t size = sizeof data;
    uint32_t type = 0;
    const int32_t result = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<uint8_t*>(data), &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? std::string(data) : "<no value>";
}

bool keyExists(const std::string& keyPath) { return defaultValue(keyPath) != "<missing>"; }

class Automation : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_EQ(platform::RegisterServer(kServer, error), S_OK) << error;
        ASSERT_EQ(platform::CreateObject(kProgId, object_, error), S_OK) << error;
    }

    DISPID id(const char* name) {
        DISPID dispid = -1;
        EXPECT_EQ(object_->GetIDsOfNames(name, LOCALE_ENGLISH_US, &dispid), S_OK) << name;
        return dispid;
    }

    HRESULT call(const char* name, const std::vector<TVariant>& args, TVariant* result = nullptr,
                 uint16_t flags = DISPATCH_METHOD) {
        excep_ = {};
        return object_->Invoke(id(name), LOCALE_ENGLISH_US, flags, args, result, &excep_);
    }

    ScopedSettingsFolder settings_;
    TComRef<IDispatch> object_;
    TExcepInfo excep_;
};

TEST_F(Automation, EveryValueKindTravelsByNameAndBack) {
    TComRef<IDispatch> other;
    std::string error;
    ASSERT_EQ(platform::CreateObject(kProgId, other, error), S_OK);
    const std::vector<TVariant> values = {
        TVariant(),
        TVariant(static_cast<int16_t>(-32768)),
        TVariant(static_cast<int32_t>(2147483647)),
        TVariant::Boolean(true),
        TVariant::Boolean(false),
        TVariant("M\xFCller \x80"),
        TVariant(other.Get()),
        TVariant::Array({TVariant(static_cast<int32_t>(1)), TVariant("two")}),
    };
    for (const TVariant& value : values) {
        TVariant back;
        ASSERT_EQ(call("Echo", {value}, &back), S_OK) << value.Type();
        EXPECT_EQ(back.Type(), value.Type());
        EXPECT_TRUE(back == value) << value.Type();
    }
    TVariant yes;
    ASSERT_EQ(call("Not", {TVariant::Boolean(false)}, &yes), S_OK);
    EXPECT_EQ(yes.Type(), VT_BOOL);
    EXPECT_TRUE(yes.Bool());
}

TEST_F(Automation, ArgumentsAreConvertedToTheDeclaredTypes) {
    struct Case {
        const char* member;
        std::vector<TVariant> args;
        HRESULT expected;
        TVariant result;
    };
    const std::vector<Case> cases = {
        {"AddI2", {TVariant(static_cast<int32_t>(100)), TVariant("23")}, S_OK, TVariant(static_cast<int16_t>(123))},
        {"AddI2", {TVariant(static_cast<int32_t>(40000)), TVariant(static_cast<int16_t>(1))}, DISP_E_OVERFLOW, {}},
        {"AddI4", {TVariant(" 7 "), TVariant::Boolean(true)}, S_OK, TVariant(static_cast<int32_t>(6))},
        {"AddI4", {TVariant("seven"), TVariant(static_cast<int32_t>(1))}, DISP_E_TYPEMISMATCH, {}},
        {"Join", {TVariant(static_cast<int16_t>(12)), TVariant::Boolean(false)}, S_OK, TVariant("12False")},
        {"Join", {TVariant(), TVariant("x")}, S_OK, TVariant("x")},
        {"Not", {TVariant("True")}, S_OK, TVariant::Boolean(false)},
        {"Join", {TVariant("only one")}, DISP_E_BADPARAMCOUNT, {}},
        {"Count", {}, S_OK, TVariant(static_cast<int32_t>(0))},
        {"Count", {TVariant::Array({TVariant(), TVariant(), TVariant()})}, S_OK, TVariant(static_cast<int32_t>(3))},
        {"Count", {TVariant("not an array")}, DISP_E_TYPEMISMATCH, {}},
    };
    for (const Case& c : cases) {
        TVariant result;
        EXPECT_EQ(call(c.member, c.args, &result), c.expected) << c.member;
        if (c.expected == S_OK) {
            EXPECT_TRUE(result == c.result) << c.member << " gave type " << result.Type();
        }
    }
}

TEST_F(Automation, OutParametersComeBackInTheCallersVariants) {
    TVariant rest;
    TVariant quotient;
    ASSERT_EQ(call("Divide", {TVariant(static_cast<int32_t>(17)), TVariant(static_cast<int32_t>(5)), TVariant::Ref(rest)},
                   &quotient),
              S_OK);
    EXPECT_EQ(quotient.I4(), 3);
    EXPECT_EQ(rest.Type(), VT_I4);
    EXPECT_EQ(rest.I4(), 2);

    TVariant counter(static_cast<int32_t>(41));  // converted in place to the declared I2
    ASSERT_EQ(call("Bump", {TVariant::Ref(counter)}), S_OK);
    EXPECT_EQ(counter.Type(), VT_I2);
    EXPECT_EQ(counter.I2(), 42);

    EXPECT_EQ(call("Bump", {TVariant(static_cast<int16_t>(1))}), DISP_E_TYPEMISMATCH) << "a value where a reference belongs";
}

TEST_F(Automation, PropertiesAreReadAndWritten) {
    ASSERT_EQ(call("Name", {TVariant("Gr\xFC\xDF")}, nullptr, DISPATCH_PROPERTYPUT), S_OK);
    TVariant name;
    ASSERT_EQ(call("Name", {}, &name, DISPATCH_PROPERTYGET), S_OK);
    EXPECT_EQ(name.String(), "Gr\xFC\xDF");
    EXPECT_EQ(call("Name", {}, &name, DISPATCH_METHOD), DISP_E_MEMBERNOTFOUND) << "a property is not a method";
}

TEST_F(Automation, AFailingMemberGivesItsHresultDescriptionAndProgId) {
    EXPECT_EQ(call("Fail", {TVariant("Cannot perform this operation on an open dataset")}), E_UNEXPECTED);
    EXPECT_EQ(excep_.Scode, E_UNEXPECTED);
    EXPECT_EQ(excep_.Description, "Cannot perform this operation on an open dataset");
    EXPECT_EQ(excep_.Source, kProgId);

    EXPECT_EQ(call("FailWith", {TVariant(static_cast<int32_t>(E_INVALIDARG)), TVariant("own code")}), E_INVALIDARG);
    EXPECT_EQ(excep_.Description, "own code");

    TVariant rest;
    EXPECT_EQ(call("Divide", {TVariant(static_cast<int32_t>(1)), TVariant(static_cast<int32_t>(0)), TVariant::Ref(rest)}),
              E_UNEXPECTED);
    EXPECT_EQ(excep_.Description, "Division by zero");
}

TEST_F(Automation, NamesAreFoundWithoutRegardToCaseAndUnknownNamesAreRefused) {
    DISPID a = 0;
    DISPID b = 0;
    EXPECT_EQ(object_->GetIDsOfNames("addi2", LOCALE_ENGLISH_US, &a), S_OK);
    EXPECT_EQ(object_->GetIDsOfNames("ADDI2", LOCALE_ENGLISH_US, &b), S_OK);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(object_->GetIDsOfNames("Nothing", LOCALE_ENGLISH_US, &a), DISP_E_UNKNOWNNAME);
    TVariant result;
    EXPECT_EQ(object_->Invoke(99, LOCALE_ENGLISH_US, DISPATCH_METHOD, {}, &result, nullptr), DISP_E_MEMBERNOTFOUND);
}

TEST_F(Automation, ObjectsTravelAsValues) {
    TVariant child;
    ASSERT_EQ(call("Child", {}, &child), S_OK);
    ASSERT_EQ(child.Type(), VT_DISPATCH);
    TAutoProxy proxy;
    proxy.Bind(child.Object());
    child = TVariant();
    DISPID join = 0;
    ASSERT_EQ(proxy.Object()->GetIDsOfNames("Join", LOCALE_ENGLISH_US, &join), S_OK);
    TVariant joined;
    EXPECT_EQ(proxy.Object()->Invoke(join, LOCALE_ENGLISH_US, DISPATCH_METHOD, {TVariant("a"), TVariant("b")}, &joined,
                                     nullptr),
              S_OK);
    EXPECT_EQ(joined.String(), "ab");
}

TEST_F(Automation, CallsFromAnotherThreadAreRefused) {
    HRESULT fromThread = S_OK;
    DISPID dispid = 0;
    std::thread([&] {
        TVariant result;
        fromThread = object_->Invoke(2, LOCALE_ENGLISH_US, DISPATCH_METHOD,
                                     {TVariant(static_cast<int16_t>(1)), TVariant(static_cast<int16_t>(2))}, &result,
                                     nullptr);
    }).join();
    EXPECT_EQ(fromThread, RPC_E_WRONG_THREAD);
    std::thread([&] { fromThread = object_->GetIDsOfNames("AddI2", LOCALE_ENGLISH_US, &dispid); }).join();
    EXPECT_EQ(fromThread, RPC_E_WRONG_THREAD);
}

TEST_F(Automation, ASingleInstanceClassGivesItsOneObject) {
    TComRef<IDispatch> first;
    TComRef<IDispatch> second;
    std::string error;
    ASSERT_EQ(platform::CreateObject("Brimvale.TestSingle", first, error), S_OK) << error;
    ASSERT_EQ(platform::CreateObject("Brimvale.TestSingle", second, error), S_OK) << error;
    EXPECT_EQ(first.Get(), second.Get());
    TComRef<IDispatch> another;
    ASSERT_EQ(platform::CreateObject(kProgId, another, error), S_OK);
    EXPECT_NE(another.Get(), object_.Get()) << "a multi-instance class makes a new object each time";
}

TEST_F(Automation, RegistrationWritesExactlyItsEntriesAndUnregistrationRemovesThem) {
    EXPECT_EQ(defaultValue(std::string("CLSID\\") + kClsid), "Test Object");
    EXPECT_EQ(defaultValue(std::string("CLSID\\") + kClsid + "\\InprocServer32"), kServer);
    EXPECT_EQ(defaultValue(std::string("CLSID\\") + kClsid + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(defaultValue(std::string("CLSID\\") + kClsid + "\\ProgID"), kProgId);
    EXPECT_EQ(defaultValue(std::string(kProgId) + "\\CLSID"), kClsid);
    EXPECT_EQ(defaultValue("CLSID\\{7D1E3F10-5A2B-4C3D-8E4F-00000000A002}\\InprocServer32", "ThreadingModel"),
              "<no value>")
        << "a class without a threading model";
    EXPECT_EQ(defaultValue("TypeLib\\{7D1E3F10-5A2B-4C3D-8E4F-00000000A000}\\1.0"), "Test Library");

    const char* another = "CLSID\\{7D1E3F10-5A2B-4C3D-8E4F-0000000BEEF0}";
    HKEY anotherKey = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, another, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &anotherKey, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(anotherKey);
    object_.Reset();
    std::string error;
    ASSERT_EQ(platform::UnregisterServer(kServer, error), S_OK) << error;
    EXPECT_FALSE(keyExists(std::string("CLSID\\") + kClsid));
    EXPECT_FALSE(keyExists(kProgId));
    EXPECT_FALSE(keyExists("TypeLib")) << "a key left empty goes";
    EXPECT_TRUE(keyExists(another)) << "only the server's own keys go";
    RegDeleteTree(HKEY_CLASSES_ROOT, another);

    TComRef<IDispatch> object;
    EXPECT_EQ(platform::CreateObject(kProgId, object, error), REGDB_E_CLASSNOTREG);
    EXPECT_NE(error.find(kProgId), std::string::npos) << error;
    EXPECT_FALSE(object);

    TAutoProxy proxy;
    try {
        proxy.Bind(kProgId);
        FAIL() << "bound to an unregistered class";
    } catch (const TXAuto& e) {
        EXPECT_EQ(e.Result(), REGDB_E_CLASSNOTREG);
        EXPECT_NE(std::string(e.what()).find(kProgId), std::string::npos);
    }
    EXPECT_FALSE(proxy.IsBound());
}

TEST_F(Automation, AMissingOrBrokenModuleIsAClearError) {
    testing_support::TempDir folder;
    std::string error;
    EXPECT_EQ(platform::RegisterServer(folder.file("missing.so"), error), CO_E_DLLNOTFOUND);
    EXPECT_NE(error.find("missing.so"), std::string::npos) << error;

    // A registration whose module file has gone.
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, (std::string("CLSID\\") + kClsid + "\\InprocServer32").c_str(), 0,
                             nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::string gone = folder.file("gone.so");
    RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const uint8_t*>(gone.c_str()),
                  static_cast<uint32_t>(gone.size() + 1));
    RegCloseKey(key);
    TComRef<IDispatch> object;
    EXPECT_EQ(platform::CreateObject(kProgId, object, error), CO_E_DLLNOTFOUND);
    EXPECT_NE(error.find("gone.so"), std::string::npos) << error;

    // A file that is no module: the loader's own text.
    testing_support::WriteFile(gone, "not a module");
    EXPECT_EQ(platform::CreateObject(kProgId, object, error), CO_E_ERRORINDLL);
    EXPECT_NE(error.find("cannot be loaded"), std::string::npos) << error;

    std::filesystem::remove(gone);
    EXPECT_EQ(platform::RegisterServerIfMissing(kProgId, kServer, error), S_OK) << "its module file is gone";
    EXPECT_EQ(platform::RegisterServerIfMissing(kProgId, kServer, error), S_FALSE);
    EXPECT_EQ(platform::CreateObject(kProgId, object, error), S_OK) << error;
}

TEST_F(Automation, RegisterServerIfMissingLeavesAStandingRegistration) {
    std::string error;
    EXPECT_EQ(platform::RegisterServerIfMissing(kProgId, kServer, error), S_FALSE);
    object_.Reset();
    ASSERT_EQ(platform::UnregisterServer(kServer, error), S_OK);
    EXPECT_EQ(platform::RegisterServerIfMissing(kProgId, kServer, error), S_OK);
    EXPECT_EQ(defaultValue(std::string(kProgId) + "\\CLSID"), kClsid);
}

TEST_F(Automation, TheRegistrationProgramRegistersAndUnregisters) {
    object_.Reset();
    std::string error;
    ASSERT_EQ(platform::UnregisterServer(kServer, error), S_OK);
    for (const auto& [arguments, registered] :
         std::vector<std::pair<QStringList, bool>>{{{kServer}, true}, {{"-u", kServer}, false}}) {
        QProcess program;
        program.start(VORDREG_PROGRAM, arguments);
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        EXPECT_EQ(keyExists(std::string(kProgId) + "\\CLSID"), registered) << arguments.join(' ').toStdString();
    }
    QProcess program;
    program.start(VORDREG_PROGRAM, {"/nowhere/none.so"});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(program.readAllStandardError().contains("none.so"));
}

class JoinProxy : public TAutoProxy {
public:
    std::string Join(const std::string& a, const std::string& b) {
        return Invoke(join_, DISPATCH_METHOD, {TVariant(a), TVariant(b)}).String();
    }
    void Fail(const std::string& text) { Invoke(fail_, DISPATCH_METHOD, {TVariant(text)}, false); }

private:
    static inline Member join_{"Join"};
    static inline Member fail_{"Fail"};
};

TEST_F(Automation, AProxyAsksEachNameOnceForItsClassAndPassesItsLocale) {
    CountingDispatch first(object_.Get());
    CountingDispatch second(object_.Get());
    JoinProxy a;
    JoinProxy b;
    a.Bind(&first);
    b.Bind(&second);
    EXPECT_EQ(a.Join("x", "y"), "xy");
    EXPECT_EQ(a.Join("x", "z"), "xz");
    EXPECT_EQ(b.Join("1", "2"), "12");
    EXPECT_EQ(first.namesAsked.size() + second.namesAsked.size(), 1u);
    for (LCID locale : first.locales) EXPECT_EQ(locale, 1033u);
    try {
        a.Fail("Table does not exists.");
        FAIL();
    } catch (const TXAuto& e) {
        EXPECT_EQ(e.Result(), E_UNEXPECTED);
        EXPECT_STREQ(e.what(), "Table does not exists.");
        EXPECT_EQ(e.Source(), kProgId);
    }
    a.Unbind();
    b.Unbind();
}

}  // namespace
