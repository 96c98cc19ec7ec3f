// The printer query over the own-driver escape channel, the printer cache, and the
// value lists of the barcode dialog.
#include "EngineTestSupport.h"

#include "barcode/TBarServer.h"
#include "barcode/TPrinterDriver.h"
#include "platform/RecordingDriver.h"
#include "platform/TComboBoxData.h"
#include "platform/TPrinter.h"
#include "platform/devmode.h"
#include "platform/own_driver.h"
#include "platform/paths.h"
#include "platform/print_dc.h"
#include "platform/printer_context.h"
#include "platform/printers.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace engine_test;
using platform::RecordingDriver;

class TestPrinter : public TPrinter {
public:
    TPrintDialog::TData& GetSetup() override { return setup; }
    TPrintDialog::TData setup;
};

// The mode word of the tail at the end of the printer's DEVMODE.
int16_t ModeWord(TestPrinter& printer) {
    const uint8_t* bytes = printer.setup.GetDevModeBytes();
    int16_t word;
    std::memcpy(&word, bytes + printer.setup.GetDevModeSize() - sizeof(platform::OwnDriverTail), sizeof word);
    return word;
}

class PrinterQuery : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetSystemPrintersEnabled(false);
        platform::InstallPrinterContexts();
    }
    void TearDown() override {
        platform::SetPrinterResolutionQuery(nullptr);
        platform::UnregisterOwnDriver("Label printer");
        platform::SetSystemPrintersEnabled(true);
        TPrinterDriver::SetQueryDisabled(false);
    }

    // An own driver of this version that prints the given types, with one ratio row
    // per entry of `rows` (narrow, wide, widths 2, 3, 4).
    std::shared_ptr<RecordingDriver> Install(int16_t version, std::vector<int> types, int16_t modeWord = 0,
                                             std::vector<std::pair<int, int>> rows = {{1, 3}}) {
        auto driver = std::make_shared<RecordingDriver>(version, 1, modeWord);
        driver->Answer(8, {.result = 1, .answer = 0, .data = {8, 0, 1, 0}});
        driver->AnswerWith([types, rows](const RecordingDriver::Record& r) -> std::optional<RecordingDriver::Reply> {
            if (r.subCode != 9) return std::nullopt;
            TPrinterCapability answer{};
            std::memcpy(&answer, r.data.data(), std::min(r.data.size(), sizeof answer));
            const bool prints = std::find(types.begin(), types.end(), answer.Slot) != types.end();
            for (size_t i = 0; i < rows.size(); ++i) {
                answer.Rows[i].Narrow = uint8_t(rows[i].first);
                answer.Rows[i].Wide = uint8_t(rows[i].second);
                answer.Rows[i].ModuleWidths[0] = 2;
                answer.Rows[i].ModuleWidths[1] = 3;
                answer.Rows[i].ModuleWidths[2] = 4;
            }
            answer.ValueMask = 0b10110;
            answer.FlagsD = answer.Slot == 1 ? 2 : 0;
            answer.FlagsC = prints ? 0 : 0x80;
            RecordingDriver::Reply reply{.result = 1, .answer = int16_t(prints ? 1 : 0), .data = {}};
            reply.data.assign(reinterpret_cast<uint8_t*>(&answer),
                              reinterpret_cast<uint8_t*>(&answer) + r.data.size());
            return reply;
        });
        platform::RegisterOwnDriver("Label printer", driver);
        printer.setup.SetDevNames("VORD", "Label printer", "LPT1:");
        const auto devMode = platform::DevModeBlock::Make("Label printer", driver->DriverExtra());
        printer.setup.SetDevMode(devMode.Bytes().data(), devMode.TotalSize());
        return driver;
    }

    testing_support::ScopedSettingsFolder settings;
    TestPrinter printer;
};

