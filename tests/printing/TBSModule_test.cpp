/*
 * Drives a TBSModule in two states, without entry points and bound to the barcode engine, and
 * compares what its calls return with what the engine itself reports. The fixture prepares the
 * surroundings: a printer table without system printers, messages answered with IDOK and a
 * check-digit set read from the program's system folder. A bound module must pass Init before the
 * engine does any work, and GetVordBarServer shows whether that engine is running. As the engine
 * and the printer table are shared by the whole process, TearDown unloads both after each test.
 */
#include "printing/TBSModule.h"

#include "printing/TVordPrinter.h"
#include "printing/printer_table.h"

#include "barcode/TBarServer.h"
#include "barcode/TBarcodeData.h"
#include "checkdigit/TAlgo.h"
#include "controls/TAxisData.h"
#include "controls/TDeviceScale.h"
#include "platform/TDC.h"
#include "platform/message_service.h"
#include "platform/paths.h"
#include "platform/printers.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

namespace {

// The last digit is the check digit: 5+0+2+4+2+4 = 17, plus 3 * (9+1+3+1+3+5) = 66, gives 83, and
// 7 brings that to 90. A last digit of 8 therefore has to be refused.
constexpr char kEan13[] = "5901234123457";

TDeviceScale Scale300() {
    QImage image(1, 1, QImage::Format_RGB32);
    // QImage keeps its resolution in dots per metre, so 300 dpi becomes 300 / 0.0254 = 11811 after
    // rounding. It is set before the TDC is made on the image, and the scale is read while both
    // still exist.
    image.setDotsPerMeterX(qRound(300 / 0.0254));
    image.setDotsPerMeterY(qRound(300 / 0.0254));
    TDC dc(image);
    TDeviceScale scale;
    scale.SetFromDC(dc);
    return scale;
}

TBarcodeData Ean13() {
    TBarcodeData data;
    data.BarID = 1;
    return data;
}

using RecordBytes = std::array<uint8_t, sizeof(TBarcodeData)>;

// Takes the raw bytes of the record, so a comparison also notices changes in members that no test
// names.
RecordBytes BytesOf(const TBarcodeData& data) {
    RecordBytes bytes;
    std::memcpy(bytes.data(), &data, sizeof data);
    return bytes;
}

// A printer object that runs `inside` while its setup dialog is open.
class DialogPrinter : public TVordPrinter {
public:
    std::function<void()> inside;
    // Shows nothing and reports 1 as the dialog's result. An empty `inside` is skipped, because
    // calling an empty std::function throws.
    int ExecPrintDialog(QWidget*) override {
        if (inside) inside();
        return 1;
    }
};

class BarcodeEngineBinding : public ::testing::Test {
protected:
    // System printers are switched off before the table is built, and the answerer is in place
    // before any engine call, so that no message box can hold up a run.
    void SetUp() override {
        platform::SetSystemPrintersEnabled(false);
        InitPrinterTable();
        platform::SetMessageAnswerer([](const std::string&, const std::string&, unsigned) { return platform::IDOK; });
        algo_.Setup(systemFolder_.c_str(), nullptr);
    }
    // bsVordUnload runs here even when a test never started the engine or has already unloaded it,
    // so it has to accept both. The global switches go back afterwards for the tests that follow.
    void TearDown() override {
        bsVordUnload();
        platform::SetMessageAnswerer(nullptr);
        ExitPrinterTable();
        platform::SetSystemPrintersEnabled(true);
    }

    testing_support::ScopedSettingsFolder settings_;
    // Declared before algo_, so the string is built first and destroyed last, and the pointer
    // given to Setup stays valid for as long as algo_ lives.
    const std::string systemFolder_ = platform::JoinPath(platform::ProgramFolder(), "system");
    TAlgo algo_;
};

}  // namespace

