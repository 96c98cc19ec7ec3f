#pragma once
// The entry of the module that makes SVG drawings (libvordsvg.so, over Qt Svg), which
// the platform library loads when the first one is made.
class QIODevice;
class QPaintDevice;
class QSize;
class QString;

inline constexpr char kSvgPictureModule[] = "libvordsvg.so";
inline constexpr char kSvgPictureEntry[] = "VordSvgPicture";
// A new paint device of the module's; the caller deletes it.
using SvgPictureEntry = QPaintDevice* (*)(QIODevice& output, const QSize& size, int dpi, const QString& description);
