#pragma once
// What the tests of drawing, printer binding and own-driver printing share: the
// printer table filled from the installed printers, the barcode engine bound, images
// of a given resolution, PDF pages rendered back to images, and ink found on them.
#include <gtest/gtest.h>

#include <QImage>
#include "OutsideReaders.h"
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "LabelTestSupport.h"
#include "checkdigit/TAlgo.h"
#include "printing/TBSModule.h"
#include "printing/printer_table.h"
#include "label/label_modes.h"
#include "platform/paths.h"
#include "platform/printers.h"

namespace printing_test {

// The printer table as the printer check at start-up fills it.
inline void FillPrinterTable(const std::string& defaultName = {}) {
    InitPrinterTable();
    for (const platform::PrinterEntry& printer : platform::InstalledPrinters()) {
        TCXPrinterInfo& entry = PrinterTable()[PrinterTableCount()++];
        entry.PrinterName = printer.name;
        entry.DriverName = printer.driver;
        entry.PortName = printer.port;
        entry.IsDefault = defaultName.empty() ? printer.isDefault : printer.name == defaultName;
    }
}

// A white image of `width` x `height` dots at `dpi`.
inline QImage Canvas(int width, int height, int dpi) {
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    image.fill(Qt::white);
    return image;
}

// The first page of a PDF file at 300 dpi.
inline QImage RenderPdf(const std::string& pdf, const testing_support::TempDir& dir) {
    return testing_support::RenderPdfPage(pdf, 300, 1, dir.file("page"));
}

inline bool Dark(QRgb pixel) { return qGray(pixel) < 128; }

// The dark dots inside `area` (dots) as a rectangle of dots; empty when there are none.
inline QRect Ink(const QImage& image, const QRect& area) {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (Dark(image.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return left == INT_MAX ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The texts ZXingReader reads from an image.
inline std::vector<std::string> Decode(const QImage& image) { return testing_support::DecodedTexts(image); }

// Keeps an image for a person to look at when VORD_RENDER_DIR names a folder.
inline void SaveForViewing(const QImage& image, const char* name) {
    if (const char* folder = std::getenv("VORD_RENDER_DIR")) image.save(QString::fromUtf8(folder) + "/" + name);
}

// A label test with the barcode engine bound and the printer table filled.
class PrintingTest : public LabelTest {
protected:
    void SetUp() override {
        LabelTest::SetUp();
        const std::string system = platform::JoinPath(platform::ProgramFolder(), "system");
        algo_.Setup(system.c_str(), nullptr);
        module_.BindEntryPoints();
        ASSERT_EQ(module_.Init(1, system.c_str(), &algo_, false), 0);
        SetBarcodeModule(&module_);
        FillPrinterTable();
    }
    void TearDown() override {
        SetBarcodeModule(nullptr);
        module_.Unload();
        LabelTest::TearDown();
    }

    TAlgo algo_;
    TBSModule module_;
};

}  // namespace printing_test
