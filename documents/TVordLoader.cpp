#include "TVordLoader.h"

#include "controls/TIO.h"
#include "platform/TCompoundFile.h"
#include "platform/TDib.h"
#include "platform/TStorage.h"
#include "platform/TStorageStream.h"
#include "platform/TXOwl.h"

using platform::StgResult;

namespace {

constexpr char ContentsStream[] = "Contents";
constexpr char PreviewStream[] = "VORD Preview";

}  // namespace

bool TVordLoader::Open(int, const char* path) {
    if (path) Path = path;
    Head = {};
    std::unique_ptr<platform::TCompoundFile> file;
    if (platform::TCompoundFile::Open(Path, platform::StgMode::Read, file) != StgResult::Ok) return false;
    std::shared_ptr<platform::TStorageStream> stream;
    if (file->Root()->OpenStream(ContentsStream, stream) != StgResult::Ok) return false;
    try {
        std::unique_ptr<std::iostream> contents = stream->OpenIOStream();
        TIO io(contents.get(), nullptr);
        ReadHeadVersion(io);
        ReadHeadTexts(io, Head);
    } catch (const TXOwl&) {
        return false;
    }
    if (file->Root()->OpenStream(PreviewStream, stream) != StgResult::Ok) return true;
    try {
        std::unique_ptr<std::iostream> preview = stream->OpenIOStream();
        TIO io(preview.get(), nullptr);
        Head.Preview = ReadPreviewBlock(io, *preview);
    } catch (const TXOwl&) {
        return false;
    }
    return true;
}
