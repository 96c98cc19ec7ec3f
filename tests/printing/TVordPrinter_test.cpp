/*
 * Drives a TVordPrinter through selection, paper sizes, settings records, whole prints and
 * sessions, and checks what comes out. Most tests share a fixture that switches the system
 * printers off, sends label files to a temporary folder and collects messages instead of showing
 * them. A test then looks at three traces of a job: the PDF on disk, the calls noted by a
 * TRecordingPrintout and the error the printer keeps. Own drivers are stood in for by a
 * RecordingDriver, which has to be registered before its printer is selected. The setup dialog and
 * the abort window are exercised through their widgets.
 */
#include "printing/TAbortWindow.h"
#include "printing/TPrintSetupDialog.h"
#include "printing/TVordPrinter.h"
#include "printing/printer_table.h"

#include "platform/DevModeBlock.h"
#include "platform/RecordingDriver.h"
#include "platform/TRecordingPrintout.h"
#include "platform/TXOwl.h"
#include "platform/attended.h"
#include "platform/message_service.h"
#include "platform/own_driver.h"
#include "platform/printers.h"
#include "platform/profile.h"

#include "TestSupport.h"
#include "OutsideReaders.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The share of dark pixels on a page of the PDF, rendered by poppler.
double DarkShare(const std::string& pdf, int page, const testing_support::TempDir& dir) {
    const QImage image = testing_support::RenderPdfPage(pdf, 50, page, dir.file("page"));
    // A page that cannot be rendered gives -1, which no real share (0 to 1) can be. A check for
    // more than 0 therefore fails on it, while a check for less than 0.5 alone would let it pass.
    if (image.isNull()) return -1;
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
    return double(dark) / (image.width() * image.height());
}

// Returns the text id of the TXOwl the action throws, or 0 when it returns normally, so a missing
// exception shows up as a plain mismatch such as 0 against 1012. Exceptions of other types pass
// through to the test framework.
int ThrownTextId(const std::function<void()>& action) {
    try {
        action();
    } catch (const TXOwl& e) {
        return e.TextId();
    }
    return 0;
}

// Sets up printer state that is shared by the whole process, so whatever SetUp changes has to be
// undone in TearDown, or it would leak into the next test.
class PrinterObject : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before InitPrinterTable, so that the table is set up with the system printers
        // already off.
        platform::SetSystemPrintersEnabled(false);
        platform::SetLabelsFolder(dir_.path());
        InitPrinterTable();
        // Each message is kept as "title|text" and answered with OK, so no test waits for a
        // person. The lambda holds this, which is why TearDown must remove it before the fixture
        // goes away.
        platform::SetMessageAnswerer([this](const std::string& title, const std::string& text, unsigned) {
            messages_.push_back(title + "|" + text);
            return platform::IDOK;
        });
    }
    void TearDown() override {
        platform::SetMessageAnswerer(nullptr);
        ExitPrinterTable();
        // Runs after every test of the fixture, including those that registered no label printer,
        // so a test that does register one needs no cleanup of its own.
        platform::UnregisterOwnDriver("Label printer");
        platform::SetLabelsFolder("");
        platform::SetSystemPrintersEnabled(true);
    }

    // The reference points into the setup's current record and is taken without a null check.
    // Fetch it anew for each use, and don't call it after ClearDevMode.
    DEVMODE& Settings(TVordPrinter& printer) { return *printer.GetSetup().GetDevMode(); }

    testing_support::ScopedSettingsFolder settings_;
    // Built before SetUp and destroyed after TearDown, so the folder exists for as long as the
    // labels folder points to it.
    testing_support::TempDir dir_;
    std::vector<std::string> messages_;
};

}  // namespace