TEST_F(PrinterQuery, OldDriverThroughTheExtendedEscape) {
    auto driver = Install(503, {1, 5}, 300);
    TPrinterDriver query(&printer);
    EXPECT_TRUE(query.IsOwnDriver());
    EXPECT_EQ(query.GetDriverVersion(), 3);
    EXPECT_EQ(query.GetResolution(), 203);
    const auto asked = driver->RecordsOf(9);
    ASSERT_EQ(asked.size(), 47u);
    for (const auto& r : asked) {
        EXPECT_TRUE(r.extended);
        EXPECT_EQ(r.data.size(), 152u);
    }
    EXPECT_EQ(query.Capability(1)->FlagsA, 17);
    EXPECT_EQ(query.Capability(4)->FlagsA, 17);
    EXPECT_EQ(query.Capability(5)->FlagsA, 34);
    EXPECT_TRUE(query.PrintsType(1));
    EXPECT_TRUE(query.PrintsType(5));
    EXPECT_FALSE(query.PrintsType(6));
    EXPECT_EQ(query.GetHumanAlign(1, false), 0) << "old drivers do not answer the text alignment";
    EXPECT_EQ(ModeWord(printer), 3 + 256) << "mode word above 256 keeps its 256";
    EXPECT_FALSE(query.OffersRatio(5));
}

TEST_F(PrinterQuery, ModeWordOfAVersion2Driver) {
    auto driver = Install(2, {});
    TPrinterDriver query(&printer);
    EXPECT_EQ(ModeWord(printer), 1);
    ASSERT_FALSE(driver->RecordsOf(8).empty());
    EXPECT_FALSE(driver->RecordsOf(8)[0].extended);
    EXPECT_TRUE(query.OffersRatio(5));
}

TEST_F(PrinterQuery, SwitchedOffQueryTouchesNothing) {
    auto driver = Install(506, {1});
    TPrinterDriver::SetQueryDisabled(true);
    const std::vector<uint8_t> before(printer.setup.GetDevModeBytes(),
                                      printer.setup.GetDevModeBytes() + printer.setup.GetDevModeSize());
    TPrinterDriver query(&printer);
    EXPECT_FALSE(query.IsOwnDriver());
    EXPECT_TRUE(driver->Records().empty());
    EXPECT_EQ(std::vector<uint8_t>(printer.setup.GetDevModeBytes(),
                                   printer.setup.GetDevModeBytes() + printer.setup.GetDevModeSize()),
              before);
}

TEST_F(PrinterQuery, ResolutionOfAPlainPrinter) {
    platform::DevModeBlock devMode = platform::DevModeBlock::Make("Office");
    devMode->dmPrintQuality = -2;  // a draft mode
    devMode->dmYResolution = 0;
    printer.setup.SetDevNames("CUPS", "Office", "CUPS:");
    printer.setup.SetDevMode(devMode.Bytes().data(), devMode.TotalSize());
    EXPECT_EQ(TPrinterDriver(&printer).GetResolution(), 200);
    devMode->dmYResolution = 300;
    printer.setup.SetDevMode(devMode.Bytes().data(), devMode.TotalSize());
    EXPECT_EQ(TPrinterDriver(&printer).GetResolution(), 300);
}

// The printer's device context has the last word: "PDF" runs at 300 dots per inch
// whatever a draft setting says.
TEST_F(PrinterQuery, ResolutionOfThePrintersDeviceContext) {
    struct Case {
        int16_t quality, yResolution;
        int expected;
    };
    const Case cases[] = {{-2, 0, 300}, {-2, 150, 150}, {600, 0, 600}};
    for (const Case& c : cases) {
        platform::DevModeBlock devMode = platform::DevModeBlock::Make(platform::kPdfPrinterName);
        devMode->dmPrintQuality = c.quality;
        devMode->dmYResolution = c.yResolution;
        printer.setup.SetDevNames("", platform::kPdfPrinterName, "PDF:");
        printer.setup.SetDevMode(devMode.Bytes().data(), devMode.TotalSize());
        EXPECT_EQ(TPrinterDriver(&printer).GetResolution(), c.expected) << c.quality << " " << c.yResolution;
    }
}

