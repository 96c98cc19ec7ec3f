/*
 * Builds the resource module on the first call, bitmap folder included, and returns that same
 * object from then on.
 */
#include "application_module.h"

#include "platform/TModule.h"
#include "platform/paths.h"

#include <memory>

const TModule& ApplicationModule() {
    static const std::unique_ptr<TModule> module = [] {
        auto own = std::make_unique<TModule>("quorra3");
        own->SetBitmapFolder(platform::JoinPath(platform::ProgramFolder(), "resources/bitmaps"));
        return own;
    }();
    return *module;
}
