// A stand-in for the stand-alone printers' downloader: one class under its ProgID whose
// member 1 writes the arguments it was given, one call a line, to the file that the
// environment variable FAKE_DOWNLOADER_LOG names.
#include "platform/TAutoObject.h"
#include "platform/TClassFactory.h"
#include "platform/automation.h"

#include <atomic>
#include <cstdlib>
#include <fstream>

namespace {

constexpr char kClsid[] = "{5E2C81A4-3B6D-4F10-9C7A-00000000D001}";
constexpr char kProgId[] = "Pelldrop.Downloader";

// Raised by the constructor and lowered by the destructor of TFakeDownloader, and read by
// DllCanUnloadNow. Being atomic, it stays right when objects come and go on different threads.
std::atomic<int> liveObjects{0};

// The argument types must match, in order and kind, what Call reads: strings at 0 and 1, a long at
// 2.
const std::vector<TAutoMember> kMembers = {{1, "Send", TAutoKind::Method, {VT_BSTR, VT_BSTR, VT_I4}}};

class TFakeDownloader : public TAutoObject {
public:
    TFakeDownloader() : TAutoObject(kProgId, kMembers) { ++liveObjects; }
    ~TFakeDownloader() override { --liveObjects; }
    static IDispatch* Make() { return new TFakeDownloader; }

protected:
    void Call(const TAutoMember&, TAutoCall& call) override {
        const char* log = std::getenv("FAKE_DOWNLOADER_LOG");
        // Without the variable the call is accepted and leaves no trace.
        if (!log) return;
        // The temporary stream appends and is closed at the end of the statement, so the line is
        // in the file before Call returns. Arguments "a", "b" and 3 add the line a|b|3.
        std::ofstream(log, std::ios::app) << call.String(0) << '|' << call.String(1) << '|' << call.I4(2) << '\n';
    }
};

TClassFactory factory(&TFakeDownloader::Make, false);
const std::vector<platform::TCoClassEntry> kClasses = {{kClsid, kProgId, "Fake Downloader", "Apartment"}};
const platform::TTypeLibEntry kLibrary = {"{5E2C81A4-3B6D-4F10-9C7A-00000000D000}", "1.0", "Fake Downloader"};

}  // namespace

AUTOMATION_EXPORT HRESULT DllGetClassObject(const char* clsid, IClassFactory** made) {
    return platform::GetClassObject(clsid, {{kClsid, &factory}}, made);
}

// S_FALSE keeps COM from unloading the library while an object still needs its code.
AUTOMATION_EXPORT HRESULT DllCanUnloadNow() { return liveObjects == 0 ? S_OK : S_FALSE; }

AUTOMATION_EXPORT HRESULT DllRegisterServer() {
    // The function's own address picks out this library, not the process that loaded it.
    return platform::RegisterCoClasses(platform::ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer)),
                                       kClasses, kLibrary);
}

AUTOMATION_EXPORT HRESULT DllUnregisterServer() { return platform::UnregisterCoClasses(kClasses, kLibrary); }
