// Job files printing on the CUPS queues of a private server, as a user runs them: the
// program itself with the job file and "-x" (exit status, standard output and error),
// and the running designer for the steps between which the server changes. What the
// queues made is read from outside: cups-pdf's PDF and the raw queue's data rendered by
// pdftoppm, the label printer's ZPL decoded into an image, ZXingReader reading every
// barcode.
#include "app/commandexecutor.h"
#include "documents/vordDocument.h"
#include "label/TBarcode.h"
#include "label/TLabel.h"
#include "platform/DevModeBlock.h"
#include "platform/paths.h"
#include "platform/printers.h"
#include "platform/stop_request.h"

#include "OutsideReaders.h"
#include "PrivateCupsServer.h"
#include "ProgramRuns.h"
#include "RunningDesigner.h"
#include "StoredLabel.h"
#include "TestSupport.h"
#include "ZplGraphics.h"

#include <cups/cups.h>

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <filesystem>
#include <numeric>

namespace {

using testing_support::DecodedSymbol;
using testing_support::PrivateCupsServer;
using testing_support::ProgramResult;
using testing_support::ReadFile;
using testing_support::WriteFile;

constexpr char kCode128[] = "ITEM-2024";
constexpr char kEan13[] = "4006381333931";

std::string demoLabel() { return platform::JoinPath(VORD_EXAMPLES_DIR, "demo.lbl"); }

// The demo job's lines before its print: the label on `printer`, the values set.
std::string demoSetup(const std::string& printer) {
    return "LABEL " + demoLabel() + "\nPRINTER \"" + printer +
           "\"\nPRINTJOBNAME demo\nSET Serial=000101\nSET ItemCode=\"ITEM-2024\"\nSET EAN13Code=400638133393\n";
}

// The demo job on `printer`.
std::string demoJob(const std::string& printer) { return demoSetup(printer) + "PRINT 10\nQUIT\n"; }

// Where a barcode object lies on its label, in dots.
struct Placement {
    std::string format;
    QRect rect;
};

int dots(int32_t hundredthsOfMillimetre, int dpi) {
    return static_cast<int>(std::lround(hundredthsOfMillimetre * dpi / 2540.0));
}

std::vector<Placement> placements(TLabel& label, int dpi) {
    std::vector<Placement> list;
    for (TObject* object : label.GetObjects())
        if (auto* barcode = dynamic_cast<TBarcode*>(object)) {
            const TRect& r = barcode->GetRect();
            const bool ean = barcode->BarcodeData.GetBarcodeName().find("Ean") != std::string::npos;
            list.push_back({ean ? "EAN-13" : "Code128", QRect(QPoint(dots(r.left, dpi), dots(r.top, dpi)),
                                                              QPoint(dots(r.right, dpi), dots(r.bottom, dpi)))});
        }
    return list;
}

// The label at `index` of the sheet: the stock's offsets, sizes and gaps, across then down.
QRect labelRect(TLabel& label, int dpi, int index) {
    const TLabelSettings& s = label.Settings;
    const int column = index % s.WEBX, row = index / s.WEBX % s.WEBY;
    const int32_t x = s.LabelOffsetX + column * (s.LabelSizeX + s.GapX);
    const int32_t y = s.LabelOffsetY + row * (s.LabelSizeY + s.GapY);
    return QRect(dots(x, dpi), dots(y, dpi), dots(s.LabelSizeX, dpi), dots(s.LabelSizeY, dpi));
}

// The widths of the bars and spaces of the row `y` between its first and last dark dot
// inside `span`.
std::vector<int> runsAcross(const QImage& image, int y, const QRect& span) {
    std::vector<int> runs;
    int first = -1, last = -1;
    for (int x = std::max(span.left(), 0); x <= std::min(span.right(), image.width() - 1); ++x)
        if (qGray(image.pixel(x, y)) < 128) {
            if (first < 0) first = x;
            last = x;
        }
    for (int x = first; first >= 0 && x <= last;) {
        const bool darkRun = qGray(image.pixel(x, y)) < 128;
        int end = x;
        while (end <= last && (qGray(image.pixel(end, y)) < 128) == darkRun) ++end;
        runs.push_back(end - x);
        x = end;
    }
    return runs;
}

// The program itself runs the jobs; the designer runs in the test too, to open the labels.
class CupsJobsTest : public RunningDesigner {
protected:
    void SetUp() override {
        RunningDesigner::SetUp();
        platform::SetSystemPrintersEnabled(true);
        StartIdle();
    }
    void TearDown() override {
        RunningDesigner::TearDown();
        server_.reset();
        platform::RefreshPrinters();
    }