// The constructor alone must leave a complete setup: names, a settings record and no error,
// without a call to SelectPrinter.
TEST_F(PrinterObject, StartsOnTheDefaultPrinter) {
    TVordPrinter printer;
    EXPECT_EQ(printer.GetSetup().GetDeviceName(), "PDF");
    EXPECT_EQ(printer.GetSetup().GetDriverName(), "PDF");
    EXPECT_EQ(printer.GetSetup().GetOutputName(), "PDF:");
    // An assertion that ends the test, since the next line dereferences the record.
    ASSERT_NE(printer.GetSetup().GetDevMode(), nullptr);
    EXPECT_EQ(Settings(printer).dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(printer.GetError(), 0);
    EXPECT_FALSE(printer.IsInSetupDialog());
    EXPECT_FALSE(printer.IsInPrintSession());
}

TEST_F(PrinterObject, SelectsPrintersByNameWithoutRegardToCase) {
    platform::RegisterOwnDriver("Label printer", std::make_shared<platform::RecordingDriver>(503));
    TVordPrinter printer;
    printer.SelectPrinter("pdf");
    EXPECT_EQ(printer.GetSetup().GetDriverName(), "PDF");
    EXPECT_EQ(printer.GetSetup().GetOutputName(), "PDF:");

    printer.SelectPrinter("LABEL PRINTER");
    EXPECT_EQ(printer.GetSetup().GetDriverName(), "VORD");
    // Rebuilds a block from the raw bytes and size in the setup, so the search for the driver's
    // tail covers the whole stored record and not just the DEVMODE at its front.
    const auto settings = platform::DevModeBlock::FromStored(
        {printer.GetSetup().GetDevModeBytes(), printer.GetSetup().GetDevModeSize()});
    ASSERT_TRUE(settings);
    const platform::OwnDriverTail* tail = platform::FindOwnDriverTail(*settings);
    ASSERT_NE(tail, nullptr) << "the own driver is recognised by its settings";
    // The driver was registered with 503, yet the version usable from its tail is 3.
    EXPECT_EQ(platform::UsableDriverVersion(tail->version), 3);
    EXPECT_EQ(printer.GetSetup().Error, 0u);
}

// An entry with a single comma is refused just like one with no comma, an empty one and one that
// does not exist. An empty name and a null name raise the same id, and none of these failures may
// disturb the printer already selected.
TEST_F(PrinterObject, AnUnknownOrMalformedPrinterEntryRaises1012) {
    WriteProfileString("PrinterPorts", "OneComma", "PDF,PDF:");
    WriteProfileString("PrinterPorts", "NoComma", "PDF");
    WriteProfileString("PrinterPorts", "Empty", "");
    TVordPrinter printer;
    for (const char* name : {"No such printer", "OneComma", "NoComma", "Empty", ""})
        EXPECT_EQ(ThrownTextId([&] { printer.SelectPrinter(name); }), 1012) << name;
    EXPECT_EQ(ThrownTextId([&] { printer.SelectPrinter(nullptr); }), 1012);
    EXPECT_EQ(printer.GetSetup().GetDeviceName(), "PDF") << "a failed selection keeps the printer";
}

TEST_F(PrinterObject, SelectionTakesTheDevModeThePrinterTableHolds) {
    platform::DevModeBlock stored = *platform::DefaultDevMode("PDF");
    stored->dmOrientation = DMORIENT_LANDSCAPE;
    stored->dmPaperSize = 11;
    // The handle is not a pointer: the block has to be locked for the copy and unlocked again
    // before it is handed to the table. The size is that of the whole record, not sizeof(DEVMODE).
    HGLOBAL block = GlobalAlloc(GHND, stored.TotalSize());
    std::memcpy(GlobalLock(block), stored.Bytes().data(), stored.TotalSize());
    GlobalUnlock(block);
    // Writes to the first free slot and raises the count in one step, so the entry is part of the
    // table when SelectPrinter searches it.
    TCXPrinterInfo& entry = PrinterTable()[PrinterTableCount()++];
    entry.PrinterName = "PDF";
    entry.SetDevMode(block);

    TVordPrinter printer;
    // The entry says "PDF", so its record must be found without regard to case too.
    printer.SelectPrinter("Pdf");
    EXPECT_EQ(Settings(printer).dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(Settings(printer).dmPaperSize, 11);
}

TEST_F(PrinterObject, PaperSizeComesFromTheTableOnlyForCodesUpTo40) {
    // The expected size is in tenths of a millimetre. Codes 0 to 40 ignore the record's own width
    // and length: code 40 with 1 by 1 still gives 2159 by 3048. Code 41 and up, and negative
    // codes, take them from the record. Landscape swaps the sides in both cases, so code 256 with
    // 1000 by 500 gives 500 by 1000.
    struct Case {
        int16_t code, width, length, orientation;
        TSize expected;
    };
    const Case cases[] = {
        {9, 0, 0, DMORIENT_PORTRAIT, {2100, 2970}},
        {9, 0, 0, DMORIENT_LANDSCAPE, {2970, 2100}},
        {0, 0, 0, DMORIENT_PORTRAIT, {2159, 2794}},
        {40, 1, 1, DMORIENT_PORTRAIT, {2159, 3048}},
        {41, 1000, 500, DMORIENT_PORTRAIT, {1000, 500}},
        {256, 1000, 500, DMORIENT_LANDSCAPE, {500, 1000}},
        {-5, 700, 800, DMORIENT_PORTRAIT, {700, 800}},  // no table entry below 0
    };
    TVordPrinter printer;
    for (const auto& c : cases) {
        Settings(printer).dmPaperSize = c.code;
        Settings(printer).dmPaperWidth = c.width;
        Settings(printer).dmPaperLength = c.length;
        Settings(printer).dmOrientation = c.orientation;
        EXPECT_EQ(printer.GetPaperSize(), c.expected) << c.code << " " << c.orientation;
    }
    printer.GetSetup().ClearDevMode();
    // Without a settings record the answer is an empty size, which callers have to expect.
    EXPECT_EQ(printer.GetPaperSize(), TSize(0, 0));
}

TEST_F(PrinterObject, CustomPaperNeedsBothSizeFields) {
    TVordPrinter printer;
    EXPECT_TRUE(printer.HasCustomPaperSize());
    // The flag decides, not the value: dmPaperWidth itself is left as it was, and clearing its bit
    // alone turns the answer to false.
    Settings(printer).dmFields &= ~DM_PAPERWIDTH;
    EXPECT_FALSE(printer.HasCustomPaperSize());
}

TEST_F(PrinterObject, CopyDevModeGivesTheWholeRecordInANewBlock) {
    auto driver = std::make_shared<platform::RecordingDriver>(3);
    driver->SetPrivateBytes({1, 2, 3, 4, 5});
    platform::RegisterOwnDriver("Label printer", driver);
    TVordPrinter printer;
    printer.SelectPrinter("Label printer");
    HGLOBAL copy = printer.CopyDevMode();
    ASSERT_NE(copy, 0u);
    ASSERT_EQ(GlobalSize(copy), printer.GetSetup().GetDevModeSize());
    // 156 bytes of DEVMODE, the 5 private bytes set above and 15 more make 176, so a copy of only
    // the DEVMODE would lose 20 bytes.
    EXPECT_EQ(GlobalSize(copy), 156u + 5 + 15);
    EXPECT_EQ(std::memcmp(GlobalLock(copy), printer.GetSetup().GetDevModeBytes(), GlobalSize(copy)), 0);
    GlobalUnlock(copy);
    // The copy belongs to the caller, who unlocks and frees it.
    GlobalFree(copy);

    printer.GetSetup().ClearDevMode();
    // No record gives a null handle, so there is nothing to free.
    EXPECT_EQ(printer.CopyDevMode(), 0u);
}

TEST_F(PrinterObject, DocumentPropertiesMergeIntoTheSetupAndTheGivenRecord) {
    TVordPrinter printer;
    // The record is written back through the pointer, so the test passes a copy of the full
    // record, which has room for the merged one. It stays locked until the last call that uses the
    // pointer.
    HGLOBAL copy = printer.CopyDevMode();
    auto* given = static_cast<DEVMODE*>(GlobalLock(copy));
    given->dmOrientation = DMORIENT_LANDSCAPE;
    given->dmCopies = 2;
    given->dmPrintQuality = 600;
    // Assigned, not added: only orientation and copies count as input. The 600 in dmPrintQuality
    // is therefore ignored and overwritten with the printer's 300 on the way back.
    given->dmFields = DM_ORIENTATION | DM_COPIES;
    printer.GetDocumentProperties(given);
    EXPECT_EQ(Settings(printer).dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(Settings(printer).dmCopies, 2);
    EXPECT_EQ(Settings(printer).dmPrintQuality, 300) << "a field not marked stays the printer's";
    EXPECT_EQ(given->dmPrintQuality, 300) << "the given record receives the merged one";
    EXPECT_NE(given->dmFields & DM_PAPERSIZE, 0u);

    // SetPrinter takes the unknown device without complaint; the missing printer comes to light
    // when its properties are asked for.
    printer.SetPrinter("PDF", "Gone", "PDF:");
    EXPECT_EQ(ThrownTextId([&] { printer.GetDocumentProperties(given); }), 1012);
    GlobalUnlock(copy);
    GlobalFree(copy);
}

TEST_F(PrinterObject, PdfPrinterWritesEveryPageOfTheJob) {
    TVordPrinter printer;
    const std::string pdf = dir_.file("three pages.pdf");
    printer.SetOutputName(pdf.c_str());
    TRecordingPrintout printout("Three pages", 3);
    EXPECT_TRUE(printer.Print(nullptr, printout, false, true));
    // A finished job leaves a positive value here, so success is not the same as 0.
    EXPECT_GT(printer.GetError(), 0);
    EXPECT_EQ(testing_support::PdfPageCount(pdf), 3);
    EXPECT_GT(DarkShare(pdf, 2, dir_), 0.0) << "the page has its frame";
    EXPECT_LT(DarkShare(pdf, 2, dir_), 0.5);
    EXPECT_TRUE(messages_.empty());
    // The print-out must learn the page size before anything else happens. A whole print passes it
    // in dots.
    EXPECT_EQ(printout.Calls.front(), "SetPrintParams " + std::to_string(printer.GetPageSize().cx) + "x" +
                                          std::to_string(printer.GetPageSize().cy));
    // A4 is 210 mm wide: 210 / 25.4 * 300 is about 2480.3, hence the tolerance of 1.
    EXPECT_NEAR(printer.GetPageSize().cx, 2480, 1) << "A4 at 300 dots per inch, no margin";
}

TEST_F(PrinterObject, PdfJobWithoutOutputNameGoesToTheLabelsFolderAndSaysWhere) {
    TVordPrinter printer;
    TRecordingPrintout printout("My label", 2);
    EXPECT_TRUE(printer.Print(nullptr, printout, false, false));
    // The file name is made from the print-out's title, and the folder is the labels folder chosen
    // in SetUp.
    const std::string pdf = dir_.file("My label.pdf");
    EXPECT_EQ(testing_support::PdfPageCount(pdf), 2);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find(pdf), std::string::npos) << messages_[0];
}

TEST_F(PrinterObject, AFailedJobIsReportedOnceAndAnAbortedOneNotAtAll) {
    TVordPrinter printer;
    // The folder of the output file does not exist, so the job cannot be written.
    printer.SetOutputName(dir_.file("no such folder/x.pdf").c_str());
    TRecordingPrintout failing("Failing", 1);
    EXPECT_FALSE(printer.Print(nullptr, failing, false, false));
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_EQ(printer.GetError(), kJobFailedReported) << "reported: the not-reported bit is gone";

    // Emptied so that the check further down speaks for the aborted job alone.
    messages_.clear();
    printer.SetOutputName(dir_.file("aborted.pdf").c_str());
    TRecordingPrintout aborted("Aborted", 3);
    aborted.OnPrepare = [&](int page) {
        // Aborts from inside the job, after page 1 has had its turn, so there is work to discard:
        // the file must not remain.
        if (page == 2) printer.AbortJob();
    };
    EXPECT_FALSE(printer.Print(nullptr, aborted, false, false));
    // An abort ends with the same error value as a reported failure, so the value cannot tell the
    // two apart; the empty message list does.
    EXPECT_EQ(printer.GetError(), kJobFailedReported);
    EXPECT_TRUE(messages_.empty());
    EXPECT_FALSE(std::filesystem::exists(dir_.file("aborted.pdf")));
    printer.ClearError();
    EXPECT_EQ(printer.GetError(), 0);
}

// A print into a FIFO that nobody reads waits in its abort window, which paints, says so and
// takes its Cancel, though the window it belongs to is disabled while it prints: clicked, the
// wait ends and the print ends as one cancelled, reported to nobody, the FIFO left a FIFO and
// nothing made beside it. So for a whole print and for a session's first print.
TEST_F(PrinterObject, AFifoThatNobodyReadsIsWaitedOnInTheAbortWindowUntilItsCancel) {
    platform::SetAttendedForTests(true);
    for (const bool session : {false, true}) {
        SCOPED_TRACE(session ? "a session" : "a print");
        const std::string fifo = dir_.file(session ? "session.pdf" : "print.pdf");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        TVordPrinter printer;
        printer.SetOutputName(fifo.c_str());
        TRecordingPrintout printout("Waiting", 2);
        QWidget owner;
        owner.show();
        QString said;
        bool usable = false;
        int reader = -1;
        QTimer look;
        // The print call below does not return while it waits, so this timer is what acts in the
        // meantime. Every 20 ms it looks for a visible abort window that already has a text, and
        // passes over anything else.
        QObject::connect(&look, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* window = dynamic_cast<TAbortWindow*>(widget);
                if (!window || !window->isVisible() || window->PageText().isEmpty()) continue;
                said = window->PageText();
                testing_support::SaveGrab(*window, "printing", session ? "fifo_wait_session" : "fifo_wait");
                // Stopped before the click, so that the window is not handled a second time.
                look.stop();
                QPushButton* cancel = window->findChild<QPushButton*>();
                usable = cancel->isEnabled();
                if (usable)
                    QTest::mouseClick(cancel, Qt::LeftButton);
                else  // ends the wait all the same, so that the test ends
                    reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            }
        });
        look.start(20);
        // Beginning a session must return 1 before its pages are printed; if it does not, the
        // pages are skipped. EndSession follows in either case.
        const bool printed = session ? printer.BeginSession(&owner, printout, false, true) == 1 &&
                                           printer.PrintSessionPages()
                                     : printer.Print(&owner, printout, false, true);
        if (session) printer.EndSession();
        if (reader >= 0) ::close(reader);
        EXPECT_TRUE(usable) << "the Cancel button takes clicks";
        EXPECT_FALSE(printed);
        EXPECT_TRUE(printer.IsAborted());
        EXPECT_EQ(said, "Waiting for the FIFO to be read");
        EXPECT_TRUE(messages_.empty());
        struct stat status {};
        // lstat looks at the entry itself, so a link put in the FIFO's place would not pass for
        // it.
        ASSERT_EQ(::lstat(fifo.c_str(), &status), 0);
        EXPECT_TRUE(S_ISFIFO(status.st_mode));
    }
    platform::SetAttendedForTests(false);
    // The full listing proves that no temporary or partial file was left beside the two FIFOs.
    EXPECT_EQ(testing_support::FolderEntries(dir_.path()), (std::vector<std::string>{"print.pdf", "session.pdf"}));
}

