#include "documents/APXPrintOut.h"

#include "OutsideReaders.h"
#include "PrintTestSupport.h"

#include "services/TDeskTop.h"
#include "documents/TPrintRequest.h"
#include "documents/TSessionLabels.h"
#include "printing/TVordPrinter.h"
#include "printing/own_driver_records.h"
#include "platform/RecordingDriver.h"
#include "platform/TPrintDC.h"
#include "platform/global_memory.h"
#include "platform/printers.h"

#include "label/sheet_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using platform::RecordingDriver;

// An object that notes where and with what value it is drawn.
class DrawnObject : public ValueObject {
public:
    using ValueObject::ValueObject;
    struct Drawn {
        std::string value;
        TPoint offset;
        int page;
    };
    void Draw(TDC&, const TRect&) override { Draws.push_back({Shown, Label->GetPrintOffset(), Label->Settings.CurrentPage}); }
    std::vector<Drawn> Draws;
};

class PrintOut : public PrintTest {
protected:
    void TearDown() override {
        platform::UnregisterOwnDriver("Label printer");
        DeskTop().DownloadRunning = false;
        DeskTop().EasyProduction = false;
        PrintTest::TearDown();
    }

    // Prints the label through its printer object into a PDF in the test's folder.
    bool Print(TLabel& label, TPrintRequest& request, int mode = TProduction::ModeCommand) {
        label.Printer.SetOutputName(Output.c_str());
        APXPrintOut printout(label.Printer, "Labels", nullptr, label, mode, request);
        printout.SetOwnDriver(label.GetVisor().IsDriverPresent());
        HGLOBAL devMode = label.Printer.CopyDevMode();
        printout.SetDevMode(static_cast<DEVMODE*>(GlobalLock(devMode)));
        const bool printed = label.Printer.Print(nullptr, printout, false, false);
        GlobalUnlock(devMode);
        GlobalFree(devMode);
        Copies = printout.GetSheetCopies();
        return printed;
    }

    DrawnObject* AddDrawn(TLabel& label, TVar* var) {
        auto* object = new DrawnObject(&label, label.IncLastObjectId(), var);
        label.AddObject(object, false);
        return object;
    }

    testing_support::TempDir Dir;
    std::string Output = Dir.file("labels.pdf");
    int Copies = 0;
};

TEST(PrintOrder, PositionsFollowTheEightOrders) {
    const std::vector<std::vector<TPoint>> expected = {
        {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}},  // across, left to right, top down
        {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}},  // down
        {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}, {0, 1}},  // across from the right
        {{2, 0}, {2, 1}, {1, 0}, {1, 1}, {0, 0}, {0, 1}},
        {{0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}},  // from the bottom
        {{0, 1}, {0, 0}, {1, 1}, {1, 0}, {2, 1}, {2, 0}},
        {{2, 1}, {1, 1}, {0, 1}, {2, 0}, {1, 0}, {0, 0}},
        {{2, 1}, {2, 0}, {1, 1}, {1, 0}, {0, 1}, {0, 0}},
    };
    for (int order = 0; order < 8; ++order) {
        std::vector<TPoint> positions;
        for (int i = 0; i < 6; ++i) positions.push_back(PrintOrderPosition(i, order, 3, 2));
        EXPECT_EQ(positions, expected[size_t(order)]) << "order " << order;
    }
    EXPECT_EQ(PrintOrderPosition(1, 9, 3, 2), TPoint(1, 0)) << "an order out of range is order 0";
}

