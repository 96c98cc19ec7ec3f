#include "TStockLoader.h"

#include "services/messages.h"
#include "controls/TIO.h"
#include "platform/TDib.h"
#include "platform/TXOwl.h"
#include "platform/paths.h"

#include <fstream>

namespace {

constexpr int MessageStockFile = 1017;

}  // namespace

bool TStockLoader::Open(int, const char* path) {
    if (path) Path = path;
    Head = {};
    std::ifstream in(platform::NativePath(Path), std::ios::binary);
    if (!in) throw TXOwl(MessageStockFile, "cannot open " + Path);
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
