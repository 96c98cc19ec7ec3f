#include "dialogs/designer/object_defaults.h"

#include "services/TDeskTop.h"
#include "controls/TIO.h"
#include "label/TObject.h"

#include "platform/global_memory.h"
#include "platform/paths.h"

#include <string_view>

void WriteObjectDefaults(TObject& object) {
    HGLOBAL block = object.GetDefaultsBlock(true);
    if (!block) return;
    TIO io;
    io.SetOutputBlock(&block);
    io.Open();
    object.Write(io, true);
    io.Close();
    const size_t size = GlobalSize(block);
    const auto* bytes = static_cast<const char*>(GlobalLock(block));
    platform::WriteFileAtomically(
        platform::JoinPath(platform::NativePath(DeskTop().SystemDir), object.GetDownloadName()),
        std::string_view(bytes, size));
    GlobalUnlock(block);
}