// An own driver that does not answer the query is a plain printer: nothing native.
TEST_F(PrinterQuery, AFailedQueryLeavesAPlainPrinter) {
    auto driver = std::make_shared<RecordingDriver>(506);
    driver->Answer(8, {.result = -1, .answer = 0, .data = {}});
    platform::RegisterOwnDriver("Label printer", driver);
    printer.setup.SetDevNames("VORD", "Label printer", "LPT1:");
    const auto devMode = platform::DevModeBlock::Make("Label printer", driver->DriverExtra());
    printer.setup.SetDevMode(devMode.Bytes().data(), devMode.TotalSize());

    TPrinterDriver query(&printer);
    EXPECT_FALSE(query.IsOwnDriver());
    EXPECT_TRUE(driver->RecordsOf(9).empty());
    for (const int type : {1, 5, 6, 25}) {
        EXPECT_FALSE(query.PrintsType(type)) << type;
        EXPECT_FALSE(query.CapsNative(type, false)) << type;
        EXPECT_TRUE(query.CapsB0(type, false)) << type;
    }
}

TEST_F(PrinterQuery, SlotsOfTypes) {
    EXPECT_EQ(TPrinterDriver::SlotOfType(34), 11);
    EXPECT_EQ(TPrinterDriver::SlotOfType(26), 11);
    EXPECT_EQ(TPrinterDriver::SlotOfType(5), 5);
    EXPECT_EQ(TPrinterDriver::SlotOfType(47), -1);
    EXPECT_EQ(TPrinterDriver::SlotOfType(-1), -1);
}

TEST_F(PrinterQuery, CacheNestsOneLevel) {
    Install(506, {1});
    ASSERT_EQ(bsVordInit(1, platform::ProgramFolder().c_str(), nullptr, 0), 0);
    EXPECT_EQ(bsVordStartPrinterCache(&printer), 0);
    TPrinterDriver* first = GetVordBarServer()->GetPrinterDriver();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(bsVordStartPrinterCache(&printer), 0);
    EXPECT_EQ(GetVordBarServer()->GetPrinterDriver(), first);
    EXPECT_EQ(bsVordEndPrinterCache(), 0);
    EXPECT_EQ(GetVordBarServer()->GetPrinterDriver(), first);
    EXPECT_EQ(bsVordEndPrinterCache(), 0);
    EXPECT_EQ(GetVordBarServer()->GetPrinterDriver(), nullptr);
    bsVordUnload();
}

TEST_F(PrinterQuery, NativePrintingThroughTheEngine) {
    Install(506, {1, 5});
    ASSERT_EQ(bsVordInit(1, platform::ProgramFolder().c_str(), nullptr, 0), 0);
    TDeviceScale device = Dpi(203);
    // A temporary driver for one call: the printer draws EAN-13 itself.
    TBarcodeData ean = Record(1);
    TAxisData x(true), y(false);
    int size[2];
    ASSERT_EQ(bsVordProcessBarcode(&device, &printer, &ean, "978030640615", 12, &x, &y, size, 0), 0);
    EXPECT_EQ(ean.PrnDoIt, 1);
    EXPECT_EQ(+ean.PrinterDpi, 203);
    EXPECT_EQ(ean.PrintsNatively, 0) << "EAN/UPC are never marked as printed natively";
    EXPECT_EQ(+ean.HumanAlign, 2) << "the driver's right-aligned text";
    ASSERT_NE(+ean.NativeBlock, 0u);
    {
        const auto* b = static_cast<const uint8_t*>(GlobalLock(ean.NativeBlock));
        EXPECT_EQ(GlobalSize(ean.NativeBlock), 30u + 13);
        EXPECT_EQ(b[0], 30);
        EXPECT_EQ(b[2], 1);
        EXPECT_EQ(b[27], 13);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 29), 13), "9780306406157");
        GlobalUnlock(ean.NativeBlock);
    }
    EXPECT_EQ(x.GetValues(), (std::vector<int32_t>{2, 3, 4})) << "the printer's module widths";
    EXPECT_EQ(GetVordBarServer()->GetPrinterDriver(), nullptr) << "the temporary driver is gone";

    // Pre-encoded printer data goes whole into the native block.
    const std::string escaped = "\x1b\x1b#PRINTER DATA";
    TBarcodeData raw = Record(1);
    ASSERT_EQ(bsVordProcessBarcode(&device, &printer, &raw, escaped.data(), int(escaped.size()), &x, &y, size, 0),
              0);
    {
        const auto* b = static_cast<const uint8_t*>(GlobalLock(raw.NativeBlock));
        EXPECT_EQ(GlobalSize(raw.NativeBlock), 30u + escaped.size());
        EXPECT_EQ(b[27], escaped.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 29), escaped.size()), escaped);
        GlobalUnlock(raw.NativeBlock);
    }

    // Interleaved 2 of 5 without a check digit prints natively.
    TBarcodeData itf = Record(5);
    ASSERT_EQ(bsVordStartPrinterCache(&printer), 0);
    ASSERT_EQ(bsVordProcessBarcode(&device, nullptr, &itf, "12345670", 8, &x, &y, size, 0), 0);
    EXPECT_EQ(itf.PrintsNatively, 1);
    const auto* b = static_cast<const uint8_t*>(GlobalLock(itf.NativeBlock));
    EXPECT_EQ(b[2], 5);
    EXPECT_EQ(b[6], 2);  // 2:5 narrow and wide modules
    EXPECT_EQ(b[7], 5);
    GlobalUnlock(itf.NativeBlock);
    EXPECT_EQ(bsVordEndPrinterCache(), 0);
    bsVordUnload();
}

