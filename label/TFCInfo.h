#pragma once
// One font in the font-metrics cache: the printer and font it was measured for,
// and the A, B and C widths of its 256 character codes in that printer's dots.
#include <array>
#include <cstdint>
#include <string>

class TFCInfo {
public:
    // The three widths of one character code: space before the glyph, the glyph,
    // space after it. Where only plain widths are known they sit in B.
    struct TWidths {
        int32_t A = 0;
        int32_t B = 0;
        int32_t C = 0;
    };
    static constexpr int32_t NotMeasured = 9999;  // in B: the code was not measured yet

    std::string DeviceName;
    char FaceName[32] = {};
    int SizeX = 0;  // the text's PtSizeX and PtSizeY
    int SizeY = 0;
    // The printer's dots per inch: one device name ("PDF") can measure at several.
    int ResolutionX = 0;
    int ResolutionY = 0;
    int CharSet = 0;
    uint8_t Bold = 0;
    uint8_t Italic = 0;
    uint8_t TurnedExtents = 0;     // this device reports extents of turned text turned
    uint8_t SubstituteChar = 0;    // the code whose width '?' took, 0 none
    std::array<TWidths, 256> Widths;

    // The name is copied; face, sizes, resolution, character set and flags start
    // empty and the caller fills them before it adds the entry. Codes 0 to 31 have
    // no width, the others are not measured.
    explicit TFCInfo(const char* deviceName);
    TFCInfo(const TFCInfo&) = delete;
    TFCInfo& operator=(const TFCInfo&) = delete;

    // The face name, cut to the 31 characters the buffer holds.
    void SetFaceName(const char* face);
};
