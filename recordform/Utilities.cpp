#include "Utilities.h"

#include "vordlib_library.h"

#include "platform/desktop_entry.h"
#include "platform/paths.h"

#include <filesystem>

namespace {

using K = TAutoKind;

const std::vector<TAutoMember> kMembers = {
    {1, "CreateShortCut", K::Method, {VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, VT_BSTR, VT_I4}},
};

// The window show state and the icon's index in its file have no place in a desktop entry.
void CreateShortCut(const std::string& shortCut, const std::string& application, const std::string& parameters,
                    const std::string& workDir, const std::string& iconFile) {
    const std::string file = platform::NativePath(shortCut);
    platform::TDesktopShortcut entry;
    entry.Type = "Application";
    entry.Name = std::filesystem::path(platform::DesktopShortcutFile(file)).stem().string();
    entry.Exec = platform::ExecLine(application, parameters);
    entry.Path = workDir;
    entry.Icon = iconFile;
    platform::WriteDesktopShortcut(file, entry);
}

}  // namespace

Utilities::Utilities() : TAutoObject(kUtilitiesProgId, kMembers) {}

IDispatch* Utilities::Make() { return new Utilities; }

void Utilities::Call(const TAutoMember&, TAutoCall& call) {
    CheckModuleThread();
    CreateShortCut(call.String(0), call.String(1), call.String(2), call.String(3), call.String(5));
}