TEST_F(PrinterObject, ASessionKeepsOneJobOpenAcrossPrintCommands) {
    TVordPrinter printer;
    const std::string pdf = dir_.file("session.pdf");
    printer.SetOutputName(pdf.c_str());
    TRecordingPrintout printout("Session", 2);
    EXPECT_EQ(printer.BeginSession(nullptr, printout, false, false), 1);
    EXPECT_TRUE(printer.IsInPrintSession());
    // Unlike a whole print, which passes dots, a session passes the paper in tenths of a
    // millimetre: 2100 by 2970 for A4.
    EXPECT_EQ(printout.Calls.front(), "SetPrintParams 2100x2970") << "the session passes the paper size";
    EXPECT_TRUE(printer.PrintSessionPages());
    // Each command carries on after the last page printed: the first prints 1 and 2, the second 3
    // to 5, which gives the 5 pages counted below. BeginPrinting must not run again for the second
    // command.
    printout.PageCount = 5;  // the next command has three more pages ready
    EXPECT_TRUE(printer.PrintSessionPages());
    EXPECT_TRUE(printer.EndSession());
    EXPECT_FALSE(printer.IsInPrintSession());
    EXPECT_EQ(testing_support::PdfPageCount(pdf), 5);
    EXPECT_EQ(std::count(printout.Calls.begin(), printout.Calls.end(), "BeginPrinting"), 1);
    EXPECT_EQ(printout.Calls.back(), "EndPrinting");
}

