// Variables and functions as a user's labels carry them: a label with prompted values,
// counters, clock values and functions is saved as a label file, opened by a job file
// in the running program, given values with SET and printed to PDF; the PDF is read
// from outside (pdftotext for the texts, ZXingReader for the barcodes).
#include "app/TAppCommandClient.h"
#include "services/TDeskTop.h"
#include "documents/document_link.h"
#include "app/globals.h"
#include "app/jobfiles.h"
#include "services/startflags.h"
#include "app/vordApp.h"
#include "barcode/TBarServer.h"
#include "barcode/TBarcodeBase.h"
#include "barcode/linum3.h"
#include "documents/TCommonDocData.h"
#include "documents/application_link.h"
#include "documents/vordDocument.h"
#include "label/TBarcode.h"
#include "label/TLabel.h"
#include "label/TText.h"
#include "label/label_modes.h"
#include "platform/devmode.h"
#include "platform/message_service.h"
#include "platform/paths.h"
#include "platform/printers.h"
#include "variables/TAlgoOperator.h"
#include "variables/TClockVar.h"
#include "variables/TConcOperator.h"
#include "variables/TEan128Operator.h"
#include "variables/TFormat.h"
#include "variables/TPicture.h"
#include "variables/TPromptVar.h"
#include "variables/TSubsetOperator.h"
#include "variables/TVars.h"
#include "variables/clock.h"

#include "LabelBuilder.h"
#include "OutsideReaders.h"
#include "RunningDesigner.h"
#include "TestSupport.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

constexpr int kDpi = 200;
constexpr int kCode128Auto = 11, kGs1128 = 26;
// Identifier ids of the shipped APPI.DEF: (01) and (10).
constexpr int kGtin = 2, kBatch = 4;

// Tuesday, 5 March 2030, 14:05:09.
QDateTime FixedNow() { return QDateTime(QDate(2030, 3, 5), QTime(14, 5, 9)); }

class VariablesPrintTest : public RunningDesigner {
protected:
    void SetUp() override {
        RunningDesigner::SetUp();
        FixClock(FixedNow());
        StartIdle();
    }


};

// Counters of every stepping kind, with their prefixes and suffixes: four labels a
// sheet, seven labels, so the stepping goes on from sheet to sheet.
TEST_F(VariablesPrintTest, CountersStepLabelByLabelAcrossSheets) {
    {
        LabelBuilder b(4);
        TPromptVar* serial = b.Serial("Serial", "0001", 4);
        TPromptVar* down = b.Prompt("Down", "100", 3, TFormat::DigitsId);
        down->IncrementType = 2;
        down->Step.StepInt = 5;
        TPromptVar* repeat = b.Prompt("Repeat", "7", 3, TFormat::DigitsId);
        repeat->IncrementType = 1;
        repeat->Count = 3;
        TPromptVar* alpha = b.Prompt("Alpha", "A8", 4);
        alpha->IncrementType = 1;
        TPromptVar* roll = b.Prompt("Roll", "2", 1, TFormat::DigitsId);
        roll->IncrementType = 1;
        roll->RollOver = true;
        roll->HasMinValue = roll->HasMaxValue = true;
        roll->MinValue = "1";
        roll->MaxValue = "3";
        TPromptVar* fixed = b.Prompt("Fixed", "LOT7", 6);
        fixed->DefaultType = TPromptVar::FixedDefault;
        fixed->Prefix = "No.";
        fixed->Suffix = "/X";
        TPromptVar* grow = b.Prompt("Grow", "Zx", 4);
        grow->IncrementType = 1;
        grow->Step.StepInt = 2;
        TPromptVar* under = b.Prompt("Under", "2", 1, TFormat::DigitsId);
        under->IncrementType = 2;
        under->RollOver = true;
        under->MinValue = "1";
        under->MaxValue = "3";
        TPromptVar* padded = b.Prompt("Padded", "98", 6, TFormat::DigitsId);
        padded->IncrementType = 1;
        padded->Justification = 2;
        padded->PadCharacter = '0';
        padded->Prefix = "#";
        for (TVar* var : std::initializer_list<TVar*>{serial, down, repeat, alpha, roll, fixed, grow, under, padded})
            b.Show(var);
        ASSERT_TRUE(b.Save(dir_.file("counters.lbl")));
    }
    const std::string saved = ReadFile(dir_.file("counters.lbl"));

    RunJob("counters.job", "LABEL " + dir_.file("counters.lbl") + "\nPRINTJOBNAME counters\nPRINT 7\n");
    const std::vector<std::string> lines = PrintedLines(dir_.file("counters.pdf"));
    std::vector<std::string> expected;
    const char* downs[] = {"100", "95", "90", "85", "80", "75", "70"};
    const char* alphas[] = {"A8", "A9", "B0", "B1", "B2", "B3", "B4"};
    const char* rolls[] = {"2", "3", "1", "2", "3", "1", "2"};
    const char* grows[] = {"Zx", "Zz", "AAb", "AAd", "AAf", "AAh", "AAj"};
    const char* unders[] = {"2", "1", "3", "2", "1", "3", "2"};
    for (int i = 0; i < 7; ++i) {
        expected.push_back("000" + std::to_string(i + 1));
        expected.push_back(downs[i]);
        expected.push_back(std::to_string(7 + i / 3));
        expected.push_back(alphas[i]);
        expected.push_back(rolls[i]);
        expected.push_back("No.LOT7/X");
        expected.push_back(grows[i]);
        expected.push_back(unders[i]);
        expected.push_back((i < 2 ? "#0000" : "#000") + std::to_string(98 + i));
    }
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
    EXPECT_EQ(ReadFile(dir_.file("counters.lbl")), saved) << "a job never writes its label back";
}

