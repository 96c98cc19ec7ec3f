// The native-printing blocks of the Code 39 family, MSI, Codabar, Pharmacode, POSTNET,
// KIX, ITF-14, Bookland, Code 93, EAN-8 and UPC for the suite's own printer drivers, and
// the Code 39 text's asterisks that such a driver may take over.
#include "EngineTestSupport.h"

#include "barcode/TBarServer.h"
#include "barcode/TCode39.h"
#include "barcode/TEanBarcode.h"
#include "barcode/TPrinterCapability.h"
#include "platform/RecordingDriver.h"
#include "platform/TPrinter.h"
#include "platform/devmode.h"
#include "platform/own_driver.h"
#include "platform/paths.h"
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

// A print run on an own driver of the given version that prints every type, frames
// the Code 39 text itself (flags D bit 2) and offers module widths 2, 3 and 4.
class NativeBlocks : public ::testing::Test {
protected:
    void SetUp() override { platform::SetSystemPrintersEnabled(false); }
    void TearDown() override {
        bsVordEndPrinterCache();
        bsVordUnload();
        platform::UnregisterOwnDriver("Label printer");
        platform::SetSystemPrintersEnabled(true);
    }

    void Start(int16_t version) {
        auto driver = std::make_shared<RecordingDriver>(version, 1, 0);
        driver->Answer(8, {.result = 1, .answer = 0, .data = {8, 0, 1, 0}});
        driver->AnswerWith([](const RecordingDriver::Record& r) -> std::optional<RecordingDriver::Reply> {
            if (r.subCode != 9) return std::nullopt;
            TPrinterCapability answer{};
            std::memcpy(&answer, r.data.data(), std::min(r.data.size(), sizeof answer));
            answer.Rows[0].Narrow = 1;
            answer.Rows[0].Wide = 3;
            answer.Rows[0].ModuleWidths[0] = 2;
            answer.Rows[0].ModuleWidths[1] = 3;
            answer.Rows[0].ModuleWidths[2] = 4;
            answer.FlagsD = 4;
            RecordingDriver::Reply reply{.result = 1, .answer = 1, .data = {}};
            reply.data.assign(reinterpret_cast<uint8_t*>(&answer), reinterpret_cast<uint8_t*>(&answer) + r.data.size());
            return reply;
        });
        platform::RegisterOwnDriver("Label printer", driver);
        printer.setup.SetDevNames("VORD", "Label printer", "LPT1:");
        const auto devMode = platform::DevModeBlock::Make("Label printer", driver->DriverExtra());
        printer.setup.SetDevMode(devMode.Bytes().data(), devMode.TotalSize());
        ASSERT_EQ(bsVordInit(1, platform::ProgramFolder().c_str(), nullptr, 0), 0);
        ASSERT_EQ(bsVordStartPrinterCache(&printer), 0);
    }

    // The native block of the record after processing the value.
    std::vector<uint8_t> NativeOf(TBarcodeData& data, const std::string& text) {
        EXPECT_EQ(Process(data, text, Dpi(203)).code, 0);
        std::vector<uint8_t> bytes;
        if (!data.NativeBlock) return bytes;
        const auto* b = static_cast<const uint8_t*>(GlobalLock(data.NativeBlock));
        bytes.assign(b, b + GlobalSize(data.NativeBlock));
        GlobalUnlock(data.NativeBlock);
        return bytes;
    }

    static int Word(const std::vector<uint8_t>& b, size_t at) { return int16_t(b[at] | (b[at + 1] << 8)); }
    static std::string Text(const std::vector<uint8_t>& b, size_t at, size_t n) {
        return std::string(reinterpret_cast<const char*>(b.data() + at), n);
    }

    testing_support::ScopedSettingsFolder settings;
    TestPrinter printer;
};

