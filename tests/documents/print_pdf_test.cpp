// A whole print to the built-in "PDF" printer, checked from outside: the pages are
// rendered with pdftoppm and every barcode is read back with ZXingReader.
#include "PrintTestSupport.h"

#include "OutsideReaders.h"

#include "services/TDeskTop.h"
#include "documents/TPrintRequest.h"
#include "barcode/TBarServer.h"
#include "checkdigit/TAlgo.h"
#include "documents/APXPrintOut.h"
#include "printing/TBSModule.h"
#include "label/TBarcode.h"
#include "label/label_modes.h"
#include "platform/global_memory.h"
#include "platform/paths.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kDpi = 300;

double Millimetres(double pixels) { return pixels * 25.4 / kDpi; }

class PrintToPdf : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        // The "System directory" as the program's start-up finds it.
        const std::string system = TDeskTop::DefaultSystemFolder(platform::ProgramFolder());
        algo_.Setup(system.c_str(), nullptr);
        module_.BindEntryPoints();
        ASSERT_EQ(module_.Init(1, system.c_str(), &algo_, false), 0);
        SetBarcodeModule(&module_);
    }
    void TearDown() override {
        SetBarcodeModule(nullptr);
        module_.Unload();
        PrintTest::TearDown();
    }

    TBarcode* AddBarcode(TLabel& label, int x, int y, TVar* var, int type, const std::string& contents) {
        auto* barcode = new TBarcode(&label, label.IncLastObjectId(), x, y);
        // The new object holds the engine's default symbology; its own data goes with it.
        barcode->BarcodeData.FreeSymbologyBlock();
        barcode->BarcodeData.BarID = type;
        barcode->Var = var;
        barcode->VarID = var ? var->ID : 0;
        barcode->Contents = contents;
        barcode->UpdateForPrinter();
        label.AddObject(barcode, false);
        return barcode;
    }

    TAlgo algo_;
    TBSModule module_;
    testing_support::TempDir dir_;
};

// 30 labels with a counter as a Code 128 and a fixed EAN-13 on sheets of 3 × 8:
// each counter value is printed once, at its label's place on its sheet.
TEST_F(PrintToPdf, EveryCounterValueOnceAtItsLabelsPlace) {
    auto label = MakeLabel(3, 8, kDpi);
    TLabelSettings& s = label->Settings;
    s.LabelSizeX = 6400;
    s.LabelSizeY = 3300;
    s.GapX = 200;
    s.GapY = 200;
    s.LabelOffsetX = 400;
    s.LabelOffsetY = 1000;
    TPromptVar* counter = AddCounter(*label, 1, "SERIAL");
    counter->Length = 6;
    TBarcode* code128 = AddBarcode(*label, 300, 300, counter, 11, "1");
    TBarcode* ean13 = AddBarcode(*label, 2800, 300, nullptr, 1, "400638133393");
    ASSERT_GT(code128->GetWidth(), 0);
    ASSERT_GT(ean13->GetWidth(), 0);
    ASSERT_LT(ean13->Rect.right, s.LabelSizeX) << "the EAN-13 fits on the label";
    ASSERT_LT(ean13->Rect.bottom, s.LabelSizeY);

    TPrintRequest request;
    request.Quantity = 30;
    const std::string pdf = dir_.file("serials.pdf");
    label->Printer.SetOutputName(pdf.c_str());
    {
        APXPrintOut printout(label->Printer, "Serials", nullptr, *label, TProduction::ModeCommand, request);
        HGLOBAL devMode = label->Printer.CopyDevMode();
        printout.SetDevMode(static_cast<DEVMODE*>(GlobalLock(devMode)));
        ASSERT_TRUE(label->Printer.Print(nullptr, printout, false, false));
        GlobalUnlock(devMode);
        GlobalFree(devMode);
    }
    EXPECT_EQ(code128->Contents, "1") << "the objects show their values of before the run";

    const std::vector<std::string> pages = testing_support::RenderPdfPages(pdf, kDpi, dir_.file("page"));
    ASSERT_EQ(pages.size(), 2u);

    std::map<std::string, int> seen;
    for (int sheet = 0; sheet < 2; ++sheet) {
        const QImage page(QString::fromStdString(pages[size_t(sheet)]));
        ASSERT_FALSE(page.isNull());
        for (int index = 0; index < 24 && sheet * 24 + index < 30; ++index) {
            const int column = index % 3, row = index / 3;
            // The label's place on the page (the "PDF" printer has no physical offset).
            const double labelLeft = (s.LabelOffsetX + column * (s.LabelSizeX + s.GapX)) / 100.0;
            const double labelTop = (s.LabelOffsetY + row * (s.LabelSizeY + s.GapY)) / 100.0;
            const QRect crop(int(std::lround(labelLeft * kDpi / 25.4)), int(std::lround(labelTop * kDpi / 25.4)),
                             int(std::lround(s.LabelSizeX / 100.0 * kDpi / 25.4)),
                             int(std::lround(s.LabelSizeY / 100.0 * kDpi / 25.4)));
            const std::string file = dir_.file("label-" + std::to_string(sheet) + "-" + std::to_string(index) + ".png");
            ASSERT_TRUE(page.copy(crop).save(QString::fromStdString(file)));
            const std::string expected = std::to_string(sheet * 24 + index + 1);
            bool code128Found = false, ean13Found = false;
            for (const testing_support::DecodedSymbol& symbol : testing_support::DecodeBarcodes(file, false)) {
                const double left = Millimetres(crop.left() + symbol.left);
                const double top = Millimetres(crop.top() + symbol.top);
                if (symbol.format == "Code128") {
                    code128Found = true;
                    ++seen[symbol.text];
                    EXPECT_EQ(symbol.text, expected) << "sheet " << sheet << " position " << index;
                    // The bars start after the quiet zone the engine leaves inside the object.
                    EXPECT_NEAR(top, labelTop + code128->Rect.top / 100.0, 1.0) << expected;
                    EXPECT_GE(left, labelLeft + code128->Rect.left / 100.0 - 0.5) << expected;
                    EXPECT_LE(left, labelLeft + code128->Rect.left / 100.0 + 5.0) << expected;
                } else if (symbol.format == "EAN-13") {
                    ean13Found = true;
                    EXPECT_EQ(symbol.text, "4006381333931");
                    EXPECT_NEAR(top, labelTop + ean13->Rect.top / 100.0, 1.0) << expected;
                    EXPECT_GE(left, labelLeft + ean13->Rect.left / 100.0 - 0.5) << expected;
                    EXPECT_LE(left, labelLeft + ean13->Rect.left / 100.0 + 5.0) << expected;
                }
            }
            EXPECT_TRUE(code128Found) << "label " << expected;
            EXPECT_TRUE(ean13Found) << "label " << expected;
        }
    }
    EXPECT_EQ(seen.size(), 30u);
    for (const auto& [text, count] : seen) EXPECT_EQ(count, 1) << text;
}

