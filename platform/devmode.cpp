/*
 * Translates between the printer settings record and Qt's page size, orientation, resolution and
 * copies. Reading goes from paper code to sheet through the standard table, with the record's own
 * width and length as the fallback; writing goes the other way and marks what it set in dmFields.
 * The readers do not consult dmFields, they judge by the values alone. Lengths are whole tenths of
 * a millimetre throughout, so sheets are compared with a tolerance.
 */
#include "devmode.h"

#include <QMarginsF>
#include <QSizeF>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace platform {
namespace {

// The standard sheets by paper code, width x length in tenths of a millimetre.
constexpr std::array<PaperExtent, 41> kStandardPapers = {{
    {2159, 2794}, {2159, 2794}, {2159, 2794}, {2794, 4318}, {4318, 2794}, {2159, 3556}, {1397, 2159},
    {1841, 2667}, {2970, 4200}, {2100, 2970}, {2100, 2970}, {1485, 2100}, {2500, 3540}, {1820, 2570},
    {2159, 3302}, {2150, 2750}, {2540, 3556}, {2794, 4318}, {2159, 2794}, {984, 2254},  {1047, 2413},
    {1143, 2635}, {1206, 2794}, {1270, 2921}, {1016, 1270}, {1270, 1524}, {1524, 1778}, {1100, 2200},
    {1620, 2290}, {3240, 4580}, {2290, 3240}, {1140, 1620}, {1140, 2290}, {2500, 3530}, {1760, 2500},
    {1760, 1250}, {1100, 2300}, {984, 1905},  {920, 1651},  {3778, 2794}, {2159, 3048},
}};

// Sheets that differ by less than a millimetre are the same sheet.
constexpr int kSameSheet = 10;

// The limit itself is excluded: a difference of 9 tenths is the same sheet, 10 is another. Width
// and length must both agree, so a turned sheet does not match.
bool sameSheet(const PaperExtent& a, const PaperExtent& b) {
    return std::abs(a.width - b.width) < kSameSheet && std::abs(a.length - b.length) < kSameSheet;
}

// Rounds before clamping, so 2158.9999 becomes 2159. Negative values become 0 and large ones
// 32767, which keeps the cast from wrapping.
int16_t toField(double value) {
    return static_cast<int16_t>(std::clamp(std::lround(value), 0L, 32767L));
}

PaperExtent extentOf(const QPageSize& size) {
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return {toField(mm.width() * 10), toField(mm.height() * 10)};
}

}  // namespace

std::optional<PaperExtent> StandardPaperExtent(int paperCode) {
    if (paperCode < 0 || paperCode >= static_cast<int>(kStandardPapers.size())) return std::nullopt;
    return kStandardPapers[static_cast<size_t>(paperCode)];
}

int16_t StandardPaperCode(const PaperExtent& extent) {
    // Starts at 1 because entry 0 repeats Letter. Several codes share a sheet and the lowest wins:
    // 2100 x 2970 gives 9, though entry 10 is the same.
    for (size_t code = 1; code < kStandardPapers.size(); ++code)
        if (sameSheet(kStandardPapers[code], extent)) return static_cast<int16_t>(code);
    return DMPAPER_USER;
}

std::optional<PaperExtent> DevModePaperExtent(const DEVMODE& dm) {
    // A standard code outranks the record's own width and length, even when those differ from the
    // table.
    if (auto standard = StandardPaperExtent(dm.dmPaperSize)) return standard;
    if (dm.dmPaperWidth > 0 && dm.dmPaperLength > 0) return PaperExtent{dm.dmPaperWidth, dm.dmPaperLength};
    return std::nullopt;
}

QPageSize DevModePageSize(const DEVMODE& dm) {
    const auto extent = DevModePaperExtent(dm);
    if (!extent) return {};
    if (dm.dmPaperSize != DMPAPER_USER) {
        // Qt's named sheet only where it is the same sheet under the same code.
        const QPageSize named(QPageSize::id(dm.dmPaperSize));
        if (named.isValid() && named.id() != QPageSize::Custom && named.windowsId() == dm.dmPaperSize &&
            sameSheet(extentOf(named), *extent))
            return named;
    }
    // The tenths become millimetres, 2100 to 210.0. ExactMatch keeps Qt from replacing the sheet
    // by a standard one that is merely close.
    return QPageSize(QSizeF(extent->width / 10.0, extent->length / 10.0), QPageSize::Millimeter, QString(),
                     QPageSize::ExactMatch);
}

QPageLayout::Orientation DevModeOrientation(const DEVMODE& dm) {
    return dm.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait;
}

int DevModeResolution(const DEVMODE& dm) {
    // A negative quality names a class and not a density, so the vertical resolution is tried
    // next: -4 with 600 gives 600.
    if (dm.dmPrintQuality > 0) return dm.dmPrintQuality;
    if (dm.dmYResolution > 0) return dm.dmYResolution;
    return 0;
}

int DevModeCopies(const DEVMODE& dm) { return dm.dmCopies > 0 ? dm.dmCopies : 1; }

QPageLayout DevModePageLayout(const DEVMODE& dm) {
    return QPageLayout(DevModePageSize(dm), DevModeOrientation(dm), QMarginsF());
}

void SetDevModePageSize(DEVMODE& dm, const QPageSize& size) {
    if (!size.isValid()) return;
    const PaperExtent extent = extentOf(size);
    int code = size.windowsId();
    // A code from 1 to 40 is kept only if the table agrees with the measured sheet. Code 0 is in
    // the table too, hence the test on `code`, which sends it to the branch below to become
    // DMPAPER_USER. Codes from 41 to 32767 are kept with the measured size.
    if (auto standard = StandardPaperExtent(code); standard && code > 0) {
        if (!sameSheet(*standard, extent)) code = DMPAPER_USER;
    } else if (code <= 0 || code > 32767) {
        code = DMPAPER_USER;
    }
    dm.dmPaperSize = static_cast<int16_t>(code);
    dm.dmPaperWidth = static_cast<int16_t>(extent.width);
    dm.dmPaperLength = static_cast<int16_t>(extent.length);
    // The table's figures replace the measured ones, so that rounding in Qt's sizes does not reach
    // the record. DMPAPER_USER is outside the table and keeps the measurement.
    if (auto standard = StandardPaperExtent(code)) {
        dm.dmPaperWidth = static_cast<int16_t>(standard->width);
        dm.dmPaperLength = static_cast<int16_t>(standard->length);
    }
    dm.dmFields |= DM_PAPERSIZE;
    // A sheet of the user's own is only carried by its width and length.
    if (code == DMPAPER_USER) dm.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
}

void SetDevModeOrientation(DEVMODE& dm, QPageLayout::Orientation orientation) {
    dm.dmOrientation = orientation == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    dm.dmFields |= DM_ORIENTATION;
}

void SetDevModeResolution(DEVMODE& dm, int dotsPerInch) {
    if (dotsPerInch <= 0) return;
    dm.dmPrintQuality = toField(dotsPerInch);
    dm.dmYResolution = toField(dotsPerInch);
    dm.dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
}

void SetDevModeCopies(DEVMODE& dm, int copies) {
    // toField turns a negative count into 0, and the maximum then raises it to 1.
    dm.dmCopies = std::max<int16_t>(1, toField(copies));
    dm.dmFields |= DM_COPIES;
}

}  // namespace platform