    // Runs the program with the job file of these lines and "-x", printing on the
    // private server, its WIN.INI `winIni` when given; the time limit stands for a hang.
    ProgramResult Run(const std::string& lines, const std::string& winIni = "") {
        WriteFile(dir_.file("run.job"), lines);
        std::filesystem::create_directories(dir_.file("program"));
        if (!winIni.empty()) WriteFile(dir_.file("program/settings/WIN.INI"), winIni);
        return testing_support::RunProgram({QString::fromStdString(dir_.file("run.job")), "-x"}, dir_.file("program"),
                                           {{"CUPS_SERVER", server_->Server()},
                                            {"QT_QPA_PLATFORM", "offscreen"},
                                            {"BRIMVALE_SETTINGS_DIR", dir_.file("program/settings")},
                                            {"XDG_DATA_HOME", dir_.file("program/data")}},
                                           120000);
    }

    // Every label of the page carries its barcodes as the job set them, each on its
    // barcode object (to a millimetre) and nowhere else; ZXingReader reads the page label
    // by label.
    void ExpectSymbolsInPlace(const QImage& page, TLabel& label, int dpi, int labels, const std::string& what) {
        std::vector<Placement> expected = placements(label, dpi);
        const int millimetre = dots(100, dpi);
        for (Placement& place : expected) place.rect.adjust(-millimetre, -millimetre, millimetre, millimetre);
        ASSERT_EQ(expected.size(), 2u);
        for (int index = 0; index < labels; ++index) {
            const QImage cut = page.copy(labelRect(label, dpi, index));
            const std::vector<DecodedSymbol> found = testing_support::DecodeBarcodes(cut);
            EXPECT_EQ(found.size(), expected.size()) << what << ", label " << index;
            for (const Placement& place : expected) {
                const auto hit = std::find_if(found.begin(), found.end(), [&](const DecodedSymbol& symbol) {
                    return symbol.format == place.format && place.rect.contains(symbol.left, symbol.top);
                });
                std::string seen;
                for (const DecodedSymbol& symbol : found)
                    seen += " " + symbol.format + "@" + std::to_string(symbol.left) + "," + std::to_string(symbol.top);
                ASSERT_NE(hit, found.end()) << what << ", label " << index << ": no " << place.format << " in "
                                            << place.rect.x() << "," << place.rect.y() << " " << place.rect.width()
                                            << "x" << place.rect.height() << "; found" << seen;
                EXPECT_EQ(hit->text, place.format == "EAN-13" ? kEan13 : kCode128) << what << ", label " << index;
            }
        }
    }

    // On a label printer a bar or space is a whole number of the printer's dots: across
    // every symbol each run of dots is a multiple of the narrowest.
    void ExpectWholeModules(const QImage& page, TLabel& label, int dpi, const std::string& what) {
        const QImage cut = page.copy(labelRect(label, dpi, 0));
        for (const DecodedSymbol& symbol : testing_support::DecodeBarcodes(cut)) {
            const std::vector<Placement> places = placements(label, dpi);
            const auto place = std::find_if(places.begin(), places.end(),
                                            [&](const Placement& p) { return p.format == symbol.format; });
            ASSERT_NE(place, places.end()) << what << " " << symbol.format;
            const std::vector<int> runs = runsAcross(cut, symbol.top, place->rect);
            ASSERT_GT(runs.size(), 20u) << what << " " << symbol.format;
            const int module = *std::min_element(runs.begin(), runs.end());
            int modules = 0;
            for (int run : runs) {
                EXPECT_EQ(run % module, 0) << what << " " << symbol.format << ": a run of " << run
                                           << " dots where a module is " << module;
                modules += run / module;
            }
            // EAN-13 has 95 modules; Code 128 11 a symbol (start and check included) and 13 the stop.
            if (symbol.format == "EAN-13")
                EXPECT_EQ(modules, 95) << what;
            else
                EXPECT_EQ((modules - 13) % 11, 0) << what << ": " << modules << " modules";
        }
    }

    // The program ended well, having said which job of `queue` its print became (the
    // first of the server); the job has printed.
    void ExpectSent(const ProgramResult& run, const std::string& queue) {
        ASSERT_TRUE(run.finished) << queue;
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "The print was sent to " + queue + " as job 1.\n") << run.err;
        ASSERT_TRUE(server_->WaitUntilIdle()) << server_->Log();
    }

