// Printing to CUPS queues of a private server: the printer list, what each queue
// reports, the device contexts made for it and the jobs they send.
#include "platform/DevModeBlock.h"
#include "platform/TCupsJob.h"
#include "platform/TPrintDC.h"
#include "platform/cups_queues.h"
#include "platform/gdi.h"
#include "platform/print_dc.h"
#include "platform/page_loop.h"
#include "platform/printers.h"
#include "platform/stop_request.h"
#include "platform/TRecordingPrintout.h"

#include "OutsideReaders.h"
#include "PrivateCupsServer.h"
#include "TestSupport.h"
#include "ZplGraphics.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <filesystem>
#include <memory>
#include <thread>

using namespace platform;
using testing_support::PrivateCupsServer;

namespace {

class CupsPrintingTest : public ::testing::Test {
protected:
    void SetUp() override { RefreshPrinters(); }
    void TearDown() override {
        server_.reset();
        RefreshPrinters();
    }

    // A label printer's DEVMODE asking for `dpi`, on a sheet of 60 x 40 mm.
    static DevModeBlock LabelSettings(int dpi) {
        DevModeBlock block = *DefaultDevMode(PrivateCupsServer::kLabelQueue);
        block->dmPaperSize = DMPAPER_USER;
        block->dmPaperWidth = 600;
        block->dmPaperLength = 400;
        block->dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
        block->dmPrintQuality = block->dmYResolution = static_cast<int16_t>(dpi);
        return block;
    }

    static std::unique_ptr<TPrintDC> QueueDC(const std::string& queue, const DEVMODE* devMode,
                                            PrintTarget* target = nullptr) {
        return CreatePrintDC(kSystemDriverName, queue, kSystemPort, devMode, {}, "Cups test", target);
    }

    // One page with a black square of 100 dots whose corner is 50 dots in from the top left.
    static bool PrintSquare(TPrintDC& dc) {
        if (dc.StartDoc("Square") <= 0 || dc.StartPage() <= 0) return false;
        dc.PatBlt(50, 50, 100, 100, BLACKNESS);
        return dc.EndPage() > 0 && dc.EndDoc() > 0;
    }

    std::unique_ptr<PrivateCupsServer> server_ = std::make_unique<PrivateCupsServer>();
    testing_support::TempDir dir_;
};

bool dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

}  // namespace

TEST_F(CupsPrintingTest, EachQueueSaysWhatItPrintsAt) {
    struct Case {
        const char* queue;
        int resolution;
        std::vector<int> resolutions;
    };
    for (const Case& c : {Case{PrivateCupsServer::kLabelQueue, 203, {203, 300, 600}},
                          Case{PrivateCupsServer::kPdfQueue, 300, {150, 300, 600, 1200, 2400}},
                          Case{PrivateCupsServer::kRawQueue, kCupsDefaultResolution, {}}}) {
        std::string problem;
        const std::optional<CupsQueue> queue = LookUpCupsQueue(c.queue, problem);
        ASSERT_TRUE(queue) << c.queue << ": " << problem;
        EXPECT_EQ(queue->name, c.queue);
        EXPECT_EQ(queue->resolution, c.resolution) << c.queue;
        EXPECT_EQ(queue->resolutions, c.resolutions) << c.queue;
    }
    std::string problem;
    EXPECT_FALSE(LookUpCupsQueue("NoSuchQueue", problem));
    EXPECT_EQ(problem, "CUPS has no printer \"NoSuchQueue\".");
    server_->Stop();
    EXPECT_FALSE(LookUpCupsQueue(PrivateCupsServer::kLabelQueue, problem));
    EXPECT_NE(problem.find("cannot be reached"), std::string::npos) << problem;
}

