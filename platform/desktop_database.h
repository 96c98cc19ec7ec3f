#pragma once
// The desktop's caches in a data folder ($XDG_DATA_HOME or a system one): the MIME
// database compiled from mime/packages, and the MIME cache of the applications folder.
// After a program's files there change, the desktop's own tools bring them up to date
// where they are installed. A cache made from nothing goes, with the folders left empty,
// so that a registration taken back leaves the data folder as it was.
#include <string>

namespace platform {

void UpdateDesktopDatabases(const std::string& dataFolder);

// Removes `folder` when it is empty, then each empty parent up to, not including, `top`.
void RemoveEmptyFolders(const std::string& folder, const std::string& top);

}  // namespace platform
