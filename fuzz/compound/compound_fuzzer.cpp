// Label files come from anywhere: opening one must give a result code, never a crash.
#include "platform/TCompoundFile.h"
#include "platform/TStorage.h"
#include "platform/TStorageStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

void walk(platform::TStorage& storage, int depth) {
    if (depth > 8) return;
    std::vector<platform::StgElement> elements;
    if (storage.EnumElements(elements) != platform::StgResult::Ok) return;
    for (const auto& e : elements) {
        if (e.Kind == platform::StgKind::Storage) {
            std::shared_ptr<platform::TStorage> child;
            if (storage.OpenStorage(e.Name, child) == platform::StgResult::Ok) walk(*child, depth + 1);
        } else {
            std::shared_ptr<platform::TStorageStream> stream;
            std::string bytes;
            if (storage.OpenStream(e.Name, stream) == platform::StgResult::Ok) stream->ReadAll(bytes);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<platform::TCompoundFile> file;
    std::string image(reinterpret_cast<const char*>(data), size);
    if (platform::TCompoundFile::OpenImage(image, platform::StgMode::Read, file) == platform::StgResult::Ok)
        walk(*file->Root(), 0);
    return 0;
}