// The sheets come from what the queue reports: the label printer's driver takes sheets of
// the job's own size from 0.5 x 0.5 in to 8 x 50 in and prints on 4 x 5 in unless asked
// otherwise; the raw queue names no sheets. The ends of the range are no sheets to ask for.
TEST_F(CupsPrintingTest, EachQueueSaysWhichSheetsItTakes) {
    struct Case {
        const char* queue;
        int32_t minExtent, maxExtent;
        bool ownSizes;
        PaperExtent preset;
    };
    for (const Case& c : {Case{PrivateCupsServer::kLabelQueue, 127 | 127 << 16, 2032 | 12700 << 16, true, {1016, 1270}},
                          Case{PrivateCupsServer::kRawQueue, 100 | 100 << 16, 20000 | 20000 << 16, false, {0, 0}}}) {
        SCOPED_TRACE(c.queue);
        EXPECT_EQ(DeviceCapabilities(c.queue, kSystemPort, DC_MINEXTENT, nullptr, nullptr), c.minExtent);
        EXPECT_EQ(DeviceCapabilities(c.queue, kSystemPort, DC_MAXEXTENT, nullptr, nullptr), c.maxExtent);
        const auto fields =
            static_cast<uint32_t>(DeviceCapabilities(c.queue, kSystemPort, DC_FIELDS, nullptr, nullptr));
        EXPECT_EQ((fields & DM_PAPERWIDTH) != 0, c.ownSizes);
        const std::optional<DevModeBlock> settings = DefaultDevMode(c.queue);
        ASSERT_TRUE(settings);
        EXPECT_EQ((*settings)->dmPaperWidth, c.preset.width);
        EXPECT_EQ((*settings)->dmPaperLength, c.preset.length);
        const std::vector<PaperInfo> papers = PrinterPapers(c.queue);
        EXPECT_EQ(!papers.empty() && papers.back().code == DMPAPER_USER, c.ownSizes) << "a sheet of the job's own last";
    }
    const std::vector<PaperInfo> papers = PrinterPapers(PrivateCupsServer::kLabelQueue);
    struct Sheet {
        const char* name;
        PaperExtent extent;
    };
    for (const Sheet& sheet : {Sheet{"A4", {2100, 2970}}, Sheet{"4x6in", {1016, 1524}}}) {
        const auto paper =
            std::find_if(papers.begin(), papers.end(), [&](const PaperInfo& p) { return p.name == sheet.name; });
        ASSERT_NE(paper, papers.end()) << sheet.name;
        EXPECT_EQ(paper->extent.width, sheet.extent.width) << sheet.name;
        EXPECT_EQ(paper->extent.length, sheet.extent.length) << sheet.name;
    }
    EXPECT_EQ(std::find_if(papers.begin(), papers.end(), [](const PaperInfo& p) { return p.extent.width == 127; }),
              papers.end());
    std::string problem;
    const std::optional<CupsQueue> queue = LookUpCupsQueue(PrivateCupsServer::kLabelQueue, problem);
    ASSERT_TRUE(queue) << problem;
    EXPECT_EQ(MediaChoice(*queue, 1270, 1270), "Custom.12.70x12.70mm");
    EXPECT_EQ(MediaChoice(*queue, 20320, 127000), "Custom.203.20x1270.00mm");
    EXPECT_EQ(MediaChoice(*queue, 10160, 15240), "na_index-4x6_4x6in");
}

// An instance of a queue (lpoptions) is listed as "queue/instance", the default when
// the options name it so, and prints on its queue.
TEST_F(CupsPrintingTest, AnInstanceIsListedByItsNameAndPrintsOnItsQueue) {
    testing_support::WriteFile(dir_.file(".cups/lpoptions"),
                               "Dest LabelPrinter/draft Resolution=300dpi\n"
                               "Default LabelPrinter/draft\n");
    const testing_support::ScopedEnvironment options({{"HOME", dir_.path()}, {"CUPS_SERVERROOT", dir_.path()}});
    // libcups reads HOME and CUPS_SERVERROOT once in each thread: a new thread reads these.
    std::thread([] { RefreshPrinters(); }).join();
    const std::optional<PrinterEntry> instance = FindPrinter("LabelPrinter/draft");
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->kind, PrinterEntry::Kind::System);
    EXPECT_TRUE(instance->isDefault);
    EXPECT_FALSE(FindPrinter(PrivateCupsServer::kLabelQueue)->isDefault);
    EXPECT_EQ(ResolvePrintTarget("LabelPrinter/draft", kSystemPort, {}, "t").queue, PrivateCupsServer::kLabelQueue);
    EXPECT_EQ((*DefaultDevMode("LabelPrinter/draft"))->dmPrintQuality, 300) << "the instance's";
    EXPECT_EQ((*DefaultDevMode(PrivateCupsServer::kLabelQueue))->dmPrintQuality, 203) << "the queue's own";
}

