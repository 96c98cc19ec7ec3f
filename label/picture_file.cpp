#include "picture_file.h"

#include "services/TDeskTop.h"
#include "services/messages.h"
#include "services/utilities.h"
#include "platform/paths.h"

namespace {

constexpr int TextPictureNotLoaded = 15030;

}  // namespace

std::string PictureNotLoadedText(const std::string& name, const std::string& documentPath) {
    // The first place the picture is looked for where something other than a file stands.
    std::string what;
    for (const std::string& place : FileCandidates(name, documentPath, "graphics", DeskTop().GraphicsDir)) {
        what = platform::NotAFileReason(place);
        if (!what.empty()) break;
    }
    return FormatText(LoadResString(TextPictureNotLoaded), {what.empty() ? name : name + ": " + what});
}