    // Nothing printed on any queue but `except` (a queue's name, or empty for none).
    void ExpectNothingPrintedBut(const std::string& except) {
        if (except != PrivateCupsServer::kPdfQueue) {
            EXPECT_TRUE(server_->PdfFiles().empty());
        }
        if (except != PrivateCupsServer::kLabelQueue) {
            EXPECT_FALSE(std::filesystem::exists(server_->ZplFile()));
        }
        if (except != PrivateCupsServer::kRawQueue) {
            EXPECT_TRUE(server_->RawData().empty());
        }
        for (const PrivateCupsServer::Job& job : server_->Jobs())
            EXPECT_EQ(job.queue, except) << "job " << job.id << " " << job.title;
    }

    std::unique_ptr<PrivateCupsServer> server_ = std::make_unique<PrivateCupsServer>();
};

// The designer running in the test, with the CUPS queues among its printers.
class CupsSessionTest : public RunningDesigner {
protected:
    void SetUp() override {
        RunningDesigner::SetUp();
        platform::SetSystemPrintersEnabled(true);
        PrintCommandFailed = false;
        StartIdle();
    }
    void TearDown() override {
        RunningDesigner::TearDown();
        server_.reset();
        platform::RefreshPrinters();
        PrintCommandFailed = false;
    }

    std::unique_ptr<PrivateCupsServer> server_ = std::make_unique<PrivateCupsServer>();
};

}  // namespace

// The demo on cups-pdf, listed as "PDF (CUPS)" beside the built-in printer, and on the
// raw queue, which passes the PDF on as it is: every label holds its barcodes as the job
// set them, where the label puts them.
TEST_F(CupsJobsTest, TheDemoPrintsOnThePdfQueues) {
    struct Case {
        const char* printer;
        const char* queue;
    };
    for (const Case& c : {Case{"PDF (CUPS)", PrivateCupsServer::kPdfQueue},
                          Case{PrivateCupsServer::kRawQueue, PrivateCupsServer::kRawQueue}}) {
        if (!server_) server_ = std::make_unique<PrivateCupsServer>();
        ExpectSent(Run(demoJob(c.printer)), c.queue);
        std::string pdf = dir_.file("raw.pdf");
        if (c.queue == std::string(PrivateCupsServer::kPdfQueue)) {
            const std::vector<std::string> pdfs = server_->PdfFiles();
            ASSERT_EQ(pdfs.size(), 1u) << server_->Log();
            pdf = pdfs[0];
        } else {
            WriteFile(pdf, server_->RawData());
        }
        const QImage page = testing_support::RenderPdfPage(pdf, 300, 1, dir_.file(c.queue));
        ASSERT_FALSE(page.isNull()) << c.queue;
        ExpectSymbolsInPlace(page, *OpenStoredLabel(demoLabel())->GetLabel(), 300, 10, c.queue);
        ExpectNothingPrintedBut(c.queue);
        server_.reset();
    }
}

// The demo's settings ask for 300 dpi, which the label printer offers: the job asks for
// it, and the printer's dots are 300 dpi dots.
TEST_F(CupsJobsTest, TheDemoPrintsOnTheLabelPrinterAtTheResolutionItAsks) {
    ExpectSent(Run(demoJob(PrivateCupsServer::kLabelQueue)), PrivateCupsServer::kLabelQueue);
    const auto graphics = testing_support::ZplGraphics(ReadFile(server_->ZplFile()));
    ASSERT_EQ(graphics.size(), 1u) << server_->Log();
    // An A4 sheet, 210 mm across, at 300 dpi.
    EXPECT_EQ(graphics[0].bytesPerRow, (2480 + 7) / 8);
    ExpectSymbolsInPlace(graphics[0].image, *OpenStoredLabel(demoLabel())->GetLabel(), 300, 10, "ZPL at 300 dpi");
    ExpectWholeModules(graphics[0].image, *OpenStoredLabel(demoLabel())->GetLabel(), 300, "ZPL at 300 dpi");
    ExpectNothingPrintedBut(PrivateCupsServer::kLabelQueue);
}

