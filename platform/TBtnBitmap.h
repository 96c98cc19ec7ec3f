#pragma once
// A button's bitmap from a resource module: the pixels of the bitmap's face colour
// take the button face colour it is drawn with.
#include "TColor.h"

#include <QImage>

#include <memory>

class QColor;
class TModule;

class TBtnBitmap {
public:
    TBtnBitmap(QImage image, TColor faceColor) : image_(std::move(image)), faceColor_(faceColor) {}

    // The module's bitmap `id`; null when the module has none.
    static std::unique_ptr<TBtnBitmap> Load(const TModule& module, int id, TColor faceColor = TColor::LtGray);

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    // The bitmap with its face colour replaced by `face`.
    QImage Face(const QColor& face) const;

private:
    QImage image_;
    TColor faceColor_;
};