TEST_F(BarcodeEngineBinding, AnUnboundModuleCallsNothingAndReportsSuccess) {
    TBSModule module;
    TDeviceScale scale = Scale300();
    TVordPrinter printer;
    TBarcodeData data = Ean13();
    const RecordBytes before = BytesOf(data);
    TAxisData x(true), y(false);
    // The -1 here, the slot 99, the white image and `preview` set to true are marks: a call that
    // wrote anything would replace one of them, which a return value of 0 alone would not show.
    int size[2] = {-1, -1};
    TBarcodeLimits limits;
    limits.Slot = 99;
    const TSize newSize(2000, 1000);
    QImage image(50, 50, QImage::Format_RGB32);
    image.fill(Qt::white);
    TDC dc(image);
    const TRect bounds(0, 0, 1000, 1000);
    const TPoint offset;
    bool preview = true;

    EXPECT_EQ(module.Init(1, systemFolder_.c_str(), &algo_, false), 0);
    EXPECT_EQ(GetVordBarServer(), nullptr) << "the engine was not started";
    EXPECT_EQ(module.Defaults(&scale, &data, 0), 0);
    EXPECT_EQ(module.TypeDefaults(&scale, &data, 28), 0);
    EXPECT_EQ(module.DefineBarcode(&scale, &printer, &data, nullptr, 0, &preview), 0);
    EXPECT_EQ(module.ProcessBarcode(&scale, &printer, &data, kEan13, 13, &x, &y, size, 0), 0);
    EXPECT_EQ(module.BarcodeStandard(&scale, &data, kEan13, 13, &limits), 0);
    EXPECT_EQ(module.ResizeBarcode(&scale, &data, &newSize, 0), 0);
    EXPECT_EQ(module.Paint(&scale, &dc, &bounds, &offset, &data, kEan13, 13, 0), 0);
    EXPECT_EQ(module.Load(nullptr, &data, 0), 0);
    EXPECT_EQ(module.Save(nullptr, &data, 0), 0);
    EXPECT_EQ(module.StartPrinterCache(&printer), 0);
    EXPECT_EQ(module.EndPrinterCache(&printer), 0);
    EXPECT_EQ(module.EnumFormats(nullptr), 0);
    EXPECT_TRUE(module.InputFormats().empty());
    EXPECT_EQ(module.Unload(), 0);

    EXPECT_EQ(BytesOf(data), before);
    EXPECT_EQ(size[0], -1);
    EXPECT_EQ(limits.Slot, 99);
    EXPECT_TRUE(preview);
    EXPECT_EQ(image.pixel(25, 25), qRgb(255, 255, 255));
}