// Each label lands at the label offset, less the printer's physical offset, plus
// its column and row pitch, in the stock's print order, from the start position on;
// the run stops at the quantity.
TEST_F(PrintOut, LabelsLandAtTheirPositionsInPrintOrder) {
    auto label = MakeLabel(2, 2);
    label->Settings.nLabelProcessingOrder = 1;
    label->Settings.PrintingOffset = TPoint(300, 500);
    DrawnObject* object = AddDrawn(*label, AddCounter(*label, 1, "SERIAL"));
    TPrintRequest request;
    request.Quantity = 5;
    request.StartPosition = 2;
    ASSERT_TRUE(Print(*label, request));

    const TDeviceScale& scale = label->GetPrinterScale();
    auto at = [&](int column, int row) {
        return scale.LabelToDevicePoint(1000 - 300 + column * 5200, 1000 - 500 + row * 3200);
    };
    ASSERT_EQ(object->Draws.size(), 5u);
    const std::vector<std::pair<std::string, TPoint>> expected = {
        {"1", at(1, 0)}, {"2", at(1, 1)}, {"3", at(0, 0)}, {"4", at(0, 1)}, {"5", at(1, 0)}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(object->Draws[i].value, expected[i].first) << i;
        EXPECT_EQ(object->Draws[i].offset, expected[i].second) << i;
    }
    EXPECT_EQ(request.Printed, 5);
    EXPECT_EQ(testing_support::PdfPageCount(Output), 2);
    EXPECT_FALSE(label->IsPrinterScale());
    EXPECT_EQ(label->GetProduction(), nullptr);
}

