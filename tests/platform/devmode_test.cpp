#include "platform/DevModeBlock.h"
#include "platform/devmode.h"

#include <gtest/gtest.h>

#include <QSizeF>

#include <cstddef>
#include <cstring>
#include <vector>

using namespace platform;

namespace {

std::vector<uint8_t> storedRecord(uint16_t size, uint16_t extra, size_t length) {
    std::vector<uint8_t> bytes(length, 0);
    if (length >= 40) {
        std::memcpy(bytes.data() + offsetof(DEVMODE, dmSize), &size, 2);
        std::memcpy(bytes.data() + offsetof(DEVMODE, dmDriverExtra), &extra, 2);
    }
    return bytes;
}

}  // namespace

TEST(DevMode, FieldsSitWhereStoredFilesHaveThem) {
    struct Case {
        size_t offset;
        size_t expected;
        const char* field;
    };
    const Case cases[] = {
        {offsetof(DEVMODE, dmSize), 36, "dmSize"},
        {offsetof(DEVMODE, dmDriverExtra), 38, "dmDriverExtra"},
        {offsetof(DEVMODE, dmFields), 40, "dmFields"},
        {offsetof(DEVMODE, dmOrientation), 44, "dmOrientation"},
        {offsetof(DEVMODE, dmPaperSize), 46, "dmPaperSize"},
        {offsetof(DEVMODE, dmPaperLength), 48, "dmPaperLength"},
        {offsetof(DEVMODE, dmPaperWidth), 50, "dmPaperWidth"},
        {offsetof(DEVMODE, dmCopies), 54, "dmCopies"},
        {offsetof(DEVMODE, dmPrintQuality), 58, "dmPrintQuality"},
        {offsetof(DEVMODE, dmYResolution), 64, "dmYResolution"},
        {offsetof(DEVMODE, dmFormName), 70, "dmFormName"},
        {offsetof(DEVMODE, dmLogPixels), 102, "dmLogPixels"},
        {offsetof(DEVMODE, dmPanningHeight), 152, "dmPanningHeight"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.offset, c.expected) << c.field;
}

TEST(DevMode, StoredRecordIsAcceptedOnlyWhenItsSizesMatchItsLength) {
    struct Case {
        uint16_t size, extra;
        size_t length;
        bool accepted;
        const char* why;
    };
    const Case cases[] = {
        {156, 0, 156, true, "plain record"},
        {156, 40, 196, true, "record with driver bytes"},
        {68, 8, 76, true, "oldest layout"},
        {156, 40, 190, false, "driver bytes cut off"},
        {156, 0, 200, false, "bytes beyond the sizes"},
        {40, 0, 40, false, "public part shorter than any layout"},
        {0, 0, 20, false, "too short to hold the sizes"},
        {0xFFFF, 0xFFFF, 156, false, "sizes that overflow"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto block = DevModeBlock::FromStored(storedRecord(c.size, c.extra, c.length), &error);
        EXPECT_EQ(block.has_value(), c.accepted) << c.why;
        EXPECT_EQ(error.empty(), c.accepted) << c.why << ": " << error;
    }
    std::string error;
    DevModeBlock::FromStored(storedRecord(156, 40, 190), &error);
    EXPECT_NE(error.find("190"), std::string::npos) << error;
}

TEST(DevMode, StoredBytesComeBackAsTheyWere) {
    std::vector<uint8_t> stored = storedRecord(156, 24, 180);
    for (size_t i = 156; i < stored.size(); ++i) stored[i] = static_cast<uint8_t>(i);
    stored[offsetof(DEVMODE, dmPaperSize)] = 9;
    const auto block = DevModeBlock::FromStored(stored);
    ASSERT_TRUE(block);
    EXPECT_EQ(std::vector<uint8_t>(block->Bytes().begin(), block->Bytes().end()), stored);
    EXPECT_EQ(block->DriverExtra().size(), 24u);
    EXPECT_EQ(block->DriverExtra()[0], 156);
    EXPECT_EQ((*block)->dmPaperSize, 9);
}

TEST(DevMode, AnOlderShortRecordIsWidenedAndKeepsItsDriverBytes) {
    std::vector<uint8_t> stored = storedRecord(68, 4, 72);
    stored[offsetof(DEVMODE, dmOrientation)] = 2;
    stored[68] = 0xA1;
    stored[71] = 0xA4;
    const auto block = DevModeBlock::FromStored(stored);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->TotalSize(), 160u);
    EXPECT_EQ((*block)->dmSize, 156);
    EXPECT_EQ((*block)->dmOrientation, 2);
    EXPECT_EQ((*block)->dmLogPixels, 0);
    ASSERT_EQ(block->DriverExtra().size(), 4u);
    EXPECT_EQ(block->DriverExtra()[0], 0xA1);
    EXPECT_EQ(block->DriverExtra()[3], 0xA4);
}

TEST(DevMode, DeviceNameIsCutToItsField) {
    DevModeBlock block = DevModeBlock::Make(std::string(40, 'x'));
    EXPECT_EQ(block.DeviceName(), std::string(31, 'x'));
    block.SetDeviceName("PDF");
    EXPECT_EQ(block.DeviceName(), "PDF");
    EXPECT_EQ(block->dmSize, 156);
    EXPECT_TRUE(DevModeBlock().DeviceName().empty());
}

TEST(DevMode, PaperCodesBecomeQtPageSizes) {
    struct Case {
        int16_t code, width, length;
        QPageSize::PageSizeId id;
        double widthMm, lengthMm;
    };
    const Case cases[] = {
        {9, 0, 0, QPageSize::A4, 210, 297},
        {1, 0, 0, QPageSize::Letter, 215.9, 279.4},
        {0, 0, 0, QPageSize::Letter, 215.9, 279.4},    // code 0 is Letter's sheet
        {12, 0, 0, QPageSize::Custom, 250, 354},       // the code's sheet, not Qt's JIS B4
        {256, 1000, 500, QPageSize::Custom, 100, 50},  // wider than long, still portrait
        {-3, 600, 800, QPageSize::Custom, 60, 80},     // no table for negative codes
        {300, 450, 700, QPageSize::Custom, 45, 70},    // a driver's own code
    };
    for (const auto& c : cases) {
        DEVMODE dm{};
        dm.dmPaperSize = c.code;
        dm.dmPaperWidth = c.width;
        dm.dmPaperLength = c.length;
        const QPageSize size = DevModePageSize(dm);
        ASSERT_TRUE(size.isValid()) << c.code;
        EXPECT_EQ(size.id(), c.id) << c.code;
        const QSizeF mm = size.size(QPageSize::Millimeter);
        EXPECT_NEAR(mm.width(), c.widthMm, 0.2) << c.code;
        EXPECT_NEAR(mm.height(), c.lengthMm, 0.2) << c.code;
    }
    DEVMODE noSize{};
    noSize.dmPaperSize = DMPAPER_USER;
    EXPECT_FALSE(DevModePageSize(noSize).isValid());
}

TEST(DevMode, QtPageSizesBecomeCodesWithPortraitSizes) {
    struct Case {
        QPageSize size;
        int16_t code, width, length;
        bool carriesSize;
    };
    const Case cases[] = {
        {QPageSize(QPageSize::A4), 9, 2100, 2970, false},
        {QPageSize(QPageSize::Letter), 1, 2159, 2794, false},
        {QPageSize(QPageSize::JisB4), DMPAPER_USER, 2570, 3640, true},
        {QPageSize(QSizeF(100, 50), QPageSize::Millimeter, QString(), QPageSize::ExactMatch), DMPAPER_USER, 1000,
         500, true},
    };
    for (const auto& c : cases) {
        DEVMODE dm{};
        SetDevModePageSize(dm, c.size);
        EXPECT_EQ(dm.dmPaperSize, c.code) << c.size.name().toStdString();
        EXPECT_EQ(dm.dmPaperWidth, c.width) << c.size.name().toStdString();
        EXPECT_EQ(dm.dmPaperLength, c.length) << c.size.name().toStdString();
        EXPECT_TRUE(dm.dmFields & DM_PAPERSIZE);
        EXPECT_EQ((dm.dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH)) != 0, c.carriesSize);
    }
}