TEST_F(PrinterObject, APrepareCallWithoutCopiesEndsTheSessionStepWithoutAPage) {
    TVordPrinter printer;
    const std::string pdf = dir_.file("none.pdf");
    printer.SetOutputName(pdf.c_str());
    TRecordingPrintout printout("Nothing", 2);
    // Sets the copies to 0 while the page is being prepared, which tells the printer that there is
    // nothing to draw.
    printout.OnPrepare = [&](int) { printer.SetCopies(0); };
    printer.BeginSession(nullptr, printout, false, false);
    EXPECT_TRUE(printer.PrintSessionPages());
    // Counts the calls that start with "PrintPage". The single one is the prepare call for the
    // first page; the second page is not even prepared, and the step still counts as a success.
    EXPECT_EQ(std::count_if(printout.Calls.begin(), printout.Calls.end(),
                            [](const std::string& c) { return c.rfind("PrintPage", 0) == 0; }),
              1)
        << "no draw call";
    EXPECT_TRUE(printer.EndSession());
}

// The same missing printer raises 32742 here and 1012 in a whole print, so callers have to handle
// both ids. The failed start leaves no session open, and EndSession then answers false.
TEST_F(PrinterObject, ASessionOnAPrinterThatIsGoneRaises32742) {
    TVordPrinter printer;
    printer.SetPrinter("PDF", "Gone", "PDF:");
    TRecordingPrintout printout("Gone", 1);
    EXPECT_EQ(ThrownTextId([&] { printer.BeginSession(nullptr, printout, false, false); }), 32742);
    EXPECT_FALSE(printer.IsInPrintSession());
    EXPECT_EQ(printer.GetError(), kJobFailedReported);
    EXPECT_FALSE(printer.EndSession());
}

