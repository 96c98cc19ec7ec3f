#include "TBtnBitmap.h"

#include "TModule.h"

#include <QColor>

std::unique_ptr<TBtnBitmap> TBtnBitmap::Load(const TModule& module, int id, TColor faceColor) {
    const QPixmap pixmap = module.LoadBitmap(id);
    if (pixmap.isNull()) return nullptr;
    return std::make_unique<TBtnBitmap>(pixmap.toImage(), faceColor);
}

QImage TBtnBitmap::Face(const QColor& face) const {
    QImage image = image_.convertToFormat(QImage::Format_ARGB32);
    const QRgb from = qRgb(faceColor_.Red(), faceColor_.Green(), faceColor_.Blue());
    const QRgb to = face.rgba();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == (from | 0xFF000000u)) line[x] = to;
    }
    return image;
}
