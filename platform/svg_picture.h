#pragma once
// SVG drawings, made by a module over Qt Svg (libvordsvg.so) that the platform library
// loads when the first one is made, so that a run making none maps neither.
#include <memory>

class QIODevice;
class QPaintDevice;
class QSize;
class QString;

namespace platform {

// A paint device that writes an SVG drawing of `size` dots at `dpi` (its view box the
// same) with `description` to `output` when painting ends; `output` must outlive it.
// Null when the module cannot be loaded.
std::unique_ptr<QPaintDevice> MakeSvgPicture(QIODevice& output, const QSize& size, int dpi, const QString& description);

}  // namespace platform
