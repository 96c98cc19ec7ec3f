#include "platform/RecordingDriver.h"
#include "platform/message_service.h"
#include "platform/printers.h"
#include "platform/profile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

using namespace platform;

namespace {

std::string profile(const char* section, const char* key) {
    char buffer[256];
    GetProfileString(section, key, "<none>", buffer, sizeof buffer);
    return buffer;
}

// The printer list without CUPS's printers, so that the machine's own do not count.
class Printers : public ::testing::Test {
protected:
    void SetUp() override { SetSystemPrintersEnabled(false); }
    void TearDown() override {
        UnregisterOwnDriver("Label printer");
        SetLabelsFolder("");
        SetSystemPrintersEnabled(true);
    }

    testing_support::ScopedSettingsFolder settings_;
};

}  // namespace

TEST_F(Printers, PdfIsListedLastAndIsTheDefaultOnlyWhenAlone) {
    auto printers = InstalledPrinters();
    ASSERT_EQ(printers.size(), 1u);
    EXPECT_EQ(printers[0].name, "PDF");
    EXPECT_EQ(printers[0].port, "PDF:");
    EXPECT_TRUE(printers[0].isDefault);

    RegisterOwnDriver("Label printer", std::make_shared<RecordingDriver>());
    printers = InstalledPrinters();
    ASSERT_EQ(printers.size(), 2u);
    EXPECT_EQ(printers[0].name, "Label printer");
    EXPECT_TRUE(printers[0].isDefault);
    EXPECT_EQ(printers[1].name, "PDF");
    EXPECT_FALSE(printers[1].isDefault);
    EXPECT_EQ(DefaultPrinterName(), "Label printer");
}

TEST_F(Printers, SystemPrintersComeFirstWhenThereAreAny) {
    SetSystemPrintersEnabled(true);
    const auto printers = InstalledPrinters();
    ASSERT_FALSE(printers.empty());
    EXPECT_EQ(printers.back().name, "PDF");
    EXPECT_EQ(printers.back().isDefault, printers.size() == 1);
    EXPECT_EQ(std::count_if(printers.begin(), printers.end(), [](const auto& p) { return p.isDefault; }), 1);
}

TEST_F(Printers, NamesAreFoundWithoutRegardToCase) {
    RegisterOwnDriver("Label printer", std::make_shared<RecordingDriver>());
    for (const char* name : {"pdf", "Pdf", "LABEL PRINTER", "label printer"}) EXPECT_TRUE(FindPrinter(name)) << name;
    EXPECT_EQ(FindPrinter("label PRINTER")->name, "Label printer");
    EXPECT_FALSE(FindPrinter("No such printer"));
    EXPECT_FALSE(DefaultDevMode("No such printer"));
}

TEST_F(Printers, WinIniListsThePrinters) {
    EnsurePrinterProfile();
    EXPECT_EQ(profile("PrinterPorts", "PDF"), "PDF,PDF:,");
    EXPECT_EQ(profile("windows", "device"), "PDF,PDF,PDF:");

    RegisterOwnDriver("Label printer", std::make_shared<RecordingDriver>());
    EXPECT_EQ(profile("PrinterPorts", "label printer"), "VORD,PDF:,");
    EXPECT_EQ(profile("windows", "device"), "Label printer,VORD,PDF:") << "PDF is the default only when alone";

    UnregisterOwnDriver("Label printer");
    EXPECT_EQ(profile("PrinterPorts", "Label printer"), "<none>");
    EXPECT_EQ(profile("windows", "device"), "PDF,PDF,PDF:");
}

