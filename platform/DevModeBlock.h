#pragma once
// A DEVMODE together with its driver's extra bytes, kept in one block as drivers
// and label files hand it over. A block is empty (no settings) or whole: its public
// part holds at least the 156 bytes of DEVMODE, and its size is always exactly
// dmSize + dmDriverExtra, so the record and the driver's bytes can be read
// without running past the block.
#include "devmode.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class DevModeBlock {
public:
    DevModeBlock() = default;

    // A fresh record for a device: dmSize 156, dmSpecVersion, the device name
    // (cut to 31 characters) and the driver's extra bytes after it.
    static DevModeBlock Make(std::string_view deviceName, std::span<const uint8_t> driverExtra = {});

    // A stored record, accepted only when its dmSize plus dmDriverExtra is exactly
    // the stored length and its public part is of a known layout. A public part
    // shorter than 156 bytes is widened with zeros (its driver bytes kept as they
    // are). On refusal `error` says why and nothing is returned.
    static std::optional<DevModeBlock> FromStored(std::span<const uint8_t> stored, std::string* error = nullptr);

    bool IsEmpty() const { return bytes_.empty(); }
    explicit operator bool() const { return !IsEmpty(); }

    // The record; null for an empty block.
    DEVMODE* Get() { return IsEmpty() ? nullptr : reinterpret_cast<DEVMODE*>(bytes_.data()); }
    const DEVMODE* Get() const { return IsEmpty() ? nullptr : reinterpret_cast<const DEVMODE*>(bytes_.data()); }
    DEVMODE* operator->() { return Get(); }
    const DEVMODE* operator->() const { return Get(); }

    // dmSize + dmDriverExtra: the bytes a file or a copy holds.
    size_t TotalSize() const { return bytes_.size(); }
    std::span<const uint8_t> Bytes() const { return bytes_; }
    std::span<uint8_t> DriverExtra();
    std::span<const uint8_t> DriverExtra() const;

    std::string DeviceName() const;
    void SetDeviceName(std::string_view name);

    bool operator==(const DevModeBlock&) const = default;

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace platform