TEST(DevMode, ASheetOfItsOwnTurnedGoesToAPageLayoutAndBack) {
    DEVMODE dm{};
    dm.dmPaperSize = DMPAPER_USER;
    dm.dmPaperWidth = 1000;
    dm.dmPaperLength = 1500;
    dm.dmOrientation = DMORIENT_LANDSCAPE;

    const QPageLayout layout = DevModePageLayout(dm);
    EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
    const QSizeF portrait = layout.pageSize().size(QPageSize::Millimeter);
    EXPECT_NEAR(portrait.width(), 100, 0.1);
    EXPECT_NEAR(portrait.height(), 150, 0.1);

    DEVMODE back{};
    SetDevModePageSize(back, layout.pageSize());
    SetDevModeOrientation(back, layout.orientation());
    EXPECT_EQ(back.dmPaperSize, DMPAPER_USER);
    EXPECT_EQ(back.dmPaperWidth, 1000);
    EXPECT_EQ(back.dmPaperLength, 1500);
    EXPECT_EQ(back.dmOrientation, DMORIENT_LANDSCAPE);
}

TEST(DevMode, ResolutionComesFromQualityThenYResolution) {
    DEVMODE dm{};
    EXPECT_EQ(DevModeResolution(dm), 0);
    dm.dmPrintQuality = -3;  // a quality class, not dots
    dm.dmYResolution = 203;
    EXPECT_EQ(DevModeResolution(dm), 203);
    dm.dmPrintQuality = 300;
    EXPECT_EQ(DevModeResolution(dm), 300);
    EXPECT_EQ(DevModeCopies(dm), 1);
}