// The counter label of the SET tests: a serial number of four digits with leading
// zeros counting up, and a batch given from outside; three labels a sheet.
void SaveSerialLabel(const std::string& path, bool dynamic) {
    LabelBuilder b(3);
    TPromptVar* serial = b.Prompt("Serial", "0001", 4, TFormat::DigitsId);
    serial->IncrementType = 1;
    serial->FixedLength = true;
    serial->DynamicValue = dynamic;
    TPromptVar* batch = b.Prompt("Batch", "B1", 6);
    b.Show(serial);
    b.Show(batch);
    ASSERT_TRUE(b.Save(path));
}

// The serial numbers of the printed labels, in order.
std::vector<std::string> Serials(const std::vector<std::string>& lines) {
    std::vector<std::string> serials;
    for (size_t i = 0; i < lines.size(); i += 2) serials.push_back(lines[i]);
    return serials;
}

// SET gives a counter its start, its step and its repeat count; values set from
// outside last the whole print, across sheets.
TEST_F(VariablesPrintTest, SetGivesStartStepAndCount) {
    SaveSerialLabel(dir_.file("serial.lbl"), false);
    const std::string saved = ReadFile(dir_.file("serial.lbl"));
    struct Case {
        std::string set;
        std::vector<std::string> serials;
    };
    const Case cases[] = {
        {"SET Serial=0098,2", {"0098", "0100", "0102", "0104", "0106"}},
        {"SET Serial=0010,-3", {"0010", "0007", "0004", "0001", "9998"}},
        {"SET Serial=0050,1,2", {"0050", "0050", "0051", "0051", "0052"}},
        {"SET Serial=0050,0", {"0050", "0050", "0050", "0050", "0050"}},
        {"SET Serial=0042", {"0042", "0043", "0044", "0045", "0046"}},
    };
    int job = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        const std::string name = "set" + std::to_string(++job);
        RunJob(name + ".job", "LABEL " + dir_.file("serial.lbl") + "\nPRINTJOBNAME " + name + "\n" + c.set +
                                  "\nSET Batch=L-9\nPRINT 5\nFILECLOSE\n");
        const std::vector<std::string> lines = PrintedLines(dir_.file(name + ".pdf"));
        EXPECT_EQ(Serials(lines), c.serials);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "L-9"), 5);
    }
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);

    // A value of the wrong length stops the job with a message naming the variable.
    RunJob("long.job", "LABEL " + dir_.file("serial.lbl") + "\nPRINTJOBNAME long\nSET Serial=12345\nPRINT 1\n");
    EXPECT_FALSE(std::filesystem::exists(dir_.file("long.pdf")));
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages.front().find("does not have the required length"), std::string::npos) << Messages.front();
    EXPECT_NE(Messages.front().find("Serial"), std::string::npos) << Messages.front();
    EXPECT_EQ(ReadFile(dir_.file("serial.lbl")), saved) << "a job never writes its label back";
}

