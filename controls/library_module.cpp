#include "library_module.h"

#include "platform/TModule.h"
#include "platform/TXOwl.h"

#include <memory>

namespace {

constexpr const char* kTexts =
    "10001\tThe window cannot be made from its dialog template: %s.\n"
    "10002\tThe stream has no file or memory block to read or write.\n"
    "10003\tThe file ends before the data it should hold.\n"
    "10004\tThe data cannot be written.\n"
    "10005\tA stored text is longer than the room for it.\n";

}  // namespace

const TModule& LibraryModule() {
    static const std::unique_ptr<TModule> module = TModule::FromText("trinket3.dll", kTexts);
    return *module;
}

std::string LibraryErrorText(const TXOwl& failure) {
    const std::string* text = LibraryModule().GetString(failure.TextId());
    if (!text) return failure.Detail();
    std::string sentence = *text;
    if (size_t at = sentence.find("%s"); at != std::string::npos) sentence.replace(at, 2, failure.Detail());
    return sentence;
}