// The demo made for the label printer with the printer's own settings, one label a
// sheet: laid out and encoded in the queue's 203 dpi, every symbol reads and every bar
// is whole printer dots.
TEST_F(CupsJobsTest, ALabelMadeForTheLabelPrinterPrintsInItsDots) {
    const std::string path = dir_.file("roll.lbl");
    {
        std::unique_ptr<vordDocument> document = OpenStoredLabel(demoLabel());
        TLabel& label = *document->GetLabel();
        label.Printer.SelectPrinter(PrivateCupsServer::kLabelQueue);
        TLabelSettings& s = label.Settings;
        // A taller label with the EAN-13 under the Code 128: the bars are sized in the
        // printer's dots, which are larger here.
        s.LabelSizeY = 8000;
        for (TObject* object : label.GetObjects())
            if (auto* barcode = dynamic_cast<TBarcode*>(object);
                barcode && barcode->BarcodeData.GetBarcodeName().find("Ean") != std::string::npos)
            {
                barcode->BeginTracking();
                barcode->Move(TPoint(400 - barcode->GetLeft(), 4500 - barcode->GetTop()));
            }
        s.PaperFormat = DMPAPER_USER;
        s.PaperSizeX = s.PageSizeX = s.LabelSizeX;
        s.PaperSizeY = s.PageSizeY = s.LabelSizeY;
        s.WEBX = s.WEBY = 1;
        s.LabelOffsetX = s.LabelOffsetY = s.GapX = s.GapY = 0;
        platform::DevModeBlock settings = *platform::DevModeBlock::FromStored(std::span<const uint8_t>(
            label.Printer.GetSetup().GetDevModeBytes(), label.Printer.GetSetup().GetDevModeSize()));
        settings->dmPaperSize = DMPAPER_USER;
        settings->dmPaperWidth = static_cast<int16_t>(s.LabelSizeX / 10);
        settings->dmPaperLength = static_cast<int16_t>(s.LabelSizeY / 10);
        label.Printer.GetSetup().SetDevMode(settings.Bytes().data(), settings.TotalSize());
        label.ApplyPrinter(false, false);
        EXPECT_EQ(label.Printer.GetSetup().GetDevMode()->dmPrintQuality, 203);
        document->SetDocPath(path);
        ASSERT_TRUE(document->Commit(true));
    }
    ExpectSent(Run("LABEL " + path + "\nSET ItemCode=\"ITEM-2024\"\nSET EAN13Code=400638133393\nPRINT 3\nQUIT\n"),
               PrivateCupsServer::kLabelQueue);
    const auto graphics = testing_support::ZplGraphics(ReadFile(server_->ZplFile()));
    ASSERT_EQ(graphics.size(), 3u) << server_->Log();
    std::unique_ptr<vordDocument> document = OpenStoredLabel(path);
    for (size_t i = 0; i < graphics.size(); ++i) {
        const std::string what = "label " + std::to_string(i + 1) + " at 203 dpi";
        // 90 mm across at 203 dpi.
        EXPECT_EQ(graphics[i].bytesPerRow, (719 + 7) / 8) << what;
        ExpectSymbolsInPlace(graphics[i].image, *document->GetLabel(), 203, 1, what);
        ExpectWholeModules(graphics[i].image, *document->GetLabel(), 203, what);
    }
    ExpectNothingPrintedBut(PrivateCupsServer::kLabelQueue);
}

// A queue that rejects jobs: CUPS's reason on the standard error, the print failed,
// status 1, nothing printed anywhere.
TEST_F(CupsJobsTest, ARejectingQueueFailsThePrint) {
    ASSERT_TRUE(server_->Reject(PrivateCupsServer::kLabelQueue, "out of labels"));
    const ProgramResult run = Run(demoJob(PrivateCupsServer::kLabelQueue));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("CUPS refused the print on \"LabelPrinter\": Destination \"LabelPrinter\" is not "
                           "accepting jobs. The queue says: out of labels"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("PRINT failed: The printer reported an error; the print did not finish."), std::string::npos)
        << run.err;
    ExpectNothingPrintedBut("");
}