// Two prints in one job: a counter set from outside goes on from where the first print
// stopped; a prompted counter starts again from its default, unless its value is
// dynamic, when the default follows the value reached.
TEST_F(VariablesPrintTest, ASecondPrintGoesOnOrStartsAgain) {
    struct Case {
        std::string name;
        bool dynamic;
        std::string set;
        std::vector<std::string> serials;
    };
    const Case cases[] = {
        {"prompted", false, "", {"0001", "0002", "0003", "0001", "0002"}},
        {"dynamic", true, "", {"0001", "0002", "0003", "0004", "0005"}},
        {"given", false, "SET Serial=0200\n", {"0200", "0201", "0202", "0203", "0204"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveSerialLabel(dir_.file(c.name + ".lbl"), c.dynamic);
        const std::string saved = ReadFile(dir_.file(c.name + ".lbl"));
        RunJob(c.name + ".job", "LABEL " + dir_.file(c.name + ".lbl") + "\nPRINTJOBNAME " + c.name + "\n" + c.set +
                                    "PRINT 3\nPRINT 2\nFILECLOSE\n");
        const std::vector<std::string> first = Serials(PrintedLines(dir_.file(c.name + ".pdf")));
        // A job name names one print; the next is named after the label file.
        std::vector<std::string> both = Serials(PrintedLines(dir_.file(c.name + ".lbl.pdf")));
        both.insert(both.begin(), first.begin(), first.end());
        EXPECT_EQ(both, c.serials);
        EXPECT_EQ(ReadFile(dir_.file(c.name + ".lbl")), saved) << "a job never writes its label back";
    }
}

// A session: each print takes the values set before it; the counter set from outside
// goes on through the session's prints, as through PRINTs.
TEST_F(VariablesPrintTest, ASessionGivesEachPrintTheValuesSetBeforeIt) {
    SaveSerialLabel(dir_.file("session.lbl"), false);
    RunJob("session.job", "LABEL " + dir_.file("session.lbl") +
                              "\nPRINTJOBNAME session\nSESSIONSTART\nSET Serial=0100\nSET Batch=S-1\n"
                              "SESSIONPRINT 2\nSET Batch=S-2\nSESSIONPRINT 3\nSESSIONEND\nFILECLOSE\n");
    const std::vector<std::string> lines = PrintedLines(dir_.file("session.pdf"));
    const std::vector<std::string> expected = {"0100", "S-1", "0101", "S-1", "0102", "S-2",
                                               "0103", "S-2", "0104", "S-2"};
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

// Clock values and functions, their outputs shown as texts and barcodes: a date that
// counts by days, the time, a date printed in another form after a prefix, a concatenation, a sub-string, check digits and a GS1-128
// element string whose batch is a counter. Two labels a sheet, four labels.
TEST_F(VariablesPrintTest, FunctionsAndClocksPrintTheirValues) {
    const std::string system = platform::JoinPath(platform::ProgramFolder(), "system");
    {
        LabelBuilder b(2);
        TClockVar* date = b.Clock("Date", TFormat::DateId, TPicture::Date, "DD.MM.YYYY");
        date->IncrementType = 1;
        date->Step.Init(TVarStep::DateKind);
        TClockVar* time = b.Clock("Time", TFormat::TimeId, TPicture::Time, "HH:mm");
        TClockVar* iso = b.Clock("Iso", TFormat::DateId, TPicture::Date, "DD.MM.YYYY");
        auto isoOutput = TPicture::Create(TPicture::Date);
        isoOutput->SetText("YYYY-MM-DD");
        iso->SetOutputPicture(std::move(isoOutput));
        iso->Prefix = "BB ";
        TPromptVar* serial = b.Prompt("Serial", "0007", 4, TFormat::DigitsId);
        serial->IncrementType = 1;
        serial->FixedLength = true;
        TPromptVar* part = b.Prompt("Part", "AB", 4);
        part->DefaultType = TPromptVar::FixedDefault;
        TPromptVar* word = b.Prompt("Word", "ABCDEFGH", 8);
        TPromptVar* code39 = b.Prompt("Code39", "CODE39", 6);
        TPromptVar* mod11 = b.Prompt("Mod11", "47312482", 8, TFormat::DigitsId);
        TPromptVar* gtin = b.Prompt("GTIN", "0950110153000", 13, TFormat::DigitsId);
        gtin->FixedLength = true;
        TPromptVar* lot = b.Prompt("Lot", "A01", 20, TFormat::Ean128CharsId);
        lot->IncrementType = 1;

        TLabel& l = b.Label();
        auto* join = b.Function(new TConcOperator(&l, b.NextFunctionId(), l.GetVariables(), false), {part, serial});
        join->Parts = {part->ID, serial->ID};
        join->SetSeparator("-");
        TVar* joined = b.NewOutput(join, "Joined", 10);
        auto* cut = b.Function(new TSubsetOperator(TOperator(&l, b.NextFunctionId())), {word});
        cut->Offset = 2;
        cut->Length = 4;
        TVar* piece = b.NewOutput(cut, "Piece", 4);
        auto* check43 = b.Function(new TAlgoOperator(TOperator(&l, b.NextFunctionId())), {code39});
        check43->AlgoName = "Modulo 43";
        TVar* checked43 = b.NewOutput(check43, "Checked43", 8);
        auto* check11 = b.Function(new TAlgoOperator(TOperator(&l, b.NextFunctionId())), {mod11});
        check11->AlgoName = "Modulo 11";
        TVar* checked11 = b.NewOutput(check11, "Checked11", 10);
        auto* gs1 = b.Function(new TEan128Operator(&l, b.NextFunctionId(), l.GetVariables(), true), {gtin, lot});
        gs1->Parts = {{gtin->ID, kGtin, 0}, {lot->ID, kBatch, 0}};
        for (TOperator* function : l.GetFunctions()) function->UpdateOutputs();

        for (TVar* var : std::initializer_list<TVar*>{date, time, iso, joined, piece, checked43, checked11,
                                                      gs1->HumanOutput})
            b.Show(var);
        // Without texts of their own: their values are read from the symbols below.
        b.ShowBarcode(joined, kCode128Auto, false);
        b.ShowBarcode(gs1->CodedOutput, kGs1128, false);
        ASSERT_TRUE(b.Save(dir_.file("functions.lbl")));
    }
    RunJob("functions.job",
           "LABEL " + dir_.file("functions.lbl") + "\nPRINTJOBNAME functions\nPRINT 4\nFILECLOSE\n");
    const std::string pdf = dir_.file("functions.pdf");
    std::vector<std::string> expected;
    for (int i = 0; i < 4; ++i) {
        const std::string serial = (i < 3 ? "000" : "00") + std::to_string(7 + i), lot = "A0" + std::to_string(1 + i);
        expected.push_back("0" + std::to_string(5 + i) + ".03.2030");
        expected.push_back("14:05");
        expected.push_back("BB 2030-03-05");
        expected.push_back("AB-" + serial);
        expected.push_back("CDEF");
        expected.push_back("CODE39W");
        expected.push_back("473124829");
        expected.push_back("(01)09501101530003(10)" + lot);
    }
    EXPECT_EQ(PrintedLines(pdf), expected);
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);

    // The barcodes, label by label: 143.5 mm labels 5 mm apart, from 2 mm down. A reader
    // gives the GS1 element string without the parentheses (no FNC1 follows the last
    // field, which alone has a variable length).
    const auto dots = [](double mm) { return int(mm * kDpi / 25.4 + 0.5); };
    for (int page = 1; page <= 2; ++page) {
        const QImage image = testing_support::RenderPdfPage(pdf, kDpi, page, dir_.file("page"));
        ASSERT_FALSE(image.isNull()) << "page " << page;
        for (int row = 0; row < 2; ++row) {
            const int index = (page - 1) * 2 + row;
            SCOPED_TRACE("label " + std::to_string(index));
            const QImage label = image.copy(QRect(dots(10), dots(2 + row * 148.5), dots(180), dots(143.5)));
            std::vector<std::string> code128, gs1;
            for (const testing_support::DecodedSymbol& symbol : testing_support::DecodeBarcodes(label))
                (symbol.identifier == "]C1" ? gs1 : code128).push_back(symbol.text);
            EXPECT_EQ(code128, std::vector<std::string>{(index < 3 ? "AB-000" : "AB-00") + std::to_string(7 + index)});
            EXPECT_EQ(gs1, std::vector<std::string>{"010950110153000310A0" + std::to_string(1 + index)});
        }
    }
}

}  // namespace
