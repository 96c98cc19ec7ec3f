/*
 * Turns a Windows library or program name into the path of an existing file, or an empty text.
 * ProgramPath must be set first, or bare names are sought in the executable's own folder.
 */
#include "outside_libraries.h"

#include "startflags.h"
#include "textcompare.h"

#include "platform/paths.h"

#include <QFileInfo>

namespace {

constexpr std::string_view WindowsSuffix = ".dll";

// The program file's folder; the executable's own when the program path has none, never
// the current folder.
std::string ProgramFolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? platform::ProgramFolder() : path.substr(0, slash);
}

std::string ProgramFolderFile(const std::string& name) { return platform::JoinPath(ProgramFolderOf(ProgramPath), name); }

}  // namespace

std::string OutsideModulePath(const std::string& name) {
    if (name.empty()) return {};
    std::string file = name;
    // The suffix matches in any letter case, so "OEM.DLL" becomes "OEM.so"; a name that is only
    // ".dll" stays as it is.
    if (file.size() > WindowsSuffix.size() &&
        CompareTextNoCase(std::string_view(file).substr(file.size() - WindowsSuffix.size()), WindowsSuffix) == 0)
        file.replace(file.size() - WindowsSuffix.size(), WindowsSuffix.size(), ".so");
    // A backslash also counts as a folder separator, so the test comes before the conversion to a
    // native path.
    const bool bare = file.find_first_of("/\\") == std::string::npos;
    const std::string path = bare ? platform::NativePath(ProgramFolderFile(file)) : platform::NativePath(file);
    return QFileInfo(QString::fromStdString(path)).isFile() ? path : std::string();
}