// An instance prints with its own options, as lp gives them: those the settings ask
// nothing of reach the job, and the instance's resolution is the one the page is laid
// out in and printed at.
TEST_F(CupsPrintingTest, AnInstancePrintsWithItsOwnOptions) {
    testing_support::WriteFile(dir_.file(".cups/lpoptions"),
                               "Dest LabelPrinter/draft Resolution=300dpi zeMediaTracking=Web\n");
    const testing_support::ScopedEnvironment options({{"HOME", dir_.path()}, {"CUPS_SERVERROOT", dir_.path()}});
    std::thread([] { RefreshPrinters(); }).join();
    struct Case {
        const char* printer;
        int dpi;
        const char* tracking;  // the option the job carries; null: none
    };
    for (const Case& c : {Case{"LabelPrinter/draft", 300, "Web"}, Case{PrivateCupsServer::kLabelQueue, 203, nullptr}}) {
        SCOPED_TRACE(c.printer);
        ASSERT_TRUE(server_->CancelAll());
        std::filesystem::remove(server_->ZplFile());
        DevModeBlock settings = *DefaultDevMode(c.printer);
        settings->dmPaperSize = DMPAPER_USER;
        settings->dmPaperWidth = 600;
        settings->dmPaperLength = 400;
        settings->dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
        const auto dc = QueueDC(c.printer, settings.Get());
        ASSERT_TRUE(dc);
        EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), c.dpi);
        const auto& job = dc->GetJob()->GetOptions();
        const auto tracking =
            std::find_if(job.begin(), job.end(), [](const auto& o) { return o.first == "zeMediaTracking"; });
        if (c.tracking) {
            ASSERT_NE(tracking, job.end());
            EXPECT_EQ(tracking->second, c.tracking);
        } else {
            EXPECT_EQ(tracking, job.end());
        }
        const auto resolution =
            std::find_if(job.begin(), job.end(), [](const auto& o) { return o.first == "Resolution"; });
        ASSERT_NE(resolution, job.end());
        EXPECT_EQ(resolution->second, ResolutionChoice(c.dpi));
        ASSERT_TRUE(PrintSquare(*dc)) << dc->GetErrorText();
        ASSERT_TRUE(server_->WaitUntilIdle()) << server_->Log();
        const auto graphics = testing_support::ZplGraphics(testing_support::ReadFile(server_->ZplFile()));
        ASSERT_EQ(graphics.size(), 1u) << server_->Log();
        // 60 mm across in the dots the job asked for.
        const int across = static_cast<int>(std::lround(60 / 25.4 * c.dpi));
        EXPECT_EQ(graphics[0].bytesPerRow, (across + 7) / 8);
        EXPECT_TRUE(dark(graphics[0].image, 50, 50));
        EXPECT_TRUE(dark(graphics[0].image, 149, 149));
        EXPECT_FALSE(dark(graphics[0].image, 150, 150));
    }
}

// A label printer names sheets wider than they are long; a label of such a sheet standing
// in portrait asks for the queue's sheet turned, not a size of its own. A size the queue
// has both ways round is taken as it stands.
TEST_F(CupsPrintingTest, ALandscapeSheetMatchesTheLabelTurned) {
    std::string problem;
    const std::optional<CupsQueue> queue = LookUpCupsQueue(PrivateCupsServer::kLabelQueue, problem);
    ASSERT_TRUE(queue) << problem;
    const auto named = [&](int width, int length) {
        const auto sheet = std::find_if(queue->media.begin(), queue->media.end(), [&](const CupsMedia& media) {
            return std::abs(media.width - width) < 100 && std::abs(media.length - length) < 100;
        });
        return sheet == queue->media.end() ? std::string() : sheet->name;
    };
    struct Case {
        int width, length;                // the label's sheet, in hundredths of a millimetre
        int offeredWidth, offeredLength;  // the queue's sheet it takes
    };
    for (const Case& c : {Case{1270, 3810, 3810, 1270},         // 1.5 x 0.5 in, offered only turned
                          Case{2540, 8890, 8890, 2540},         // 3.5 x 1 in, the same
                          Case{14800, 21000, 14800, 21000},     // A5, offered both ways: as it stands
                          Case{20990, 14817, 20990, 14817},     // A5 turned, as it stands
                          Case{10160, 15240, 10160, 15240},     // 4 x 6 in
                          Case{15240, 10160, 15240, 10160}}) {  // 6 x 4 in, offered both ways
        const std::string expected = named(c.offeredWidth, c.offeredLength);
        ASSERT_FALSE(expected.empty()) << c.offeredWidth << "x" << c.offeredLength;
        EXPECT_EQ(MediaChoice(*queue, c.width, c.length), expected) << c.width << "x" << c.length;
    }
    EXPECT_EQ(MediaChoice(*queue, 1270, 4200), "Custom.12.70x42.00mm");

    // The label's print asks for the turned sheet and prints on it.
    DevModeBlock settings = LabelSettings(203);
    settings->dmPaperWidth = 127;
    settings->dmPaperLength = 381;
    const auto dc = QueueDC(PrivateCupsServer::kLabelQueue, settings.Get());
    ASSERT_TRUE(dc);
    const auto& job = dc->GetJob()->GetOptions();
    const auto media = std::find_if(job.begin(), job.end(), [](const auto& o) { return o.first == "media"; });
    ASSERT_NE(media, job.end());
    EXPECT_EQ(media->second, named(3810, 1270));
    ASSERT_TRUE(PrintSquare(*dc)) << dc->GetErrorText();
    ASSERT_TRUE(server_->WaitUntilIdle()) << server_->Log();
    const auto graphics = testing_support::ZplGraphics(testing_support::ReadFile(server_->ZplFile()));
    ASSERT_EQ(graphics.size(), 1u) << server_->Log();
    graphics[0].image.save(QString::fromStdString(dir_.file("turned.png")));
    // The sheet's 1.5 in across in whole dots at 203 dpi (a sheet of the label's own would be 0.5 in).
    EXPECT_EQ(graphics[0].bytesPerRow, (304 + 7) / 8);
}

