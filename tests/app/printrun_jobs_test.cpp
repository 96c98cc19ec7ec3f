// What a job writer relies on when a job prints: how many labels come out, at which
// positions of which sheets, and where the output goes. Labels are made as a user makes
// them, saved as label files, printed by job files in the running program to PDF, and
// the PDF is read from outside: each label carries its serial number as a QR code, so
// the decoded symbols tell which label landed where.
#include "app/jobfiles.h"
#include "barcode/TBarServer.h"
#include "barcode/TBarcodeBase.h"
#include "barcode/linum3.h"
#include "documents/TCommonDocData.h"
#include "documents/vordDocument.h"
#include "label/TBarcode.h"
#include "label/TLabel.h"
#include "label/TText.h"
#include "platform/devmode.h"
#include "variables/TFormat.h"
#include "variables/TPromptVar.h"
#include "variables/TVars.h"

#include "OutsideReaders.h"
#include "RunningDesigner.h"
#include "StoredLabel.h"
#include "TestSupport.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::WriteFile;

constexpr int kDpi = 240;
constexpr int kQrCode = 28;
// The sheet: A4, labels from 10 mm in, 5 mm apart.
constexpr int kOffset = 1000, kGap = 500;

// How the stored label lays out its sheet and what it carries besides its serial.
struct Sheet {
    int across = 2, down = 3;
    int order = 0;
    bool optimizeCopies = false;
    bool quantityVariable = false;
    int serialRepeat = 1;  // labels a serial number lasts
};

int PitchX(const Sheet& s) { return (21000 - 2 * kOffset + kGap) / s.across; }
int PitchY(const Sheet& s) { return (29700 - 2 * kOffset + kGap) / s.down; }

// A label with a three-digit serial counting up from 001, shown as a QR code and a
// text, saved as a label file through the label document.
bool SaveSheetLabel(const std::string& path, const Sheet& sheet) {
    auto owned = std::make_unique<TLabel>(false);
    TLabel& label = *owned;
    label.Printer.SelectPrinter("PDF");
    label.ApplyPrinter(false, false);
    TLabelSettings& s = label.Settings;
    s.Title = "Sheet";
    s.PaperFormat = DMPAPER_A4;
    s.PaperSizeX = s.PageSizeX = 21000;
    s.PaperSizeY = s.PageSizeY = 29700;
    s.WEBX = sheet.across;
    s.WEBY = sheet.down;
    s.LabelOffsetX = s.LabelOffsetY = kOffset;
    s.GapX = s.GapY = kGap;
    s.LabelSizeX = PitchX(sheet) - kGap;
    s.LabelSizeY = PitchY(sheet) - kGap;
    s.nLabelProcessingOrder = sheet.order;
    s.OptimizeCopies = sheet.optimizeCopies;

    auto* serial = new TPromptVar(&label, 1);
    serial->InputType = TVar::Prompted;
    serial->Name = serial->Description = serial->Prompt = "Serial";
    serial->DefaultType = TPromptVar::OfferedDefault;
    serial->DefaultValue = "001";
    serial->Length = 3;
    serial->FixedLength = true;
    serial->SetFormat(label.FindFormat(TFormat::DigitsId));
    serial->FormatID = TFormat::DigitsId;
    serial->IncrementType = 1;
    serial->Count = sheet.serialRepeat;
    label.GetVariables().Add(serial);
    if (sheet.quantityVariable) {
        auto* quantity = new TPromptVar(&label, 2);
        quantity->InputType = TVar::Prompted;
        quantity->Name = quantity->Description = quantity->Prompt = "Qty";
        quantity->DefaultType = TPromptVar::OfferedDefault;
        quantity->DefaultValue = "1";
        quantity->Length = 4;
        quantity->SetFormat(label.FindFormat(TFormat::DigitsId));
        quantity->FormatID = TFormat::DigitsId;
        quantity->VarQuantity = true;
        label.GetVariables().Add(quantity);
    }

    auto* barcode = new TBarcode(&label, label.IncLastObjectId(), 300, 300);
    if (TBarServer* server = GetVordBarServer())
        if (std::unique_ptr<TBarcodeBase> defaults = server->CreateBarcode(kQrCode)) {
            defaults->SetDevice(label.GetPrinterScale());
            defaults->ToBarcodeData(barcode->BarcodeData);
        }
    barcode->Contents = "001";
    barcode->UpdateContents();
    barcode->Var = serial;
    ++serial->UseCount;
    label.AddObject(barcode, false);
    auto* text = new TText(&label, label.IncLastObjectId(), 300, 3000);
    text->Contents = "001";
    text->UpdateContents();
    text->Var = serial;
    ++serial->UseCount;
    label.AddObject(text, false);

    return StoreLabel(std::move(owned), path);
}

// One printed sheet: the serial at each position, row by row, "." where none is.
using Page = std::vector<std::string>;