// A whole job on a printer that is gone is the printer-not-installed error, never a
// print on another printer.
TEST_F(PrinterObject, APrintOnAPrinterThatIsGoneRaises1012) {
    TVordPrinter printer;
    // Unlike SelectPrinter, SetPrinter does not raise for a device that is gone; the error comes
    // from Print.
    printer.SetPrinter("PDF", "Gone", "PDF:");
    TRecordingPrintout printout("Gone", 1);
    EXPECT_EQ(ThrownTextId([&] { printer.Print(nullptr, printout, false, false); }), 1012);
    EXPECT_TRUE(printer.IsPrinterMissing());
    EXPECT_TRUE(printout.Calls.empty()) << "nothing of the print-out ran";
}

TEST_F(PrinterObject, PageSetupRunsWithSetupFlagsAndTheInSetupMark) {
    // Looks at the printer from within the dialog call, because the in-setup mark is gone again
    // once RunPageSetup returns.
    class Watched : public TVordPrinter {
    public:
        int ExecPrintDialog(QWidget* parent) override {
            // Both values are taken before the base class runs, so they show what RunPageSetup
            // prepared.
            seenInSetup = IsInSetupDialog();
            seenFlags = GetSetup().Flags;
            return TVordPrinter::ExecPrintDialog(parent);
        }
        bool seenInSetup = false;
        uint32_t seenFlags = 0;
    };
    Watched printer;
    printer.GetSetup().Flags = PD_RETURNDC | PD_RETURNDEFAULT | PD_COLLATE;
    EXPECT_EQ(printer.RunPageSetup(nullptr), platform::IDOK) << "nobody at the screen: the default answer";
    EXPECT_TRUE(printer.seenInSetup);
    // Of the three flags set above, PD_RETURNDC and PD_RETURNDEFAULT are dropped, PD_COLLATE
    // survives and PD_PRINTSETUP is added.
    EXPECT_EQ(printer.seenFlags, PD_PRINTSETUP | PD_COLLATE);
    EXPECT_FALSE(printer.IsInSetupDialog());
}

