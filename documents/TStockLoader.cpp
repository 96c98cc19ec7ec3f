#include "TStockLoader.h"

#include "services/messages.h"
#include "controls/TIO.h"
#include "platform/TDib.h"
#include "platform/TXOwl.h"
#include "platform/paths.h"

#include <optional>
#include <sstream>

namespace {

constexpr int MessageStockFile = 1017;

}  // namespace

bool TStockLoader::Open(int, const char* path) {
    if (path) Path = path;
    Head = {};
    // A FIFO or a device in the stock's place is refused, never waited on.
    std::string reason;
    const std::optional<std::string> read = platform::ReadFileBytes(platform::NativePath(Path), &reason);
    if (!read) throw TXOwl(MessageStockFile, "cannot read " + Path + ": " + reason);
    std::istringstream in(*read);
    try {
        TIO io(&in, nullptr);
        if (ReadHeadVersion(io) > LastVersionWithoutPreview) Head.Preview = ReadPreviewBlock(io, in);
        ReadHeadTexts(io, Head);
    } catch (const TXOwl& failure) {
        Head = {};
        ShowMessageById(nullptr, failure.TextId());
        return false;
    }
    return true;
}