TEST_F(Printers, RefreshRewritesWhatEnsureLeaves) {
    WriteProfileString("PrinterPorts", "Gone", "winspool,LPT1:,15,45");
    WriteProfileString("windows", "device", "Gone,winspool,LPT1:");
    EnsurePrinterProfile();
    EXPECT_EQ(profile("PrinterPorts", "Gone"), "winspool,LPT1:,15,45");
    EXPECT_EQ(profile("windows", "device"), "PDF,PDF,PDF:") << "the device named no installed printer";

    RefreshPrinters();
    EXPECT_EQ(profile("PrinterPorts", "Gone"), "<none>");
    EXPECT_EQ(profile("PrinterPorts", "PDF"), "PDF,PDF:,");
}

// A silent start whose default printer is built in leaves CUPS unasked, its printers'
// entries in WIN.INI kept: looking up a built-in printer keeps it so; any other name asks
// CUPS, once, and rewrites WIN.INI from what it lists.
TEST_F(Printers, CupsIsAskedOnceAPrinterOutsideTheBuiltInOnesIsLookedUp) {
    RegisterOwnDriver("Label printer", std::make_shared<RecordingDriver>());
    struct Case {
        const char* device;  // the default printer WIN.INI names
        bool deferred;
    };
    for (const Case& c : {Case{"PDF,PDF,PDF:", true}, Case{"Label printer,VORD,PDF:", true},
                          Case{"Office,CUPS,CUPS:", false}, Case{"Gone,VORD,PDF:", false}, Case{"", false}}) {
        SCOPED_TRACE(c.device);
        WriteProfileString("PrinterPorts", "Office", "CUPS,CUPS:,");
        WriteProfileString("windows", "device", *c.device ? c.device : nullptr);
        int listed = 0;
        ASSERT_EQ(DeferSystemPrinters([&] { ++listed; }), c.deferred);
        if (!c.deferred) {
            EXPECT_FALSE(ListSystemPrinters());
            continue;
        }
        RefreshPrinters();
        for (const char* name : {"PDF", "pdf", "LABEL PRINTER"}) EXPECT_TRUE(FindPrinter(name)) << name;
        EXPECT_EQ(InstalledPrinters().size(), 2u);
        EXPECT_EQ(profile("PrinterPorts", "Office"), "CUPS,CUPS:,") << "kept while CUPS is unasked";
        EXPECT_EQ(listed, 0);

        EXPECT_FALSE(FindPrinter("Office")) << "CUPS, asked, lists no such queue here";
        EXPECT_EQ(listed, 1);
        EXPECT_EQ(profile("PrinterPorts", "Office"), "<none>");
        EXPECT_FALSE(FindPrinter("Elsewhere"));
        EXPECT_FALSE(ListSystemPrinters());
        EXPECT_EQ(listed, 1) << "asked once";
    }
}

TEST_F(Printers, NamesWinIniCannotHoldAreRefused) {
    for (const char* name : {"", "a=b", "a,b", "[x", "PDF", "pdf"})
        EXPECT_THROW(RegisterOwnDriver(name, std::make_shared<RecordingDriver>()), std::invalid_argument) << name;
    EXPECT_THROW(RegisterOwnDriver("Label printer", nullptr), std::invalid_argument);
}