// A sheet as the expected pages are written: rows split by "|", positions by blanks.
std::string Shown(const Page& page, int across) {
    std::string text;
    for (size_t i = 0; i < page.size(); ++i) {
        if (i > 0) text += i % size_t(across) == 0 ? " | " : " ";
        text += page[i];
    }
    return text;
}

struct JobCase {
    const char* name;
    Sheet sheet;
    std::string lines;               // the job's lines after LABEL and PRINTJOBNAME
    std::vector<std::string> pages;  // each printed sheet, as Shown writes it
};

class PrintRunJobsTest : public RunningDesigner {
protected:
    void SetUp() override {
        RunningDesigner::SetUp();
        StartIdle();
    }

    // Runs the job's lines in the running program; what it wrote to the standard error.
    std::string RunJobErrors(const std::string& name, const std::string& lines) {
        std::string errors;
        RunJob(name, lines, &errors);
        return errors;
    }

    // Every page of the PDF, read back by position.
    std::vector<std::string> Pages(const std::string& pdf, const Sheet& sheet) {
        std::vector<std::string> pages;
        const std::string prefix = dir_.file(std::filesystem::path(pdf).stem().string() + "-page");
        for (const std::string& file : testing_support::RenderPdfPages(pdf, kDpi, prefix)) {
            Page page(size_t(sheet.across * sheet.down), ".");
            for (const testing_support::DecodedSymbol& symbol : testing_support::DecodeBarcodes(file, false)) {
                const int x = int(symbol.left * 2540.0 / kDpi), y = int(symbol.top * 2540.0 / kDpi);
                const int column = (x - kOffset) / PitchX(sheet), row = (y - kOffset) / PitchY(sheet);
                if (column < 0 || column >= sheet.across || row < 0 || row >= sheet.down) {
                    ADD_FAILURE() << "a symbol off the grid at " << x << "," << y;
                    continue;
                }
                std::string& cell = page[size_t(row * sheet.across + column)];
                cell = cell == "." ? symbol.text : cell + "+" + symbol.text;
            }
            pages.push_back(Shown(page, sheet.across));
            std::filesystem::remove(file);
        }
        return pages;
    }

    // Saves each case's label, runs its job and compares the sheets printed.
    void RunCases(const std::vector<JobCase>& cases) {
        for (const JobCase& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string name = c.name;
            ASSERT_TRUE(SaveSheetLabel(dir_.file(name + ".lbl"), c.sheet));
            RunJobErrors(name + ".job", "LABEL " + dir_.file(name + ".lbl") + "\nPRINTJOBNAME " + name + "\n" + c.lines +
                                      "FILECLOSE\n");
            EXPECT_EQ(Pages(dir_.file(name + ".pdf"), c.sheet), c.pages);
        }
        EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
    }
};

Sheet InOrder(int order) {
    Sheet sheet;
    sheet.order = order;
    return sheet;
}

// PRINT n,start leaves `start` positions of the first sheet empty, counted in the
// label's print order (across or down, from each corner); later sheets are full from
// their first position. A start that is not within the sheet counts as none.
TEST_F(PrintRunJobsTest, TheStartPositionCountsInThePrintOrder) {
    RunCases({
        {"across", InOrder(0), "PRINT 5,3\n", {". . | . 001 | 002 003", "004 005 | . . | . ."}},
        {"down", InOrder(1), "PRINT 5,3\n", {". 001 | . 002 | . 003", "004 . | 005 . | . ."}},
        {"across-right", InOrder(2), "PRINT 3,3\n", {". . | 001 . | 003 002"}},
        {"down-right", InOrder(3), "PRINT 3,3\n", {"001 . | 002 . | 003 ."}},
        {"across-bottom", InOrder(4), "PRINT 3,3\n", {"002 003 | . 001 | . ."}},
        {"down-bottom", InOrder(5), "PRINT 3,3\n", {". 003 | . 002 | . 001"}},
        {"across-right-bottom", InOrder(6), "PRINT 5,3\n", {"003 002 | 001 . | . .", ". . | . . | 005 004"}},
        {"down-right-bottom", InOrder(7), "PRINT 5,3\n", {"003 . | 002 . | 001 .", ". . | . 005 | . 004"}},
        {"start-full-sheet", InOrder(0), "PRINT 2,6\n", {"001 002 | . . | . ."}},
        {"start-beyond", InOrder(5), "PRINT 2,9\n", {". . | 002 . | 001 ."}},
    });
}

Sheet Repeating(int labels, bool optimizeCopies) {
    Sheet sheet;
    sheet.serialRepeat = labels;
    sheet.optimizeCopies = optimizeCopies;
    return sheet;
}

Sheet WithQuantity() {
    Sheet sheet;
    sheet.quantityVariable = true;
    return sheet;
}

