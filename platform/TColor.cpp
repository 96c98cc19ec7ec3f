#include "TColor.h"

#include <array>
#include <cstddef>

namespace {

// Classic Windows defaults of the system colours, so painting is the same on every machine.
constexpr std::array<uint32_t, 31> kSystemColors = {
    0xC8D0D4, 0xA56E3A, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000, 0x000000, 0xFFFFFF, 0xC8D0D4,
    0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4, 0x808080, 0x808080, 0x000000, 0xC8D0D4, 0xFFFFFF, 0x404040,
    0xC8D0D4, 0x000000, 0xE1FFFF, 0xB5B5B5, 0x800000, 0xF0CAA6, 0xC0C0C0, 0xFF, 0xF0F0F0};

}  // namespace

uint32_t TColor::Rgb() const {
    if (!IsSysColor()) return value_ & 0x00FFFFFFu;
    std::size_t i = std::size_t(Index());
    return i < kSystemColors.size() ? kSystemColors[i] : 0;
}

const TColor TColor::Black(0, 0, 0);
const TColor TColor::White(255, 255, 255);
const TColor TColor::LtGray(192, 192, 192);
const TColor TColor::Gray(128, 128, 128);
const TColor TColor::SysWindow = TColor::FromSysIndex(5);
const TColor TColor::SysWindowText = TColor::FromSysIndex(8);
const TColor TColor::SysBtnFace = TColor::FromSysIndex(15);