TEST_F(Printers, PdfPrinterCapabilities) {
    struct Case {
        uint16_t capability;
        int32_t expected;
    };
    const Case cases[] = {
        {DC_COPIES, 1},
        {DC_ORIENTATION, 90},
        {DC_SIZE, 156},
        {DC_EXTRA, 0},
        {DC_MINEXTENT, 100 | 100 << 16},
        {DC_MAXEXTENT, 20000 | 20000 << 16},
        {DC_BINS, 1},
        {DC_DUPLEX, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(DeviceCapabilities("pdf", "PDF:", c.capability, nullptr, nullptr), c.expected)
        << c.capability;
    int32_t extent[2] = {-987, -987};
    EXPECT_EQ(DeviceCapabilities("PDF", "PDF:", DC_MAXEXTENT, extent, nullptr), 20000 | 20000 << 16);
    EXPECT_EQ(extent[0], 20000 | 20000 << 16) << "the packed extent written once";
    EXPECT_EQ(extent[1], -987);
    EXPECT_EQ(DeviceCapabilities("No such printer", "", DC_COPIES, nullptr, nullptr), -1);
    EXPECT_EQ(DeviceCapabilities("PDF", "PDF:", 999, nullptr, nullptr), -1);
    const auto fields = static_cast<uint32_t>(DeviceCapabilities("PDF", "PDF:", DC_FIELDS, nullptr, nullptr));
    EXPECT_EQ(fields & (DM_PAPERWIDTH | DM_PAPERLENGTH), DM_PAPERWIDTH | DM_PAPERLENGTH) << "takes custom sizes";
}

TEST_F(Printers, PaperListsAgreeInCountAndOrder) {
    const int count = DeviceCapabilities("PDF", "PDF:", DC_PAPERS, nullptr, nullptr);
    ASSERT_GT(count, 0);
    EXPECT_EQ(DeviceCapabilities("PDF", "PDF:", DC_PAPERNAMES, nullptr, nullptr), count);
    EXPECT_EQ(DeviceCapabilities("PDF", "PDF:", DC_PAPERSIZE, nullptr, nullptr), count);
    std::vector<int16_t> codes(static_cast<size_t>(count));
    std::vector<char> names(static_cast<size_t>(count) * 64);
    std::vector<int32_t> sizes(static_cast<size_t>(count) * 2);
    DeviceCapabilities("PDF", "PDF:", DC_PAPERS, codes.data(), nullptr);
    DeviceCapabilities("PDF", "PDF:", DC_PAPERNAMES, names.data(), nullptr);
    DeviceCapabilities("PDF", "PDF:", DC_PAPERSIZE, sizes.data(), nullptr);
    const auto a4 = std::find(codes.begin(), codes.end(), DMPAPER_A4);
    ASSERT_NE(a4, codes.end());
    const size_t i = static_cast<size_t>(a4 - codes.begin());
    EXPECT_STREQ(&names[i * 64], "A4");
    EXPECT_EQ(sizes[2 * i], 2100);
    EXPECT_EQ(sizes[2 * i + 1], 2970);
    EXPECT_EQ(codes.back(), DMPAPER_USER);

    int32_t resolutions[8] = {};
    const int n = DeviceCapabilities("PDF", "PDF:", DC_ENUMRESOLUTIONS, resolutions, nullptr);
    ASSERT_GE(n, 1);
    EXPECT_EQ(resolutions[0], 300);
    EXPECT_EQ(resolutions[1], 300);
}

TEST_F(Printers, OwnDriverPrinterReportsItsDriversCapabilities) {
    auto driver = std::make_shared<RecordingDriver>(3);
    driver->SetMaxCopies(250);
    RegisterOwnDriver("Label printer", driver);
    EXPECT_EQ(DeviceCapabilities("Label printer", "PDF:", DC_COPIES, nullptr, nullptr), 250);
    EXPECT_EQ(DeviceCapabilities("Label printer", "PDF:", DC_PAPERS, nullptr, nullptr), 0) << "no paper names";
    EXPECT_EQ(DeviceCapabilities("Label printer", "PDF:", DC_EXTRA, nullptr, nullptr), 15);
    int32_t resolution[2] = {};
    EXPECT_EQ(DeviceCapabilities("Label printer", "PDF:", DC_ENUMRESOLUTIONS, resolution, nullptr), 1);
    EXPECT_EQ(resolution[0], 203);
}

TEST_F(Printers, DefaultSettingsOfThePdfPrinter) {
    const auto dm = DefaultDevMode("pdf");
    ASSERT_TRUE(dm);
    EXPECT_EQ(dm->DeviceName(), "PDF");
    EXPECT_EQ((*dm)->dmPaperSize, DMPAPER_A4);
    EXPECT_EQ((*dm)->dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ((*dm)->dmCopies, 1);
    EXPECT_EQ((*dm)->dmPrintQuality, 300);
    EXPECT_EQ(dm->TotalSize(), 156u);
}

TEST_F(Printers, MergingTakesTheMarkedFieldsAndTheSameDriversBytes) {
    DevModeBlock given = *DefaultDevMode("PDF");
    given->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
    given->dmOrientation = DMORIENT_LANDSCAPE;
    given->dmPaperSize = DMPAPER_USER;
    given->dmPaperWidth = 1000;
    given->dmPaperLength = 600;
    given->dmCopies = 4;
    given->dmPrintQuality = 1200;  // not marked: stays the printer's
    const auto merged = MergeDevMode("PDF", given);
    ASSERT_TRUE(merged);
    EXPECT_EQ((*merged)->dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ((*merged)->dmPaperSize, DMPAPER_USER);
    EXPECT_EQ((*merged)->dmPaperWidth, 1000);
    EXPECT_EQ((*merged)->dmPaperLength, 600);
    EXPECT_EQ((*merged)->dmCopies, 4);
    EXPECT_EQ((*merged)->dmPrintQuality, 300);
    EXPECT_FALSE(MergeDevMode("No such printer", given));

    auto driver = std::make_shared<RecordingDriver>(3);
    driver->SetPrivateBytes({0, 0});
    RegisterOwnDriver("Label printer", driver);
    DevModeBlock own = *DefaultDevMode("Label printer");
    own.DriverExtra()[0] = 0x5A;
    EXPECT_EQ(MergeDevMode("Label printer", own)->DriverExtra()[0], 0x5A);
    EXPECT_EQ(MergeDevMode("Label printer", given)->DriverExtra()[0], 0) << "another driver's bytes are not taken";
}

TEST_F(Printers, JobsGoToTheOutputNameThenAFilePortThenAMadeName) {
    testing_support::TempDir dir;
    struct Case {
        const char* device;
        std::string port, output;
        PrintTarget::Kind kind;
        std::string file;
        bool made;
    };
    const Case cases[] = {
        {"PDF", "PDF:", dir.file("out.pdf"), PrintTarget::Kind::PdfFile, dir.file("out.pdf"), false},
        {"pdf", dir.file("port.pdf"), "", PrintTarget::Kind::PdfFile, dir.file("port.pdf"), false},
        {"PDF", "PDF:", "", PrintTarget::Kind::PdfFile, dir.file("Job a_b.pdf"), true},
        {"PDF", "PDF:", "PDF:", PrintTarget::Kind::PdfFile, dir.file("Job a_b.pdf"), true},  // a port, not a file
        {"Nowhere", "PDF:", dir.file("x.pdf"), PrintTarget::Kind::None, "", false},
    };
    SetLabelsFolder(dir.path());
    for (const auto& c : cases) {
        const PrintTarget target = ResolvePrintTarget(c.device, c.port, c.output, "Job a/b");
        EXPECT_EQ(target.kind, c.kind) << c.device << " " << c.port;
        EXPECT_EQ(target.file, c.file) << c.device << " " << c.port;
        EXPECT_EQ(target.madeName, c.made) << c.device << " " << c.port;
    }
    SetLabelsFolder("");
    EXPECT_EQ(ResolvePrintTarget("PDF", "PDF:", "", "").file,
              (std::filesystem::current_path() / "Untitled.pdf").native());
}

TEST_F(Printers, AMadeFileNameIsAnnouncedThroughTheMessageService) {
    std::string said;
    SetMessageAnswerer([&](const std::string&, const std::string& text, unsigned) {
        said = text;
        return IDOK;
    });
    PrintTarget target = ResolvePrintTarget("PDF", "PDF:", "", "Label");
    AnnouncePrintTarget(target);
    EXPECT_NE(said.find("Label.pdf"), std::string::npos) << said;
    said.clear();
    AnnouncePrintTarget(ResolvePrintTarget("PDF", "PDF:", "/tmp/given.pdf", "Label"));
    EXPECT_TRUE(said.empty());
    SetMessageAnswerer(nullptr);
}