// PRINT 0 prints nothing and the job goes on; PRINT -2 prints as many labels as the
// quantity variable says; identical labels (a serial that lasts several labels) fill
// whole sheets across sheet boundaries, with and without "OptimizeCopies".
TEST_F(PrintRunJobsTest, QuantitiesAndIdenticalLabels) {
    RunCases({
        {"none-then-two", Sheet{}, "PRINT 0\nPRINT 2\n", {"001 002 | . . | . ."}},
        {"by-quantity", WithQuantity(), "SET Qty=0004\nPRINT -2\n", {"001 002 | 003 004 | . ."}},
        {"identical", Repeating(8, false), "PRINT 10,2\n",
         {". . | 001 001 | 001 001", "001 001 | 001 001 | 002 002"}},
        {"identical-optimized", Repeating(8, true), "PRINT 10,2\n",
         {". . | 001 001 | 001 001", "001 001 | 001 001 | 002 002"}},
    });
}

Sheet Small(int order) {
    Sheet sheet;
    sheet.down = 2;
    sheet.order = order;
    return sheet;
}

// A session collects the labels of its SESSIONPRINTs and prints whole sheets only;
// SESSIONEND prints the rest. With four labels a sheet: "SESSIONPRINT 3,1" waits,
// "SESSIONPRINT 6" prints the first sheet from its second position and the next
// sheet, keeping two, which SESSIONEND prints. Each print's serial starts at 001, as
// a PRINT's does.
TEST_F(PrintRunJobsTest, ASessionPrintsWholeSheetsAndEndsWithTheRest) {
    RunCases({
        {"session",
         Small(0),
         "SESSIONSTART\nSESSIONPRINT 3,1\nSESSIONPRINT 6\nSESSIONEND\n",
         {". 001 | 002 003", "001 002 | 003 004", "005 006 | . ."}},
        {"session-down",
         Small(1),
         "SESSIONSTART\nSESSIONPRINT 1,2\nSESSIONPRINT 2\nSESSIONEND\n",
         {". 001 | . 001", "002 . | . ."}},
        {"session-ones",
         Small(0),
         "SESSIONSTART\nSESSIONPRINT 1\nSESSIONPRINT 1\nSESSIONPRINT 1\nSESSIONEND\n",
         {"001 001 | 001 ."}},
        {"session-last-position",
         Small(6),
         "SESSIONSTART\nSESSIONPRINT 1,3\nSESSIONPRINT 2\nSESSIONEND\n",
         {"001 . | . .", ". . | 002 001"}},
        {"session-counted",
         Small(0),
         "SET Serial=001,1\nSESSIONSTART\nSESSIONPRINT 3,1\nSESSIONPRINT 2\nSESSIONPRINT 1\nSESSIONEND\n",
         {". 001 | 002 003", "004 005 | 006 ."}},
    });
}

// Where the output goes: PORT names the file; a file whose folder is missing stops the
// job with a message that names it; a job name used twice in a run names the second
// file "-2"; PRINTER "PDF" prints, a printer that does not exist is named and stops
// the job.
TEST_F(PrintRunJobsTest, TheOutputGoesWhereTheJobSays) {
    ASSERT_TRUE(SaveSheetLabel(dir_.file("out.lbl"), Sheet{}));
    const std::string label = "LABEL " + dir_.file("out.lbl") + "\n";
    const auto printed = [this](const std::string& file) {
        return std::filesystem::exists(dir_.file(file)) ? testing_support::PdfText(dir_.file(file)) : "(none)";
    };

    RunJobErrors("port.job", label + "PORT " + dir_.file("port.pdf") + "\nPRINT 1\nFILECLOSE\n");
    EXPECT_EQ(printed("port.pdf"), "001\n\n\f");
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);

    RunJobErrors("missing.job", label + "PORT " + dir_.file("gone/port.pdf") + "\nPRINT 1\nPORT " + dir_.file("after.pdf") +
                              "\nPRINT 1\nFILECLOSE\n");
    EXPECT_FALSE(std::filesystem::exists(dir_.file("gone")));
    EXPECT_EQ(printed("after.pdf"), "(none)") << "the job stops at the failed print";
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages.front().find(dir_.file("gone/port.pdf")), std::string::npos) << Messages.front();
    Messages.clear();

    RunJobErrors("names.job", label + "PRINTJOBNAME twice\nPRINT 1\nPRINTJOBNAME twice\nPRINT 2\nFILECLOSE\n");
    EXPECT_EQ(printed("twice.pdf"), "001\n\n\f");
    EXPECT_EQ(printed("twice-2.pdf"), "001\n\n002\n\n\f");

    RunJobErrors("printers.job", label + "PRINTJOBNAME chosen\nPRINTER PDF\nPRINT 1\nPRINTER \"Nowhere 9\"\n"
                                   "PRINTJOBNAME never\nPRINT 1\nFILECLOSE\n");
    EXPECT_EQ(printed("chosen.pdf"), "001\n\n\f");
    EXPECT_EQ(printed("never.pdf"), "(none)");
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages.front().find("Nowhere 9"), std::string::npos) << Messages.front();
}

}  // namespace
