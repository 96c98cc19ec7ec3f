#pragma once
// The class library's colour: a 4-byte value that is either an RGB colour
// (0x00bbggrr) or a system-colour index (0x80000000 | index), kept as held so that
// stored files round-trip; Rgb() resolves a system colour only when it is painted.
#include <cstdint>

class TColor {
public:
    constexpr TColor() = default;
    constexpr explicit TColor(uint32_t value) : value_(value) {}
    constexpr TColor(uint8_t r, uint8_t g, uint8_t b) : value_(uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16) {}

    static constexpr TColor FromSysIndex(int index) { return TColor(0x80000000u | uint32_t(index)); }

    constexpr uint32_t GetValue() const { return value_; }
    constexpr bool IsSysColor() const { return (value_ & 0xFF000000u) == 0x80000000u; }
    constexpr int Index() const { return int(value_ & 0x00FFFFFFu); }

    // The RGB value to paint with (0x00bbggrr).
    uint32_t Rgb() const;
    uint8_t Red() const { return uint8_t(Rgb()); }
    uint8_t Green() const { return uint8_t(Rgb() >> 8); }
    uint8_t Blue() const { return uint8_t(Rgb() >> 16); }

    constexpr bool operator==(const TColor&) const = default;

    static const TColor Black, White, LtGray, Gray, SysWindow, SysWindowText, SysBtnFace;

private:
    uint32_t value_ = 0;
};
