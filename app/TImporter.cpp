#include "TImporter.h"

#include "import_library.h"

#include "services/outside_libraries.h"

#include <cstring>

namespace {

std::string SlotText(const std::vector<char>& table, int index, int width) {
    const char* slot = table.data() + size_t(index) * size_t(width);
    return std::string(slot, strnlen(slot, size_t(width)));
}

}  // namespace

TImporter::TImporter(const std::string& libraryName, int firstIndex) {
    using namespace import_library;
    const std::string path = OutsideModulePath(libraryName);
    if (!path.empty()) Library = std::make_unique<QLibrary>(QString::fromStdString(path));
    if (!Library || !Library->load()) {
        Usable = false;
        Library.reset();
        return;
    }
    const auto names = reinterpret_cast<GetFormatNamesProc>(Library->resolve(GetFormatNamesEntry));
    const auto masks = reinterpret_cast<GetFileMasksProc>(Library->resolve(GetFileMasksEntry));
    const int count = names && masks ? names(nullptr) : 0;
    if (count >= 1) {
        FormatCount = count;
        FirstIndex = firstIndex;
        FormatNames.assign(size_t(count) * FormatNameSlot, '\0');
        FileMasks.assign(size_t(count) * FileMaskSlot, '\0');
        names(FormatNames.data());
        masks(FileMasks.data());
    } else {
        Usable = false;
    }
    Library->unload();
}

TImporter::~TImporter() = default;

std::string TImporter::FormatName(int format) const {
    return SlotText(FormatNames, format, import_library::FormatNameSlot);
}

std::string TImporter::FileMask(int format) const { return SlotText(FileMasks, format, import_library::FileMaskSlot); }
