#include "variables/class_defaults.h"

#include "controls/TProfileIO.h"
#include "variables/TLabelContext.h"

#include <exception>

namespace {

constexpr int CurrentVersion = 29;

}  // namespace

std::unique_ptr<TProfileIO> ClassDefaults(TIO& io, TLabelContext* label, const std::function<void(TIO&)>& write) {
    const auto* profile = dynamic_cast<const TProfileIO*>(&io);
    if (!profile) return nullptr;
    std::unique_ptr<TProfileIO> defaults = TProfileIO::Follow(*profile);
    defaults->SetVersion(CurrentVersion);
    // Writers lay a record out by the label's version; the keys follow the current one.
    const int version = label ? label->GetVersion() : CurrentVersion;
    if (label) label->SetVersion(CurrentVersion);
    try {
        write(*defaults);
    } catch (const std::exception&) {
        defaults.reset();
    }
    if (label) label->SetVersion(version);
    return defaults;
}