TEST_F(BarcodeEngineBinding, BoundToTheEngineStartsItAndReachesEveryCall) {
    TBSModule module;
    module.BindEntryPoints();
    TDeviceScale scale = Scale300();
    TBarcodeData data = Ean13();
    // An unbound module answers 0 here, so this error code can only come from the engine, which
    // Init has not started yet.
    EXPECT_EQ(module.Defaults(&scale, &data, 0), BS_NOT_INITIALISED) << "the call reached the engine";
    EXPECT_EQ(module.TypeDefaults(&scale, &data, 28), BS_NOT_INITIALISED);
    EXPECT_TRUE(module.InputFormats().empty()) << "an engine not started has no formats";

    // Start-up: the "System directory" and the check-digit set, then the input formats.
    ASSERT_EQ(module.Init(1, systemFolder_.c_str(), &algo_, false), 0);
    ASSERT_NE(GetVordBarServer(), nullptr);
    const int count = module.EnumFormats(nullptr);
    EXPECT_EQ(count, bsVordEnumFormats(nullptr));
    ASSERT_GT(count, 0);
    std::vector<TBarcodeInputFormat> direct(static_cast<size_t>(count));
    // The call with null only counts, the second one fills the array. Its own return value then
    // trims the vector to the entries written.
    direct.resize(static_cast<size_t>(bsVordEnumFormats(direct.data())));
    const std::vector<TBarcodeInputFormat> formats = module.InputFormats();
    ASSERT_EQ(formats.size(), direct.size());
    for (size_t i = 0; i < formats.size(); ++i) {
        EXPECT_EQ(formats[i].Size, 52);
        EXPECT_EQ(std::memcmp(&formats[i], &direct[i], sizeof formats[i]), 0) << i;
    }

    // The limits come from BARCODE.DEF in the system folder.
    TBarcodeLimits limits;
    module.BarcodeStandard(&scale, &data, kEan13, 13, &limits);
    EXPECT_EQ(limits.Slot, 1);
    EXPECT_EQ(limits.Defined, 1);
    EXPECT_EQ(int(limits.MinX), 2719);

    // A new barcode of any symbology, with that symbology's defaults.
    TBarcodeData qr;
    ASSERT_EQ(module.TypeDefaults(&scale, &qr, 28), BS_OK);
    EXPECT_EQ(int(qr.BarID), 28);
    EXPECT_EQ(int(qr.nHumanPos), 0);
    EXPECT_NE(HGLOBAL(qr.SymbologyBlock), HGLOBAL{});
    EXPECT_EQ(module.TypeDefaults(&scale, &qr, 12), BS_NO_TYPE) << "a type without a class";

    TAxisData x(true), y(false);
    int size[2] = {0, 0};
    ASSERT_EQ(module.ProcessBarcode(&scale, nullptr, &data, kEan13, 13, &x, &y, size, 0), 0);
    EXPECT_GT(size[0], 0);
    EXPECT_GT(size[1], 0);
    // The same number with 8 in place of the check digit 7.
    EXPECT_EQ(module.ProcessBarcode(&scale, nullptr, &data, "5901234123458", 13, &x, &y, size, 0), BS_BAD_CHECK_DIGIT)
        << "engine results come back unchanged";

    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(qRound(300 / 0.0254));
    image.setDotsPerMeterY(qRound(300 / 0.0254));
    {
        // The inner block ends the TDC before the pixels of its image are read. The bounds come
        // from `size`, so ProcessBarcode has to run before Paint.
        TDC dc(image);
        const TRect bounds(0, 0, size[0], size[1]);
        const TPoint offset(-10, -10);
        EXPECT_EQ(module.Paint(&scale, &dc, &bounds, &offset, &data, kEan13, 13, 0), 0);
    }
    int black = 0;
    // Counts only pure black pixels along row 40; a blended edge pixel does not count.
    for (int i = 0; i < image.width(); ++i) black += image.pixel(i, 40) == qRgb(0, 0, 0);
    EXPECT_GT(black, 30) << "bars were painted";

    EXPECT_EQ(module.Unload(), 0);
    EXPECT_EQ(GetVordBarServer(), nullptr);
}

TEST_F(BarcodeEngineBinding, PrinterCacheOnlyForAPrinterOutsideItsSetupDialog) {
    TBSModule module;
    module.BindEntryPoints();
    ASSERT_EQ(module.Init(1, systemFolder_.c_str(), &algo_, true), 0);
    TBarServer* server = GetVordBarServer();
    ASSERT_NE(server, nullptr);

    EXPECT_EQ(module.StartPrinterCache(nullptr), 0);
    EXPECT_EQ(server->GetPrinterDriver(), nullptr);
    EXPECT_EQ(module.EndPrinterCache(nullptr), 0);

    DialogPrinter printer;
    // The lambda holds references to the module, the server and the printer, and runs inside
    // RunPageSetup by way of ExecPrintDialog.
    printer.inside = [&] {
        EXPECT_TRUE(printer.IsInSetupDialog());
        EXPECT_EQ(module.StartPrinterCache(&printer), 0);
        EXPECT_EQ(server->GetPrinterDriver(), nullptr) << "no cache while the setup dialog is open";
    };
    printer.RunPageSetup(nullptr);

    EXPECT_EQ(module.StartPrinterCache(&printer), 0);
    ASSERT_NE(server->GetPrinterDriver(), nullptr);
    // Now the cache is open, and the same dialog is used for the opposite check: closing from
    // inside returns 0 but leaves the driver in place, so the call after the dialog must close it.
    printer.inside = [&] {
        EXPECT_EQ(module.EndPrinterCache(&printer), 0);
        EXPECT_NE(server->GetPrinterDriver(), nullptr) << "nor is it closed from inside the dialog";
    };
    printer.RunPageSetup(nullptr);
    EXPECT_EQ(module.EndPrinterCache(&printer), 0);
    EXPECT_EQ(server->GetPrinterDriver(), nullptr);
}
