/*
 * Keeps the single proxy in a function's static variable, which creation fills and release
 * empties; the other functions only look at it and never create it.
 */
#include "bv_catalogue.h"

#include "IBvDatabase.h"

#include "platform/TXAuto.h"

#include <memory>

namespace {

std::unique_ptr<IBvDatabase>& catalogue() {
    static std::unique_ptr<IBvDatabase> proxy;
    return proxy;
}

}  // namespace

bool CreateBvCatalogue() {
    if (catalogue()) return true;
    auto proxy = std::make_unique<IBvDatabase>();
    try {
        proxy->Bind(IBvDatabase::ProgId);
        proxy->Init();
    } catch (const TXAuto&) {
        return false;
    }
    // Stored only after Bind and Init have both succeeded, so a failed attempt leaves the
    // catalogue null and a later call tries again.
    catalogue() = std::move(proxy);
    return true;
}

IBvDatabase* BvCatalogue() { return catalogue().get(); }

void ReleaseBvCatalogue() { catalogue().reset(); }

int16_t IsBvTextDriver(const std::string& driver) {
    IBvDatabase* proxy = BvCatalogue();
    return proxy ? proxy->IsText(driver) : 0;
}