// Every sheet is printed once per label page, with the same labels on each.
TEST_F(PrintOut, EveryLabelPageOfASheetCarriesTheSameLabels) {
    auto label = MakeLabel(2, 1);
    label->Settings.nPages = 2;
    TPromptVar* counter = AddCounter(*label, 1, "SERIAL");
    DrawnObject* front = AddDrawn(*label, counter);
    DrawnObject* back = AddDrawn(*label, counter);
    back->nPage = 2;
    TPrintRequest request;
    request.Quantity = 6;
    ASSERT_TRUE(Print(*label, request));

    EXPECT_EQ(testing_support::PdfPageCount(Output), 6);
    std::vector<std::string> fronts, backs;
    for (const auto& d : front->Draws) fronts.push_back(d.value);
    for (const auto& d : back->Draws) backs.push_back(d.value);
    EXPECT_EQ(fronts, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(backs, fronts);
    EXPECT_EQ(request.Printed, 6);
}

// Sheets that the printer makes several times still carry every label page: the
// numbering of the pages never skips the next label page of a sheet.
TEST_F(PrintOut, CopiedSheetsKeepAllTheirLabelPages) {
    auto label = MakeLabel(1, 1);
    UseCopyingPrinter(*label);
    label->Settings.nPages = 2;
    label->Settings.OptimizeCopies = true;
    TPromptVar* counter = AddCounter(*label, 1, "SERIAL", "1", 4);
    DrawnObject* front = AddDrawn(*label, counter);
    DrawnObject* back = AddDrawn(*label, counter);
    back->nPage = 2;
    TPrintRequest request;
    request.Quantity = 6;
    ASSERT_TRUE(Print(*label, request));

    // Sheets of 4 and 2 copies.
    std::vector<std::string> fronts, backs;
    for (const auto& d : front->Draws) fronts.push_back(d.value);
    for (const auto& d : back->Draws) backs.push_back(d.value);
    EXPECT_EQ(fronts, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(backs, fronts);
    EXPECT_EQ(request.Printed, 6);
}

// A print session as job files drive it on a sheet of 4: each print makes its labels
// as a print of its own does (the counter starts again), and the session's print-out
// draws them as whole sheets fill: SESSIONPRINT 3,1 prints one sheet of 3 labels from
// the second position, SESSIONPRINT 6 one more sheet with 2 labels left waiting,
// SESSIONEND the last 2; one job. Between prints the label names the session's run.
TEST_F(PrintOut, SessionPrintsWholeSheetsAsItsPrintsMakeThem) {
    auto label = MakeLabel(2, 2);
    DrawnObject* object = AddDrawn(*label, AddCounter(*label, 1, "SERIAL"));
    TSessionLabels made;
    TPrintRequest session;
    session.Quantity = 0;
    session.StartPosition = 1;
    label->Printer.SetOutputName(Output.c_str());
    APXPrintOut printout(label->Printer, "Session", nullptr, *label, TProduction::ModeCommand, session);
    printout.DrawLabelsOf(made);
    ASSERT_EQ(label->Printer.BeginSession(nullptr, printout, false, false), 1);
    int pagesDone = 0;
    auto print = [&](int quantity, int ready) {
        TPrintRequest request;
        request.Quantity = quantity;
        APXPrintOut values(label->Printer, "Session", nullptr, *label, TProduction::ModeCommand, request);
        values.MakeLabelsFor(made);
        EXPECT_TRUE(label->Printer.MakeSessionPrint(values, [&] { ++pagesDone; }));
        EXPECT_EQ(request.Printed, quantity);
        EXPECT_EQ(label->GetProduction(), &printout.GetProduction());
        session.Quantity = ready;
        printout.GetProduction().SetQuantity(ready);
        return label->Printer.PrintSessionPages();
    };
    std::vector<size_t> drawn;
    EXPECT_TRUE(print(3, 3));
    drawn.push_back(object->Draws.size());
    EXPECT_TRUE(print(6, 7));
    drawn.push_back(object->Draws.size());
    EXPECT_EQ(made.GetMade(), 9);
    EXPECT_EQ(made.GetWaiting(), 2);
    session.Quantity = 9;
    printout.GetProduction().SetQuantity(9);
    EXPECT_TRUE(label->Printer.PrintSessionPages());
    EXPECT_TRUE(label->Printer.EndSession());
    drawn.push_back(object->Draws.size());

    EXPECT_EQ(pagesDone, 3) << "a page of the print's own a sheet of four";
    EXPECT_EQ(drawn, (std::vector<size_t>{3, 7, 9}));
    std::vector<std::string> values;
    for (const auto& d : object->Draws) values.push_back(d.value);
    EXPECT_EQ(values, (std::vector<std::string>{"1", "2", "3", "1", "2", "3", "4", "5", "6"}));
    const TDeviceScale& scale = label->GetPrinterScale();
    EXPECT_EQ(object->Draws[0].offset, scale.LabelToDevicePoint(1000 + 5200, 1000)) << "the second position";
    EXPECT_EQ(object->Draws[3].offset, scale.LabelToDevicePoint(1000, 1000)) << "later sheets start at the first";
    EXPECT_EQ(testing_support::PdfPageCount(Output), 3);
    EXPECT_EQ(label->GetProduction(), nullptr);
    // The session's run keeps the objects' values from its first sheet to its end; the
    // print before that sheet keeps them itself, the one after leaves them to the session.
    EXPECT_EQ(object->Saved, 2);
    EXPECT_EQ(object->Restored, 2);
}

// An unlimited print of a label that asks nothing becomes a counted one: the
// printer's largest copy count (one on "PDF") times the labels of a sheet.
TEST_F(PrintOut, UnlimitedWithoutPromptsPrintsTheCopiesOfASheet) {
    auto label = MakeLabel(3, 1);
    AddDrawn(*label, AddFixed(*label, 1, "TEXT", "SAME"));
    TPrintRequest request;
    request.Mode = TPrintRequest::ModeUnlimited;
    ASSERT_TRUE(Print(*label, request));
    EXPECT_EQ(request.Mode, TPrintRequest::ModeCount);
    EXPECT_EQ(request.Quantity, 3);
    EXPECT_EQ(testing_support::PdfPageCount(Output), 1);
}

// A cancel before any label of a sheet starts no empty page.
TEST_F(PrintOut, CancelBeforeASheetStartsNoPage) {
    DeskTop().EasyProduction = true;
    auto label = MakeLabel(3, 1);
    PromptingView view;
    view.AnswersBeforeEnd = 0;
    label->SetWindow(&view);
    TPromptVar* asked = AddFixed(*label, 1, "ASKED", "A");
    asked->DefaultType = TPromptVar::OfferedDefault;
    asked->PromptType = 1;
    asked->Lifetime = 3;
    AddDrawn(*label, asked)->Kind = TObject::KindText;
    TPrintRequest request;
    request.Quantity = 9;
    EXPECT_TRUE(Print(*label, request, TProduction::ModePrintDialog));
    EXPECT_EQ(testing_support::PdfPageCount(Output), 1);
    EXPECT_EQ(request.Printed, 3);
    label->SetWindow(nullptr);
}

// A run that fails at its start ends the job and still puts the label back.
TEST_F(PrintOut, AFailedStartEndsTheJobAndRestoresTheLabel) {
    auto label = MakeLabel(2, 1);
    DrawnObject* object = AddDrawn(*label, AddCounter(*label, 1, "SERIAL"));
    object->RefusePrint = true;
    object->SelectState = 1;
    TPrintRequest request;
    request.Quantity = 4;
    EXPECT_FALSE(Print(*label, request));
    EXPECT_TRUE(object->Draws.empty());
    EXPECT_EQ(object->SelectState, 1);
    EXPECT_EQ(label->GetProduction(), nullptr);
    EXPECT_EQ(Messages.size(), 1u) << "shown once, not again by the printer";
}

// The sheet exchange with an own driver: count record and items wanted per sheet,
// the prompted variables when the driver asks for item 310, the job header only
// while a stand-alone printer download runs.
class OwnDriverSheets : public PrintOut, public ::testing::WithParamInterface<bool> {};

TEST_P(OwnDriverSheets, ExchangeRecordsPerSheet) {
    const bool download = GetParam();
    auto driver = std::make_shared<RecordingDriver>(3);
    platform::RegisterOwnDriver("Label printer", driver);
    auto label = MakeLabel(1, 1);
    label->Printer.SelectPrinter("Label printer");
    label->GetVisor().AttachPrinter(&label->Printer);
    label->GetVisor().QueryDriver();
    ASSERT_TRUE(label->GetVisor().IsDriverPresent());
    TPromptVar* counter = AddCounter(*label, 1, "SERIAL");
    counter->Prompt = "Serial number";
    AddDrawn(*label, counter);

    // Per sheet: one pass for the variables (item 310), one for the text objects.
    int passes = 0;
    driver->ClearRecords();
    driver->AnswerWith([&](const RecordingDriver::Record& request) -> std::optional<RecordingDriver::Reply> {
        if (request.subCode == sdCountRecord) passes = 0;
        if (request.subCode != sdWantedItems) return std::nullopt;
        if (request.data.empty()) return RecordingDriver::Reply{.result = 1, .answer = int16_t(passes < 2 ? 1 : 0), .data = {}};
        const int kind = passes++ == 0 ? APXPrintOut::WantedVariables : int(TObject::KindText);
        return RecordingDriver::Reply{.result = 1, .answer = 1, .data = {uint8_t(kind), uint8_t(kind >> 8), 0}};
    });
    DeskTop().DownloadRunning = download;
    TPrintRequest request;
    request.Quantity = 2;
    ASSERT_TRUE(Print(*label, request));
    DeskTop().DownloadRunning = false;

    std::vector<int> sequence;
    for (const auto& record : driver->Records())
        if (record.subCode == sdCountRecord || record.subCode == sdWantedItems || record.subCode == sdVariableRecord ||
            record.subCode == sdJobHeader)
            sequence.push_back(record.subCode);
    std::vector<int> sheet = {sdCountRecord, sdWantedItems, sdWantedItems, sdVariableRecord,
                              sdWantedItems, sdWantedItems, sdWantedItems};
    if (download) sheet.insert(sheet.begin(), sdJobHeader);
    std::vector<int> expected = sheet;
    expected.insert(expected.end(), sheet.begin(), sheet.end());
    EXPECT_EQ(sequence, expected);

    const auto variables = driver->RecordsOf(sdVariableRecord);
    ASSERT_FALSE(variables.empty());
    TVariableRecord sent;
    ASSERT_EQ(variables[0].data.size(), sizeof sent);
    std::memcpy(&sent, variables[0].data.data(), sizeof sent);
    EXPECT_STREQ(sent.Name, "SERIAL");
    EXPECT_STREQ(sent.Prompt, "Serial number");
    EXPECT_EQ(int16_t(sent.VariableId), 1);
    const auto counts = driver->RecordsOf(sdCountRecord);
    ASSERT_EQ(counts.size(), 2u);
    TCountRecord count;
    std::memcpy(&count, counts[0].data.data(), sizeof count);
    EXPECT_EQ(count.Size, 12);
    EXPECT_EQ(int(count.Labels), 1);
    if (download) {
        const auto header = driver->RecordsOf(sdJobHeader);
        ASSERT_EQ(header[0].data.size(), sizeof(TJobHeader));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(header[0].data.data()) + 4, 9),
                  "\x1b\x1b#003999");
    }
}

INSTANTIATE_TEST_SUITE_P(DownloadMode, OwnDriverSheets, ::testing::Bool());

}  // namespace
