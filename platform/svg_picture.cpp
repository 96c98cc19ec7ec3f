// The SVG module: Qt Svg's generator behind the module's one entry.
#include <QSvgGenerator>

#include <memory>
#include <type_traits>

#include "svg_picture_entry.h"

// C linkage keeps the symbol's name unmangled, so that the loader finds it under the text in
// kSvgPictureEntry.
extern "C" __attribute__((visibility("default"))) QPaintDevice* VordSvgPicture(QIODevice& output, const QSize& size,
                                                                               int dpi, const QString& description) {
    auto generator = std::make_unique<QSvgGenerator>();
    generator->setOutputDevice(&output);
    generator->setDescription(description);
    generator->setResolution(dpi);
    generator->setSize(size);
    generator->setViewBox(QRect(QPoint(0, 0), size));
    return generator.release();
}
// The loader casts a symbol found by name, which no compiler can check; this catches a signature
// that drifts from SvgPictureEntry.
static_assert(std::is_same_v<decltype(&VordSvgPicture), SvgPictureEntry>);
