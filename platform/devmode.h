#pragma once
// The printer settings record (DEVMODE) as label files and drivers hand it over:
// 156 bytes of public fields, then the driver's extra bytes. Sizes and offsets are
// those of the stored files, so the record is packed and its size asserted.
//
// Paper: dmPaperSize is a paper code (1 to 40 the standard sheets, 256 a size of
// the user's own); dmPaperWidth and dmPaperLength are the sheet in tenths of a
// millimetre, always as the sheet stands in portrait; dmOrientation says apart
// whether it is printed turned (2) or not (1).
#include <bit>
#include <cstdint>
#include <optional>

#include <QPageLayout>
#include <QPageSize>


#pragma pack(push, 1)
struct DEVMODE {
    char dmDeviceName[32];
    uint16_t dmSpecVersion;
    uint16_t dmDriverVersion;
    uint16_t dmSize;         // bytes of the public part
    uint16_t dmDriverExtra;  // bytes of the driver's part that follows it
    uint32_t dmFields;       // DM_xxx: which fields below are set
    int16_t dmOrientation;
    int16_t dmPaperSize;
    int16_t dmPaperLength;
    int16_t dmPaperWidth;
    int16_t dmScale;
    int16_t dmCopies;
    int16_t dmDefaultSource;
    int16_t dmPrintQuality;  // dots per inch when positive, a quality class when negative
    int16_t dmColor;
    int16_t dmDuplex;
    int16_t dmYResolution;
    int16_t dmTTOption;
    int16_t dmCollate;
    char dmFormName[32];
    uint16_t dmLogPixels;
    uint32_t dmBitsPerPel;
    uint32_t dmPelsWidth;
    uint32_t dmPelsHeight;
    uint32_t dmNup;
    uint32_t dmDisplayFrequency;
    uint32_t dmICMMethod;
    uint32_t dmICMIntent;
    uint32_t dmMediaType;
    uint32_t dmDitherType;
    uint32_t dmReserved1;
    uint32_t dmReserved2;
    uint32_t dmPanningWidth;
    uint32_t dmPanningHeight;
};
#pragma pack(pop)
static_assert(sizeof(DEVMODE) == 156, "the stored printer settings record is 156 bytes");
static_assert(std::endian::native == std::endian::little, "stored records are little-endian");

inline constexpr uint16_t DM_SPECVERSION = 0x0401;
inline constexpr uint32_t DM_ORIENTATION = 0x1, DM_PAPERSIZE = 0x2, DM_PAPERLENGTH = 0x4, DM_PAPERWIDTH = 0x8,
                          DM_SCALE = 0x10, DM_COPIES = 0x100, DM_DEFAULTSOURCE = 0x200, DM_PRINTQUALITY = 0x400,
                          DM_COLOR = 0x800, DM_DUPLEX = 0x1000, DM_YRESOLUTION = 0x2000, DM_TTOPTION = 0x4000,
                          DM_COLLATE = 0x8000, DM_FORMNAME = 0x10000;
inline constexpr int16_t DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2;
inline constexpr int16_t DMPAPER_LETTER = 1, DMPAPER_A4 = 9, DMPAPER_USER = 256;
inline constexpr int16_t DMBIN_AUTO = 7;

// The smallest public part a stored record may have (the oldest layout ends after
// dmTTOption); shorter public parts are widened to the full 156 bytes on loading.
inline constexpr uint16_t kMinDevModeSize = 68;

namespace platform {

// A sheet in tenths of a millimetre, portrait.
struct PaperExtent {
    int width = 0;
    int length = 0;
    bool operator==(const PaperExtent&) const = default;
};

// The standard sheet of paper codes 0 to 40 (0 is taken as Letter); nothing for
// any other code, whose size the record itself must give.
std::optional<PaperExtent> StandardPaperExtent(int paperCode);
// The first standard code (1 to 40) whose sheet is this one to within a millimetre;
// DMPAPER_USER for a sheet no standard code names.
int16_t StandardPaperCode(const PaperExtent& extent);

// The sheet the record describes: the standard sheet of its code, else its own
// width and length; nothing when neither gives a usable size.
std::optional<PaperExtent> DevModePaperExtent(const DEVMODE& dm);

// To Qt: the sheet as a page size (a named one where Qt has the same sheet under
// the same code), the orientation, the resolution (0: not set) and the copies.
QPageSize DevModePageSize(const DEVMODE& dm);
QPageLayout::Orientation DevModeOrientation(const DEVMODE& dm);
int DevModeResolution(const DEVMODE& dm);
int DevModeCopies(const DEVMODE& dm);
// The whole page layout without margins, for writers that take one.
QPageLayout DevModePageLayout(const DEVMODE& dm);

// From Qt: code and portrait size of a page size (code 256 for sheets that no
// standard code names exactly), orientation, resolution and copies; each sets
// its DM_xxx bits.
void SetDevModePageSize(DEVMODE& dm, const QPageSize& size);
void SetDevModeOrientation(DEVMODE& dm, QPageLayout::Orientation orientation);
void SetDevModeResolution(DEVMODE& dm, int dotsPerInch);
void SetDevModeCopies(DEVMODE& dm, int copies);

}  // namespace platform
