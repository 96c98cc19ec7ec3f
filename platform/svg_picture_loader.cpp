/*
 * Makes SVG paint devices through an entry point looked up in a separately loaded module. The
 * lookup runs at the first request and its result, success or failure, serves all later ones.
 */
#include "svg_picture.h"

#include <QPaintDevice>

#include <string>

#include "module_entry.h"
#include "suite_log.h"
#include "svg_picture_entry.h"

namespace platform {
namespace {

// Tried once: without the module a copy carries no SVG drawing.
SvgPictureEntry entry() {
    // Initialising a function's static is thread-safe and happens once, so a missing module is
    // also remembered and warned about a single time.
    static const SvgPictureEntry loaded = [] {
        std::string problem;
        const auto found =
            reinterpret_cast<SvgPictureEntry>(LoadModuleEntry(kSvgPictureModule, kSvgPictureEntry, problem));
        if (!found) qCWarning(SuiteLog, "The SVG module %s cannot be loaded: %s.", kSvgPictureModule, problem.c_str());
        return found;
    }();
    return loaded;
}

}  // namespace

std::unique_ptr<QPaintDevice> MakeSvgPicture(QIODevice& output, const QSize& size, int dpi,
                                             const QString& description) {
    const SvgPictureEntry make = entry();
    return std::unique_ptr<QPaintDevice>(make ? make(output, size, dpi, description) : nullptr);
}

}  // namespace platform