// Settings that name the built-in PDF printer the default leave CUPS unasked at start: a
// job that chooses a queue asks CUPS then, prints and says its job number, or reports
// the queue's refusal.
TEST_F(CupsJobsTest, AJobWhoseDefaultIsPdfAsksCupsWhenItChoosesAQueue) {
    const std::string pdfDefault = "[windows]\ndevice=PDF,PDF,PDF:\n";
    ExpectSent(Run(demoJob(PrivateCupsServer::kRawQueue), pdfDefault), PrivateCupsServer::kRawQueue);
    ExpectNothingPrintedBut(PrivateCupsServer::kRawQueue);

    server_.reset();
    server_ = std::make_unique<PrivateCupsServer>();
    ASSERT_TRUE(server_->Reject(PrivateCupsServer::kLabelQueue, "out of labels"));
    const ProgramResult refused = Run(demoJob(PrivateCupsServer::kLabelQueue), pdfDefault);
    ASSERT_TRUE(refused.finished);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("The queue says: out of labels"), std::string::npos) << refused.err;
    ExpectNothingPrintedBut("");
}

// The queue the job chose is deleted before PRINT: the printer is not there, and no
// other queue prints instead.
TEST_F(CupsSessionTest, AQueueDeletedBeforePrintIsNotThere) {
    std::string errors;
    RunJob("choose.job", demoSetup(PrivateCupsServer::kLabelQueue), &errors);
    ASSERT_TRUE(errors.empty()) << errors;
    ASSERT_TRUE(server_->Delete(PrivateCupsServer::kLabelQueue));
    EXPECT_EQ(RunJob("print.job", "PRINT 10\n", &errors), "");
    EXPECT_EQ(errors, "PRINT failed: The printer is not installed, or it cannot be opened.\n");
    EXPECT_EQ(Messages, (std::vector<std::string>{"demo: CUPS has no printer \"LabelPrinter\"."}));
    EXPECT_TRUE(PrintCommandFailed);
    EXPECT_TRUE(server_->Jobs().empty());
    EXPECT_TRUE(server_->PdfFiles().empty());
    EXPECT_TRUE(server_->RawData().empty());
}

// A session on a CUPS queue is one job: its labels print as one document, and the job
// is named once, at its end.
TEST_F(CupsSessionTest, ASessionIsOneJob) {
    std::string errors;
    const std::string out = RunJob("session.job",
                                   demoSetup(PrivateCupsServer::kLabelQueue) +
                                       "SESSIONSTART\nSESSIONPRINT 3\nSESSIONPRINT 5\nSESSIONPRINT 2\nSESSIONEND\n",
                                   &errors);
    EXPECT_TRUE(errors.empty()) << errors;
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
    EXPECT_EQ(out, "The print was sent to LabelPrinter as job 1.\n");
    ASSERT_TRUE(server_->WaitUntilIdle()) << server_->Log();
    ASSERT_EQ(server_->Jobs().size(), 1u);
    EXPECT_EQ(server_->Jobs()[0].state, IPP_JSTATE_COMPLETED);
    const auto graphics = testing_support::ZplGraphics(ReadFile(server_->ZplFile()));
    ASSERT_EQ(graphics.size(), 1u) << server_->Log();
    std::unique_ptr<vordDocument> document = OpenStoredLabel(demoLabel());
    int read = 0;
    for (int index = 0; index < 10; ++index)
        read += static_cast<int>(
            testing_support::DecodeBarcodes(graphics[0].image.copy(labelRect(*document->GetLabel(), 300, index)))
                .size());
    EXPECT_EQ(read, 20);
    EXPECT_FALSE(PrintCommandFailed);
}

// A stop asked for from outside while a session is open on a queue: its end cancels the
// session's job as an abort does, names nothing, and says how far the session came.
TEST_F(CupsSessionTest, AStopFromOutsideCancelsTheSessionsJob) {
    const testing_support::StopRequestCleared cleared;
    std::string errors;
    RunJob("open.job", demoSetup(PrivateCupsServer::kLabelQueue) + "SESSIONSTART\nSESSIONPRINT 10\n", &errors);
    ASSERT_TRUE(errors.empty()) << errors;
    platform::RequestStop(SIGTERM);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(EndJobRun(*GetCommandClient(), kJobSucceeded), kJobSucceeded);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "The print session of " + demoLabel() +
                  " was stopped by SIGTERM after 10 labels; its print job was "
                  "cancelled.\n");
    EXPECT_EQ(App->PrintsRunning, 0);
    ASSERT_TRUE(server_->WaitUntilIdle()) << server_->Log();
    ASSERT_EQ(server_->Jobs().size(), 1u);
    EXPECT_EQ(server_->Jobs()[0].state, IPP_JSTATE_CANCELED);
}