TEST_F(PrinterObject, TheOwnDriverIsReachedThroughThePrintersDeviceName) {
    auto driver = std::make_shared<platform::RecordingDriver>(503);
    // The last two bytes, 0x10 and 0x27, are a little-endian number: 0x2710 is 10000, which the
    // test puts together again from copies[2] and copies[3].
    driver->Answer(6117, {.result = 1, .answer = 0, .data = {74, 0, 0x10, 0x27}});
    platform::RegisterOwnDriver("Label printer", driver);
    TVordPrinter printer;
    printer.SelectPrinter("label printer");
    // Only the first byte is 74; the rest start at zero, so the 10000 read later can only come
    // from the driver's answer.
    uint8_t copies[74] = {74};
    int32_t answer = 0;
    EXPECT_GE(platform::DriverPassThrough(printer.GetSetup().GetDeviceName(), 503, 6117, sizeof copies, copies,
                                          &answer, true),
              0);
    EXPECT_EQ(copies[2] | copies[3] << 8, 10000);
    ASSERT_EQ(driver->Records().size(), 2u);
    // The second of the driver's two records carries the sub code negated.
    EXPECT_EQ(driver->Records()[1].subCode, -6117);
}

// An own driver's printer goes through the same Print call as the PDF printer, and its two pages
// must likewise arrive in the named file.
TEST_F(PrinterObject, OwnDriverPrinterPrintsItsPagesToAFile) {
    platform::RegisterOwnDriver("Label printer", std::make_shared<platform::RecordingDriver>(3));
    TVordPrinter printer;
    printer.SelectPrinter("Label printer");
    const std::string pdf = dir_.file("label.pdf");
    printer.SetOutputName(pdf.c_str());
    TRecordingPrintout printout("Labels", 2);
    EXPECT_TRUE(printer.Print(nullptr, printout, false, false));
    EXPECT_EQ(testing_support::PdfPageCount(pdf), 2);
}

