#include "barcode_def.h"

#include "platform/paths.h"
#include "platform/profile.h"

#include <QFileInfo>

std::string BarcodeDefPath(const std::string& folder) {
    std::string direct = platform::NativePath(platform::JoinPath(folder, "BARCODE.DEF"));
    if (QFileInfo::exists(QString::fromStdString(direct))) return direct;
    return platform::NativePath(platform::JoinPath(platform::JoinPath(folder, "resources"), "BARCODE.DEF"));
}

void ReadBarcodeDef(const std::string& path, TBarcodeLimits (&limits)[BarcodeSlotCount]) {
    // One shared copy of the file for the 47 sections instead of a read per key.
    platform::ProfileSession session(path);
    for (int slot = 0; slot < BarcodeSlotCount; ++slot) {
        TBarcodeLimits& l = limits[slot];
        l = TBarcodeLimits{};
        l.Slot = slot;
        const std::string section = std::to_string(slot);
        const char* file = path.c_str();
        l.Defined = GetPrivateProfileInt(section.c_str(), "Defined", 0, file) != 0;
        if (!l.Defined) continue;
        l.MinX = GetPrivateProfileInt(section.c_str(), "MinX", 0, file);
        l.MinY = GetPrivateProfileInt(section.c_str(), "MinY", 0, file);
        l.MaxX = GetPrivateProfileInt(section.c_str(), "MaxX", 0, file);
        l.MaxY = GetPrivateProfileInt(section.c_str(), "MaxY", 0, file);
    }
}