// The server stops after the job chose its queue: the session cannot start, and says why.
TEST_F(CupsSessionTest, AServerStoppedBeforeASessionFailsItsStart) {
    std::string errors;
    RunJob("choose.job", demoSetup(PrivateCupsServer::kLabelQueue), &errors);
    ASSERT_TRUE(errors.empty()) << errors;
    server_->Stop();
    EXPECT_EQ(RunJob("session.job", "SESSIONSTART\nSESSIONPRINT 10\nSESSIONEND\n", &errors), "");
    EXPECT_EQ(errors, "SESSIONSTART failed: The printer reported an error; the print did not finish.\n");
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages[0].find("cannot be reached"), std::string::npos) << Messages[0];
    EXPECT_TRUE(PrintCommandFailed);
    EXPECT_EQ(App->PrintsRunning, 0);
}

// The server stops between the job's lines: a PRINTER line after it (the printers listed
// anew, as a new run lists them) and a PRINT fail naming the line and saying that CUPS
// cannot be reached, never that the printer does not exist.
TEST_F(CupsSessionTest, AServerStoppedBetweenTheLinesIsNamedAsOutOfReach) {
    std::string errors;
    RunJob("choose.job", demoSetup(PrivateCupsServer::kLabelQueue), &errors);
    ASSERT_TRUE(errors.empty()) << errors;
    // While CUPS answers, a printer it does not have does not exist.
    EXPECT_EQ(RunJob("missing.job", "PRINTER \"Nowhere 9\"\n", &errors), "");
    EXPECT_EQ(errors, "");
    EXPECT_EQ(Messages, (std::vector<std::string>{"Error: The printer does not exist.\r\nPRINTER \"Nowhere 9\""}));
    Messages.clear();

    server_->Stop();
    EXPECT_EQ(RunJob("print.job", "PRINT 10\n", &errors), "");
    EXPECT_EQ(errors.rfind("PRINT failed: ", 0), 0u) << errors;
    EXPECT_TRUE(PrintCommandFailed);
    ASSERT_FALSE(Messages.empty());
    EXPECT_NE(Messages[0].find("cannot be reached"), std::string::npos) << Messages[0];
    Messages.clear();

    platform::RefreshPrinters();
    EXPECT_EQ(RunJob("printer.job", "PRINTER \"LabelPrinter\"\nPRINT 10\n", &errors), "");
    EXPECT_EQ(errors.rfind("PRINTER \"LabelPrinter\" failed: The CUPS server ", 0), 0u) << errors;
    EXPECT_NE(errors.find("cannot be reached"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("PRINT failed"), std::string::npos) << "the job stops at the PRINTER line: " << errors;
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
    EXPECT_EQ(App->PrintsRunning, 0);
}

// The server stops inside a session: the print that follows fails, in CUPS's words, and
// the session ends; so does the end of a session whose labels were all sent.
TEST_F(CupsSessionTest, AServerStoppedInsideASessionFailsItsNextStep) {
    struct Case {
        const char* step;
        const char* failure;
        const char* reason;
    };
    for (const Case& c : {Case{"SESSIONPRINT 10",
                               "SESSIONPRINT failed: The printer reported an error; the print did not finish.\n",
                               "The connection to CUPS broke off"},
                          Case{"SESSIONEND", "SESSIONEND failed: The printer reported an error; the print did not finish.\n",
                               "The connection to CUPS broke off"}}) {
        if (!server_) server_ = std::make_unique<PrivateCupsServer>();
        platform::RefreshPrinters();
        Messages.clear();
        PrintCommandFailed = false;
        std::string errors;
        RunJob("open.job", demoSetup(PrivateCupsServer::kLabelQueue) + "SESSIONSTART\nSESSIONPRINT 10\n", &errors);
        ASSERT_TRUE(errors.empty()) << c.step << ": " << errors;
        ASSERT_EQ(server_->Jobs().size(), 1u) << c.step;
        server_->Stop();
        EXPECT_EQ(RunJob("step.job", std::string(c.step) + "\n", &errors), "") << c.step;
        EXPECT_NE(errors.find(c.failure), std::string::npos) << c.step << ": " << errors;
        ASSERT_FALSE(Messages.empty()) << c.step;
        EXPECT_NE(Messages[0].find(c.reason), std::string::npos) << c.step << ": " << Messages[0];
        EXPECT_TRUE(PrintCommandFailed) << c.step;
        EXPECT_EQ(App->PrintsRunning, 0) << c.step;
        EXPECT_EQ(RunJob("after.job", "SESSIONEND\n", &errors), "") << c.step;
        server_.reset();
    }
}
