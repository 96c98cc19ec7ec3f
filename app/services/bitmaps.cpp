#include "bitmaps.h"

#include "platform/paths.h"

#include <QFileInfo>

QPixmap LoadBitmapResource(int id) {
    const std::string folder = platform::JoinPath(platform::ProgramFolder(), "resources/bitmaps");
    for (const char* extension : {".png", ".bmp", ".xpm"}) {
        const QString path = QString::fromStdString(platform::JoinPath(folder, std::to_string(id) + extension));
        if (QFileInfo::exists(path)) return QPixmap(path);
    }
    return {};
}
