#include "DevModeBlock.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace platform {
namespace {

constexpr size_t kSizesEnd = offsetof(DEVMODE, dmDriverExtra) + sizeof(uint16_t);

uint16_t readWord(std::span<const uint8_t> bytes, size_t offset) {
    return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

DevModeBlock DevModeBlock::Make(std::string_view deviceName, std::span<const uint8_t> driverExtra) {
    DevModeBlock block;
    block.bytes_.assign(sizeof(DEVMODE) + driverExtra.size(), 0);
    std::copy(driverExtra.begin(), driverExtra.end(), block.bytes_.begin() + sizeof(DEVMODE));
    DEVMODE* dm = block.Get();
    dm->dmSpecVersion = DM_SPECVERSION;
    dm->dmSize = sizeof(DEVMODE);
    dm->dmDriverExtra = static_cast<uint16_t>(driverExtra.size());
    block.SetDeviceName(deviceName);
    return block;
}

std::optional<DevModeBlock> DevModeBlock::FromStored(std::span<const uint8_t> stored, std::string* error) {
    if (stored.size() < kSizesEnd) {
        setError(error, "printer settings record of " + std::to_string(stored.size()) +
                            " bytes is too short to hold its own size");
        return std::nullopt;
    }
    const size_t size = readWord(stored, offsetof(DEVMODE, dmSize));
    const size_t extra = readWord(stored, offsetof(DEVMODE, dmDriverExtra));
    if (size + extra != stored.size()) {
        setError(error, "printer settings record is damaged: its sizes give " + std::to_string(size) + " + " +
                            std::to_string(extra) + " bytes, but " + std::to_string(stored.size()) +
                            " bytes are stored");
        return std::nullopt;
    }
    if (size < kMinDevModeSize) {
        setError(error, "printer settings record is damaged: its public part of " + std::to_string(size) +
                            " bytes is shorter than any known layout");
        return std::nullopt;
    }
    DevModeBlock block;
    if (size >= sizeof(DEVMODE)) {
        block.bytes_.assign(stored.begin(), stored.end());
        return block;
    }
    // An older, shorter public part: the fields it lacks read as unset.
    block.bytes_.assign(sizeof(DEVMODE) + extra, 0);
    std::copy_n(stored.begin(), size, block.bytes_.begin());
    std::copy(stored.begin() + static_cast<std::ptrdiff_t>(size), stored.end(),
              block.bytes_.begin() + sizeof(DEVMODE));
    block.Get()->dmSize = sizeof(DEVMODE);
    return block;
}

std::span<uint8_t> DevModeBlock::DriverExtra() {
    if (IsEmpty()) return {};
    return std::span<uint8_t>(bytes_).subspan(std::min<size_t>(Get()->dmSize, bytes_.size()));
}

std::span<const uint8_t> DevModeBlock::DriverExtra() const {
    if (IsEmpty()) return {};
    return std::span<const uint8_t>(bytes_).subspan(std::min<size_t>(Get()->dmSize, bytes_.size()));
}

std::string DevModeBlock::DeviceName() const {
    if (IsEmpty()) return {};
    const char* name = Get()->dmDeviceName;
    return std::string(name, strnlen(name, sizeof(DEVMODE::dmDeviceName)));
}

void DevModeBlock::SetDeviceName(std::string_view name) {
    if (IsEmpty()) return;
    char* field = Get()->dmDeviceName;
    std::memset(field, 0, sizeof(DEVMODE::dmDeviceName));
    std::memcpy(field, name.data(), std::min(name.size(), sizeof(DEVMODE::dmDeviceName) - 1));
}

}  // namespace platform
