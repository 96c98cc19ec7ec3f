#include "program_paths.h"

#include "platform/paths.h"

std::string ProgramRelativePath(std::string_view name) {
    const bool absolute =
        !name.empty() && (name[0] == '/' || name[0] == '\\' || (name.size() >= 2 && name[1] == ':'));
    return platform::NativePath(absolute ? std::string(name) : platform::JoinPath(platform::ProgramFolder(), name));
}
