#include "TFlatSeparatorGadget.h"

TFlatSeparatorGadget::TFlatSeparatorGadget(int size, int height, int id, QWidget* parent)
    : QWidget(parent), Id(id), Extent(size > 0 ? size : DefaultSize, height > 0 ? height : DefaultHeight) {
    setFixedWidth(Extent.width());
}

QSize TFlatSeparatorGadget::sizeHint() const { return Extent; }