TEST_F(CupsPrintingTest, TheCupsPdfQueueIsListedBesideTheBuiltInPrinter) {
    std::vector<std::string> names;
    for (const PrinterEntry& p : InstalledPrinters()) names.push_back(p.name);
    for (const char* name : {"PDF (CUPS)", "LabelPrinter", "RawLabels", "PDF"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_EQ(FindPrinter("PDF")->kind, PrinterEntry::Kind::Pdf);
    EXPECT_EQ(FindPrinter("PDF (CUPS)")->kind, PrinterEntry::Kind::System);
    EXPECT_EQ(ResolvePrintTarget("PDF (CUPS)", kSystemPort, {}, "t").queue, "PDF");
}

TEST_F(CupsPrintingTest, TheQueuesResolutionIsThePrintersCapability) {
    const std::optional<DevModeBlock> settings = DefaultDevMode(PrivateCupsServer::kLabelQueue);
    ASSERT_TRUE(settings);
    EXPECT_EQ((*settings)->dmPrintQuality, 203);
    EXPECT_EQ((*settings)->dmYResolution, 203);
    int32_t list[16] = {};
    ASSERT_EQ(DeviceCapabilities(PrivateCupsServer::kLabelQueue, kSystemPort, DC_ENUMRESOLUTIONS, list, nullptr), 3);
    EXPECT_EQ(list[0], 203);
    EXPECT_EQ(list[2], 300);
    EXPECT_EQ(list[4], 600);
    EXPECT_EQ(DeviceCapabilities(PrivateCupsServer::kRawQueue, kSystemPort, DC_ENUMRESOLUTIONS, list, nullptr), 1);
    EXPECT_EQ(list[0], kCupsDefaultResolution);
}

// The settings ask for a resolution: the job gets it when the queue offers it, else the
// queue prints at its own, and the context is laid out in the dots the queue prints.
TEST_F(CupsPrintingTest, TheJobIsLaidOutInTheDotsTheQueuePrints) {
    struct Case {
        int asked;
        int printed;
        const char* option;
    };
    for (const Case& c : {Case{300, 300, "300dpi"}, Case{600, 600, "600dpi"}, Case{250, 203, nullptr},
                          Case{0, 203, nullptr}}) {
        const DevModeBlock settings = LabelSettings(c.asked);
        const auto dc = QueueDC(PrivateCupsServer::kLabelQueue, settings.Get());
        ASSERT_TRUE(dc) << c.asked;
        EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), c.printed) << c.asked;
        EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSY), c.printed) << c.asked;
        const auto& options = dc->GetJob()->GetOptions();
        const auto resolution = std::find_if(options.begin(), options.end(),
                                             [](const auto& option) { return option.first == "Resolution"; });
        if (c.option) {
            ASSERT_NE(resolution, options.end()) << c.asked;
            EXPECT_EQ(resolution->second, c.option);
        } else {
            EXPECT_EQ(resolution, options.end()) << c.asked;
        }
    }
}

