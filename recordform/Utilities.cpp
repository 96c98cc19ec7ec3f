#include "Utilities.h"

#include "vordlib_library.h"

#include "platform/codepage.h"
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
    // Clients send Windows-1252; file names and desktop entries here are UTF-8.
    const auto text = [&call](int index) { return platform::AnsiToUnicode(call.String(index)).toStdString(); };
    CreateShortCut(text(0), text(1), text(2), text(3), text(5));
}
