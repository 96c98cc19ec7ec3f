/*
 * Serializes an object into a global memory block, then hands the block's bytes to the definition
 * file code for storing.
 */
#include "dialogs/designer/object_defaults.h"

#include "controls/TIO.h"
#include "controls/message_ids.h"
#include "label/TObject.h"
#include "services/TVordError.h"
#include "services/messages.h"
#include "variables/TDefinitionFileReader.h"

#include "platform/TOutwardText.h"
#include "platform/global_memory.h"

#include <string_view>

void WriteObjectDefaults(TObject& object, QWidget* parent) {
    HGLOBAL block = object.GetDefaultsBlock(true);
    // Without a block nothing is written and nothing is reported.
    if (!block) return;
    TIO io;
    io.SetOutputBlock(&block);
    io.Open();
    object.Write(io, true);
    io.Close();
    // The output got the handle's address, so size and bytes are taken from it only after writing
    // and closing.
    const size_t size = GlobalSize(block);
    const auto* bytes = static_cast<const char*>(GlobalLock(block));
    std::string failure;
    const bool stored = TDefinitionFileReader::StoreUserObjectDefaults(object.GetDownloadName(),
                                                                       std::string_view(bytes, size), failure);
    GlobalUnlock(block);
    if (stored) return;
    ErrorStack().PushOutward(platform::TOutwardText::Utf8(failure));
    ShowMessageById(parent, TextWriteFailed);
}