TEST_F(CupsPrintingTest, APageOnTheLabelPrinterLandsOnItsDots) {
    const DevModeBlock settings = LabelSettings(0);
    const auto dc = QueueDC(PrivateCupsServer::kLabelQueue, settings.Get());
    ASSERT_TRUE(dc);
    ASSERT_TRUE(PrintSquare(*dc)) << dc->GetErrorText();
    EXPECT_GT(dc->GetJob()->GetJobId(), 0);
    ASSERT_TRUE(server_->WaitUntilIdle()) << server_->Log();
    const auto graphics = testing_support::ZplGraphics(testing_support::ReadFile(server_->ZplFile()));
    ASSERT_EQ(graphics.size(), 1u) << server_->Log();
    const QImage& page = graphics[0].image;
    graphics[0].image.save(QString::fromStdString(dir_.file("square.png")));
    // 60 mm at 203 dpi.
    EXPECT_EQ(graphics[0].bytesPerRow, (480 + 7) / 8);
    EXPECT_TRUE(dark(page, 50, 50));
    EXPECT_TRUE(dark(page, 149, 149));
    EXPECT_FALSE(dark(page, 49, 100));
    EXPECT_FALSE(dark(page, 150, 100));
    EXPECT_FALSE(dark(page, 100, 49));
    EXPECT_FALSE(dark(page, 100, 150));
}

// Settings made for another printer keep their resolution only where the queue offers it.
TEST_F(CupsPrintingTest, MergedSettingsKeepAResolutionTheQueueOffers) {
    for (const auto& [asked, kept] : {std::pair{300, 300}, std::pair{250, 203}}) {
        DevModeBlock given = DevModeBlock::Make("PDF");
        SetDevModeResolution(*given.Get(), asked);
        const std::optional<DevModeBlock> merged = MergeDevMode(PrivateCupsServer::kLabelQueue, given);
        ASSERT_TRUE(merged);
        EXPECT_EQ((*merged)->dmPrintQuality, kept) << asked;
        EXPECT_EQ((*merged)->dmYResolution, kept) << asked;
    }
}

TEST_F(CupsPrintingTest, TheRawQueueReceivesThePdfAsItIs) {
    const DevModeBlock settings = LabelSettings(0);
    const auto dc = QueueDC(PrivateCupsServer::kRawQueue, settings.Get());
    ASSERT_TRUE(dc);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), kCupsDefaultResolution);
    ASSERT_TRUE(PrintSquare(*dc)) << dc->GetErrorText();
    ASSERT_TRUE(server_->WaitUntilIdle()) << server_->Log();
    const std::string pdf = dir_.file("raw.pdf");
    testing_support::WriteFile(pdf, server_->RawData());
    const QImage page = testing_support::RenderPdfPage(pdf, 300, 1, dir_.file("raw"));
    ASSERT_FALSE(page.isNull()) << server_->RawData().substr(0, 16);
    EXPECT_TRUE(dark(page, 50, 50));
    EXPECT_TRUE(dark(page, 149, 149));
    EXPECT_FALSE(dark(page, 150, 150));
}

// A write of nothing (the PDF writer makes them) neither ends nor breaks the document.
TEST_F(CupsPrintingTest, AnEmptyWriteLeavesTheDocumentWhole) {
    TCupsJob job(PrivateCupsServer::kRawQueue);
    ASSERT_TRUE(job.Start("Pieces")) << job.GetError();
    const std::string pieces[] = {"%PDF-1.4 first piece\n", "", "second piece\n", "", "", "%%EOF\n"};
    for (const std::string& piece : pieces)
        ASSERT_EQ(job.write(piece.data(), static_cast<qint64>(piece.size())), static_cast<qint64>(piece.size()))
            << job.GetError();
    ASSERT_TRUE(job.Check()) << job.GetError();
    ASSERT_TRUE(job.Finish()) << job.GetError();
    ASSERT_TRUE(server_->WaitUntilIdle()) << server_->Log();
    EXPECT_EQ(server_->RawData(), "%PDF-1.4 first piece\nsecond piece\n%%EOF\n");
}

TEST_F(CupsPrintingTest, ADocumentWithoutPagesMakesNoJob) {
    const auto dc = QueueDC(PrivateCupsServer::kLabelQueue, nullptr);
    ASSERT_TRUE(dc);
    ASSERT_GT(dc->StartDoc("Nothing"), 0);
    EXPECT_GT(dc->EndDoc(), 0);
    EXPECT_FALSE(dc->GetJob()->IsStarted());
    EXPECT_TRUE(server_->Jobs().empty());
}