enum class FailAt { Start, Label };

class FailedPrint : public PrintToPdf, public ::testing::WithParamInterface<FailAt> {};

// A job that fails at the start of its run or at a label still ends the run: the
// engine's printer cache is closed as often as it was opened (an outer cache stays
// open), the objects' values and edit states and the variables' lengths come back,
// and the label has no current run; the failure is shown once.
TEST_P(FailedPrint, EndsTheRunOnEveryPath) {
    auto label = MakeLabel(2, 2, kDpi);
    TPromptVar* counter = AddCounter(*label, 1, "SERIAL");
    counter->Length = 7;
    ValueObject* object = AddObject(*label, counter);
    object->SelectState = 1;
    if (GetParam() == FailAt::Start)
        object->RefusePrint = true;
    else
        object->RefuseValue = true;
    TPrintRequest request;
    request.Quantity = 6;
    label->Printer.SetOutputName(dir_.file("failed.pdf").c_str());

    module_.StartPrinterCache(&label->Printer);
    {
        APXPrintOut printout(label->Printer, "Failed", nullptr, *label, TProduction::ModeCommand, request);
        EXPECT_FALSE(label->Printer.Print(nullptr, printout, false, false));
        EXPECT_EQ(label->GetProduction(), nullptr) << "cleared when the job ended, before the print-out goes";
    }
    EXPECT_NE(GetVordBarServer()->GetPrinterDriver(), nullptr) << "the outer cache is still open";
    module_.EndPrinterCache(&label->Printer);
    EXPECT_EQ(GetVordBarServer()->GetPrinterDriver(), nullptr);

    EXPECT_EQ(object->Restored, object->Saved);
    EXPECT_EQ(object->SelectState, 1);
    EXPECT_EQ(counter->Length, 7);
    EXPECT_EQ(counter->DefaultValue, "1");
    EXPECT_EQ(Messages.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Paths, FailedPrint, ::testing::Values(FailAt::Start, FailAt::Label));

}  // namespace