TEST(ValueLists, FixedRangesOfAPlainPrinter) {
    const TPrinterDriver plain(nullptr);
    TComboBoxData list;
    plain.FillModuleWidths(11, list, 13, 1, false);
    ASSERT_EQ(list.GetCount(), 24);
    EXPECT_EQ(list.GetStrings()[11], "12");
    EXPECT_EQ(list.GetStrings()[12], "15");
    EXPECT_EQ(list.GetSelIndex(), 0) << "13 is not offered";

    plain.FillModuleWidths(28, list, 1, 1, false);
    EXPECT_EQ(list.GetSelection(), "3");

    TComboBoxData rows, columns;
    plain.FillRowsColumns(rows, columns, 1, 62);
    EXPECT_EQ(rows.GetSelection(), "Auto");
    EXPECT_EQ(columns.GetSelection(), "62");
    plain.FillRowsColumns(rows, columns, 44, 3);
    EXPECT_EQ(rows.GetSelection(), "44");
    EXPECT_EQ(columns.GetSelection(), "Auto");

    TComboBoxData security;
    plain.FillSecurityLevels(22, security, 12);
    EXPECT_EQ(security.GetSelection(), "8");
    security.AddString("kept");
    plain.FillSecurityLevels(1, security, 3);
    EXPECT_EQ(security.GetCount(), 10) << "other types leave the list alone";

    plain.FillGapValues(6, list, 4, false);
    EXPECT_EQ(list.GetStrings(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(list.GetSelection(), "4");

    plain.FillRatios(5, list, 3, false);
    EXPECT_EQ(list.GetStrings(), (std::vector<std::string>{"1:3", "1:2", "2:5"}));
    EXPECT_EQ(list.GetSelection(), "2:5");

    plain.FillModuleHeights(1, list, 4, false);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(PrinterQuery, ListsOfAnOwnDriver) {
    Install(506, {6}, 0, {{1, 3}});
    TPrinterDriver query(&printer);
    TComboBoxData list;
    query.FillRatios(6, list, 3, false);
    EXPECT_EQ(list.GetStrings(), (std::vector<std::string>{"1:3"}));
    query.FillModuleWidths(6, list, 3, 1, false);
    EXPECT_EQ(list.GetStrings(), (std::vector<std::string>{"2   ", "3   ", "4   "}));
    EXPECT_EQ(list.GetSelection(), "3   ");
    query.FillGapValues(6, list, 3, false);
    EXPECT_EQ(list.GetStrings(), (std::vector<std::string>{"2", "3", "5", "1"}));
    EXPECT_EQ(list.GetSelection(), "3");
    query.FillGapValues(6, list, 5, false);
    EXPECT_EQ(list.GetStrings(), (std::vector<std::string>{"2", "3", "5"}));
    EXPECT_EQ(query.GetHumanAlign(6, false), 0);
    query.FillModuleWidths(6, list, 3, 1, true);
    EXPECT_EQ(list.GetCount(), 24) << "graphics forced: the fixed range";
}

}  // namespace
