#include "TPictureDC.h"

#include <algorithm>

TPictureDC::TDeviceInfo TPictureDC::Describe(const QSize& size, int dpi) {
    TDeviceInfo info;
    info.DpiX = info.DpiY = std::max(dpi, 1);
    info.Paper = size;
    info.Printable = QRect(QPoint(0, 0), size);
    return info;
}

TPictureDC::TPictureDC(QPaintDevice& device, const QSize& size, int dpi)
    : TDC(TTarget::Pdf, Describe(size, dpi)), ok_(StartPainting(device)) {}

TPictureDC::~TPictureDC() { EndPainting(); }
