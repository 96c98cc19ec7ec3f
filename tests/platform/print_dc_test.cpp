#include "platform/DevModeBlock.h"
#include "platform/RecordingDriver.h"
#include "platform/gdi.h"
#include "platform/print_dc.h"
#include "platform/printers.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>

using namespace platform;

namespace {

class PrintDC : public ::testing::Test {
protected:
    void SetUp() override { SetSystemPrintersEnabled(false); }
    void TearDown() override {
        UnregisterOwnDriver("Label printer");
        SetSystemPrintersEnabled(true);
    }

    testing_support::ScopedSettingsFolder settings_;
    testing_support::TempDir dir_;
};

// "Page    n size: w x h pts" lines of pdfinfo, as "w x h".
std::vector<std::string> PageSizes(const std::string& pdf) {
    QProcess info;
    info.start("pdfinfo", {"-f", "1", "-l", "99", QString::fromStdString(pdf)});
    info.waitForFinished();
    std::vector<std::string> sizes;
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split('\n'))
        if (line.startsWith("Page") && line.contains("size:"))
            sizes.push_back(line.section("size:", 1).section("pts", 0, 0).trimmed().toStdString());
    return sizes;
}

}  // namespace

TEST_F(PrintDC, PdfPrinterHasNoUnprintableMargin) {
    PrintTarget target;
    auto dc = CreatePrintDC("PDF", "pdf", "PDF:", nullptr, dir_.file("a.pdf"), "Job", &target);
    ASSERT_TRUE(dc);
    EXPECT_TRUE(dc->IsPdf());
    EXPECT_EQ(target.file, dir_.file("a.pdf"));
    EXPECT_EQ(dc->GetDeviceCaps(PHYSICALOFFSETX), 0);
    EXPECT_EQ(dc->GetDeviceCaps(PHYSICALOFFSETY), 0);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), 300);
    EXPECT_NEAR(dc->GetDeviceCaps(HORZRES), 2480, 1);
    EXPECT_NEAR(dc->GetDeviceCaps(VERTRES), 3508, 1);
}

TEST_F(PrintDC, TheDevModeLaysThePageOut) {
    DevModeBlock dm = *DefaultDevMode("PDF");
    dm->dmPaperSize = DMPAPER_LETTER;
    dm->dmOrientation = DMORIENT_LANDSCAPE;
    dm->dmPrintQuality = 600;
    auto dc = CreatePrintDC("PDF", "PDF", "PDF:", dm.Get());
    ASSERT_TRUE(dc);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSY), 600);
    EXPECT_NEAR(dc->GetDeviceCaps(HORZRES), 6600, 1);
    EXPECT_NEAR(dc->GetDeviceCaps(VERTRES), 5100, 1);
}

TEST_F(PrintDC, NoContextForAPrinterThatIsNotInstalled) {
    PrintTarget target;
    target.kind = PrintTarget::Kind::Queue;
    EXPECT_FALSE(CreatePrintDC("CUPS", "Gone", "CUPS:", nullptr, {}, "Job", &target));
    EXPECT_EQ(target.kind, PrintTarget::Kind::None);
}

TEST_F(PrintDC, AnOwnDriverPrinterWritesAPdfAtItsResolution) {
    auto driver = std::make_shared<RecordingDriver>(3);
    driver->SetResolution(203);
    RegisterOwnDriver("Label printer", driver);
    auto dc = CreatePrintDC("VORD", "Label printer", "PDF:", nullptr, dir_.file("l.pdf"));
    ASSERT_TRUE(dc);
    EXPECT_TRUE(dc->IsPdf());
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), 203);
}

TEST_F(PrintDC, AResetChangesThePagesThatFollow) {
    const std::string pdf = dir_.file("reset.pdf");
    auto dc = CreatePrintDC("PDF", "PDF", "PDF:", nullptr, pdf);
    ASSERT_TRUE(dc);
    ASSERT_GT(dc->StartDoc("Reset"), 0);
    ASSERT_GT(dc->StartPage(), 0);
    dc->Rectangle(10, 10, 100, 100);
    ASSERT_GT(dc->EndPage(), 0);
    DevModeBlock a5 = *DefaultDevMode("PDF");
    a5->dmPaperSize = 11;
    a5->dmOrientation = DMORIENT_LANDSCAPE;
    EXPECT_TRUE(ResetPrintDC(*dc, *a5.Get()));
    EXPECT_NEAR(dc->GetDeviceCaps(HORZRES), 2480, 1);
    ASSERT_GT(dc->StartPage(), 0);
    dc->Rectangle(10, 10, 100, 100);
    ASSERT_GT(dc->EndPage(), 0);
    ASSERT_GT(dc->EndDoc(), 0);
    const auto sizes = PageSizes(pdf);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0].substr(0, 3), "595");  // A4 portrait, 595.x points across
    EXPECT_EQ(sizes[1].substr(0, 3), "595");  // A5 landscape: as wide as A4 is
    EXPECT_NE(sizes[0], sizes[1]);
}