// A queue that rejects jobs refuses the first page, in CUPS's words and with the
// queue's own reason; nothing prints anywhere.
TEST_F(CupsPrintingTest, ARejectingQueueRefusesTheFirstPage) {
    ASSERT_TRUE(server_->Reject(PrivateCupsServer::kLabelQueue, "out of labels"));
    const auto dc = QueueDC(PrivateCupsServer::kLabelQueue, nullptr);
    ASSERT_TRUE(dc);
    ASSERT_GT(dc->StartDoc("Refused"), 0);
    EXPECT_EQ(dc->StartPage(), SP_ERROR);
    EXPECT_NE(dc->GetErrorText().find("not accepting jobs"), std::string::npos) << dc->GetErrorText();
    EXPECT_NE(dc->GetErrorText().find("out of labels"), std::string::npos) << dc->GetErrorText();
    EXPECT_GT(dc->AbortDoc(), 0);
    EXPECT_TRUE(server_->Jobs().empty());
}

// The queue is asked for when the context is made: a queue deleted since the list was
// read is no printer, never another one.
TEST_F(CupsPrintingTest, ADeletedQueueIsNoPrinter) {
    ASSERT_TRUE(FindPrinter(PrivateCupsServer::kLabelQueue));
    ASSERT_TRUE(server_->Delete(PrivateCupsServer::kLabelQueue));
    PrintTarget target;
    EXPECT_FALSE(QueueDC(PrivateCupsServer::kLabelQueue, nullptr, &target));
    EXPECT_EQ(target.kind, PrintTarget::Kind::None);
    EXPECT_EQ(target.problem, "CUPS has no printer \"LabelPrinter\".");
    EXPECT_TRUE(server_->Jobs().empty());
}

// A job that CUPS loses while it is being written (cancelled, the server gone) fails at
// the next page or at the end, and says why.
TEST_F(CupsPrintingTest, AJobLostWhileItIsWrittenFailsThePrint) {
    struct Case {
        const char* name;
        bool stopServer;
        bool atEnd;
        const char* reason;
    };
    for (const Case& c : {Case{"cancelled", false, false, "was cancelled in CUPS"},
                          Case{"server stopped", true, false, "broke off"},
                          Case{"server stopped before the end", true, true, "did not take"}}) {
        if (!server_) server_ = std::make_unique<PrivateCupsServer>();
        const auto dc = QueueDC(PrivateCupsServer::kLabelQueue, nullptr);
        ASSERT_TRUE(dc) << c.name;
        ASSERT_GT(dc->StartDoc("Lost"), 0) << c.name;
        ASSERT_GT(dc->StartPage(), 0) << c.name;
        ASSERT_GT(dc->EndPage(), 0) << c.name << ": " << dc->GetErrorText();
        if (c.stopServer)
            server_->Stop();
        else
            ASSERT_TRUE(server_->CancelAll()) << c.name;
        if (c.atEnd) {
            EXPECT_EQ(dc->EndDoc(), SP_ERROR) << c.name;
        } else {
            ASSERT_GT(dc->StartPage(), 0) << c.name;
            EXPECT_EQ(dc->EndPage(), SP_ERROR) << c.name;
            EXPECT_GT(dc->AbortDoc(), 0);
        }
        EXPECT_NE(dc->GetErrorText().find(c.reason), std::string::npos) << c.name << ": " << dc->GetErrorText();
        if (c.stopServer) server_.reset();
    }
}

// A stop asked for from outside cancels the job of a queue as the operator's abort does:
// the pages already sent go with it.
TEST_F(CupsPrintingTest, AStopFromOutsideCancelsTheJob) {
    const testing_support::StopRequestCleared cleared;
    const auto dc = QueueDC(PrivateCupsServer::kLabelQueue, nullptr);
    ASSERT_TRUE(dc);
    TRecordingPrintout printout("Stopped", 3);
    TPrintJobState state;
    printout.OnDraw = [](int page, const TRect&) {
        if (page == 2) platform::RequestStop(SIGTERM);
    };
    EXPECT_FALSE(PrintJob(printout, *dc, state, TSize(300, 200)));
    EXPECT_TRUE(state.Abort);
    ASSERT_TRUE(server_->WaitUntilIdle()) << server_->Log();
    const std::vector<PrivateCupsServer::Job> jobs = server_->Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].state, IPP_JSTATE_CANCELED);
}
