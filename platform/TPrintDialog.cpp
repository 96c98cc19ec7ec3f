#include "TPrintDialog.h"

#include <cstring>

void TPrintDialog::TData::SetDevNames(const std::string& driver, const std::string& device, const std::string& output) {
    driver_ = driver;
    device_ = device;
    output_ = output;
}

void TPrintDialog::TData::ClearDevNames() {
    driver_.clear();
    device_.clear();
    output_.clear();
}

DEVMODE* TPrintDialog::TData::GetDevMode() {
    return devMode_.empty() ? nullptr : reinterpret_cast<DEVMODE*>(devMode_.data());
}

const DEVMODE* TPrintDialog::TData::GetDevMode() const {
    return devMode_.empty() ? nullptr : reinterpret_cast<const DEVMODE*>(devMode_.data());
}

void TPrintDialog::TData::SetDevMode(const void* record, size_t size) {
    if (!record || size == 0) {
        devMode_.clear();
        return;
    }
    // A copy first: the record may lie inside the block it replaces.
    std::vector<uint8_t> copy(size);
    std::memcpy(copy.data(), record, size);
    devMode_ = std::move(copy);
}