TEST(HasNoUpperCase, LooksForLettersAToZOnly) {
    struct Case {
        const char* text;
        bool expected;
    };
    // \xC4 is a capital A with diaeresis in Latin-1, but it lies outside A to Z and so does not
    // count. The escape ends before the p, which is no hex digit. An empty text has no capitals
    // and gives true.
    for (const Case& c : {Case{"", true}, Case{"abc 123", true}, Case{"\xC4pfel", true}, Case{"abC", false},
                          Case{"Z", false}})
        EXPECT_EQ(HasNoUpperCase(c.text), c.expected) << c.text;
}

TEST_F(PrinterObject, TheSetupDialogWritesPaperOrientationAndCopies) {
    TVordPrinter printer;
    TPrintSetupDialog dialog(nullptr, printer.GetSetup());
    // Papers are found by their code, not by their place in the list; findData gives -1 when the
    // code is missing, which the assertion stops on.
    const int a5 = dialog.Papers()->findData(11);
    ASSERT_GE(a5, 0);
    dialog.Papers()->setCurrentIndex(a5);
    dialog.Orientation()->setCurrentIndex(1);
    dialog.Copies()->setValue(3);
    dialog.Apply();
    EXPECT_EQ(Settings(printer).dmPaperSize, 11);
    // The record keeps the upright width even in landscape. Only GetPaperSize swaps the sides,
    // which is why it gives 2100 by 1485 below.
    EXPECT_EQ(Settings(printer).dmPaperWidth, 1485);
    EXPECT_EQ(Settings(printer).dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(Settings(printer).dmCopies, 3);
    // The number of copies is held twice, in the settings record and in the setup itself, and
    // Apply has to write both.
    EXPECT_EQ(printer.GetSetup().Copies, 3);
    EXPECT_EQ(printer.GetPaperSize(), TSize(2100, 1485));
}

TEST_F(PrinterObject, TheSetupDialogSwitchesPrinters) {
    platform::RegisterOwnDriver("Label printer", std::make_shared<platform::RecordingDriver>(3));
    TVordPrinter printer;
    printer.SelectPrinter("PDF");
    TPrintSetupDialog dialog(nullptr, printer.GetSetup());
    EXPECT_EQ(dialog.Printers()->currentText(), "PDF");
    // Changing the selection must refill the paper list at once, before Apply, so that no papers
    // of the previous printer are left to choose from.
    dialog.Printers()->setCurrentIndex(dialog.Printers()->findText("Label printer"));
    EXPECT_EQ(dialog.Papers()->count(), 0) << "the label printer names no papers";
    dialog.Apply();
    EXPECT_EQ(printer.GetSetup().GetDeviceName(), "Label printer");
    EXPECT_EQ(printer.GetSetup().GetDriverName(), "VORD");
    EXPECT_GT(printer.GetSetup().GetDevMode()->dmDriverExtra, 14);
}

TEST(AbortWindow, ShowsThePageAndStopsTheJob) {
    // Declared before the window whose callback refers to it, so it outlives the window.
    bool stopped = false;
    TAbortWindow window(nullptr, "Job", [&] { stopped = true; });
    window.ShowPage(4);
    EXPECT_TRUE(window.PageText().contains("4"));
    // Takes the window's first push button, as the FIFO test does; a second button in the window
    // could make both tests click the wrong one.
    window.findChild<QPushButton*>()->click();
    EXPECT_TRUE(stopped);
}
