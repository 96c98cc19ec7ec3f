#pragma once
// A context that draws a vector picture of one page, such as an SVG drawing, on any
// paint device: drawings become the device's own lines, shapes and texts as on a PDF
// page, and raster operations are emulated there in the same way.
#include "TDC.h"

class QPaintDevice;

class TPictureDC : public TDC {
public:
    // `device` must outlive the context; `size` is the picture in dots at `dpi`.
    // IsOk tells whether painting could begin.
    TPictureDC(QPaintDevice& device, const QSize& size, int dpi);
    ~TPictureDC() override;

    bool IsOk() const { return ok_; }

private:
    static TDeviceInfo Describe(const QSize& size, int dpi);

    bool ok_;
};