TEST_F(NativeBlocks, CodeThirtyNineFamily) {
    Start(506);
    TBarcodeData data = Record(6);
    auto object = GetVordBarServer()->CreateFromData(data);
    dynamic_cast<TCode39&>(*object).SetGap(3);
    object->ToBarcodeData(data);
    auto b = NativeOf(data, "TEST");
    ASSERT_EQ(b.size(), 30u + 4);
    EXPECT_EQ(Word(b, 0), 30);
    EXPECT_EQ(Word(b, 2), 6);
    EXPECT_EQ(b[6], 2);  // 2:5
    EXPECT_EQ(b[7], 5);
    EXPECT_EQ(Word(b, 21), 3) << "the gap";
    EXPECT_EQ(Word(b, 27), 4);
    EXPECT_EQ(Text(b, 29, 4), "TEST") << "the printer adds the start and stop characters";
    EXPECT_EQ(+data.PrintsNatively, 1);
    // The driver frames the text itself: the text loses its asterisks.
    auto again = GetVordBarServer()->CreateFromData(data);
    again->MakeHumanText("TEST", 4);
    EXPECT_EQ(again->GetHumanText(), "TEST");
    data.ForceGraphicsPrint = 1;
    auto forced = GetVordBarServer()->CreateFromData(data);
    forced->MakeHumanText("TEST", 4);
    EXPECT_EQ(forced->GetHumanText(), "*TEST*");

    TBarcodeData ext = Record(33);
    b = NativeOf(ext, "ab");
    EXPECT_EQ(Word(b, 2), 33);
    EXPECT_EQ(Text(b, 29, 2), "ab") << "the characters as typed";
    TBarcodeData code32 = Record(38);
    b = NativeOf(code32, "12345678");
    EXPECT_EQ(Word(b, 2), 6);
    EXPECT_EQ(Text(b, 29, 9), "123456788");
}

TEST_F(NativeBlocks, HeaderFormsByDriverVersion) {
    Start(504);
    TBarcodeData data = Record(6);
    auto b = NativeOf(data, "AB");
    ASSERT_EQ(b.size(), 20u + 2);
    EXPECT_EQ(Word(b, 17), 2);
    EXPECT_EQ(Text(b, 19, 2), "AB");

    TBarcodeData msi = Record(30);
    b = NativeOf(msi, "12345");
    EXPECT_EQ(Word(b, 2), 30);
    EXPECT_EQ(b[6], 1);  // 1:3
    EXPECT_EQ(b[7], 3);
    EXPECT_EQ(Text(b, 19, 5), "12345");
    EXPECT_EQ(+msi.PrintsNatively, 1);

    TBarcodeData codabar = Record(10);
    auto object = GetVordBarServer()->CreateFromData(codabar);
    dynamic_cast<TLinearBarcode&>(*object).SetCheckDigitFlags(true, true, false);
    object->ToBarcodeData(codabar);
    b = NativeOf(codabar, "A123B");
    EXPECT_EQ(Word(b, 2), 10);
    EXPECT_EQ(Text(b, 19, 6), "A1239B");
    EXPECT_EQ(+codabar.PrintsNatively, 0) << "not with a check digit";
}

TEST_F(NativeBlocks, PharmacodePostnetAndKix) {
    Start(506);
    TBarcodeData pharma = Record(32);
    auto b = NativeOf(pharma, "91");
    ASSERT_EQ(b.size(), 30u + 2);
    EXPECT_EQ(Word(b, 2), 32);
    EXPECT_EQ(b[6], 1);
    EXPECT_EQ(b[7], 3);
    EXPECT_EQ(b[10], 8);
    EXPECT_EQ(Word(b, 21), 1) << "the track mode";
    EXPECT_EQ(Text(b, 29, 2), "91");
    EXPECT_EQ(+pharma.PrintsNatively, 1);

    for (int type : {13, 16}) {
        TBarcodeData postnet = Record(type);
        const std::string text = type == 13 ? "12345" : "12345678901";
        b = NativeOf(postnet, text);
        ASSERT_EQ(b.size(), 30u + 13);
        EXPECT_EQ(Word(b, 2), 13) << "one printer type for every Postnet";
        EXPECT_EQ(Word(b, 4), 25);
        EXPECT_EQ(b[10], 1);
        EXPECT_EQ(Word(b, 27), int(text.size()) + 1);
        EXPECT_EQ(Text(b, 29, text.size()), text);
        EXPECT_EQ(+postnet.PrintsNatively, 0);
    }

    TBarcodeData kix = Record(35);
    b = NativeOf(kix, "1234AB");
    ASSERT_EQ(b.size(), 30u + 6);
    EXPECT_EQ(Word(b, 2), 35);
    EXPECT_EQ(Word(b, 4), 34);  // 4.2 mm at 203 dots per inch
    EXPECT_EQ(b[6], 1);
    EXPECT_EQ(b[7], 2);
    EXPECT_EQ(b[10], 4);
    EXPECT_EQ(Text(b, 29, 6), "1234AB");
}

// The 30-byte blocks of the symbologies that draw their text in a layout of their own,
// field by field: the bar heights are 20 mm at 203 dots per inch (160 dots), the
// modules 4 dots, upright with the text below (above for Bookland), unmirrored.
TEST_F(NativeBlocks, FieldsOfItf14BooklandCode93AndEan8AndUpc) {
    Start(506);
    struct Field {
        size_t at;
        int size;  // 1 byte or 2 (int16)
        int value;
    };
    struct Case {
        const char* name;
        int type;
        const char* value;
        const char* data;  // the block's data text
        std::vector<Field> fields;
    };
    const std::vector<Field> header = {{0, 2, 30}, {8, 2, 0}, {10, 1, 4}, {11, 1, 0}, {15, 2, 0}, {17, 2, 0}};
    // clang-format off
    const Case cases[] = {
        // ITF-14: its own printer type, the bar height without the text, the 2:5 elements
        // of ratio index 3, and the 14 digits with the check digit.
        {"ITF-14", 36, "0001234560001", "00012345600012",
         {{2, 2, 36}, {4, 2, 160}, {6, 1, 2}, {7, 1, 5}, {12, 1, 1}, {27, 2, 14}}},
        // Bookland: narrow 1 and wide 3 whatever the ratio, the text above.
        {"Bookland", 17, "12345", "12345",
         {{2, 2, 17}, {4, 2, 160}, {6, 1, 1}, {7, 1, 3}, {12, 1, 2}, {27, 2, 5}}},
        // Code 93: ratio index 1, the content as typed.
        {"Code 93", 19, "LOT 777", "LOT 777",
         {{2, 2, 19}, {4, 2, 160}, {6, 1, 1}, {7, 1, 3}, {12, 1, 1}, {27, 2, 7}}},
        // EAN-8 and UPC: units 1 and 2, the descender bars, the light margin marks of
        // EAN-8 (none for UPC), and the digits with the check digit.
        {"EAN-8", 2, "5512345", "55123457",
         {{2, 2, 2}, {4, 2, 160}, {6, 1, 1}, {7, 1, 2}, {12, 1, 1}, {13, 2, 1}, {19, 2, 0}, {27, 2, 8}}},
        {"UPC-A", 3, "01234567890", "012345678905",
         {{2, 2, 3}, {4, 2, 160}, {6, 1, 1}, {7, 1, 2}, {12, 1, 1}, {13, 2, 1}, {19, 2, 0}, {27, 2, 12}}},
        {"UPC-E", 4, "654321", "6543217",
         {{2, 2, 4}, {4, 2, 160}, {6, 1, 1}, {7, 1, 2}, {12, 1, 1}, {13, 2, 1}, {19, 2, 0}, {27, 2, 7}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBarcodeData data = Record(c.type);
        const auto b = NativeOf(data, c.value);
        ASSERT_EQ(b.size(), 30u + std::strlen(c.data)) << "the header, the data and a spare zero byte";
        for (const std::vector<Field>* fields : {&header, &c.fields})
            for (const Field& f : *fields)
                EXPECT_EQ(f.size == 1 ? int(b[f.at]) : Word(b, f.at), f.value) << "offset " << f.at;
        EXPECT_EQ(Text(b, 29, std::strlen(c.data)), c.data);
    }

    // The light margin marks of EAN-8 go to the printer too.
    TBarcodeData marked = Record(2);
    auto object = GetVordBarServer()->CreateFromData(marked);
    dynamic_cast<TEanBarcode&>(*object).SetQuietZoneMarks(true);
    object->ToBarcodeData(marked);
    EXPECT_EQ(Word(NativeOf(marked, "5512345"), 19), 1);
}

}  // namespace
