// What a label's design holds of its symbols, checked at every print. Every label and
// template of the suite, each symbol shown through a prompted variable of its own: printed
// with the symbols' own contents no symbol is named; a linear symbol given its contents
// many times over is named (off the label, over a neighbour or out of its box). And the
// overlaps a label's design holds are the ones it was laid out with for its printer: what
// a person does in the designer afterwards (values shown on the label, File > Send, a print
// from the screen) leaves them as they are, and a save makes them the file's.
#include "DesignerUser.h"
#include "LabelBuilder.h"
#include "OutsideReaders.h"
#include "StoredLabel.h"

#include "app/TCommandClient.h"
#include "app/jobfiles.h"
#include "app/vordApp.h"
#include "services/TDeskTop.h"
#include "variables/TPromptVar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr const char* kNamed = "cannot print as designed";
// Linear symbologies whose data may be any length: Code 39, Code 128 A, B and automatic,
// Code 93, extended Code 39.
bool TakesAnyLength(int type) { return type == 6 || type == 7 || type == 8 || type == 11 || type == 19 || type == 33; }
// A UCC/EAN 128 symbol shows only what an EAN-128 function fills: it keeps its own variable.
constexpr int kUccEan128 = 26;

std::string Repeated(const std::string& part, size_t length) {
    std::string text;
    while (!part.empty() && text.size() < length) text += part;
    return text.substr(0, length);
}

struct Symbol {
    std::string name;      // the object's
    std::string variable;  // the prompted variable that shows it
    std::string contents;  // as UTF-8
    int type = 0;
};

class SuiteSymbols : public RunningDesigner {
protected:
    void SetUp() override {
        RunningDesigner::SetUp();
        StartIdle();
    }

    // The suite's label `path` opened in the designer and saved under `copy`, each of its
    // symbols shown through a new prompted variable; the symbols.
    std::vector<Symbol> BindSymbols(const std::string& path, const std::string& copy) {
        const bool textForm = path.ends_with(".lbt");
        std::unique_ptr<vordDocument> document = OpenStoredLabel(path, textForm);
        TLabel& label = *document->GetLabel();
        std::vector<Symbol> symbols;
        for (TObject* object : label.GetObjects()) {
            auto* barcode = dynamic_cast<TBarcode*>(object);
            if (!barcode || barcode->Contents.empty() || barcode->BarcodeData.BarID == kUccEan128) continue;
            auto* var = new TPromptVar(&label, NextFreeVarId(label.GetVariables(), 1));
            var->InputType = TVar::Prompted;
            var->Name = var->Description = var->Prompt = "Symbol" + std::to_string(symbols.size() + 1);
            var->Length = 240;
            var->SetFormat(label.FindFormat(0));
            label.GetVariables().Add(var);
            barcode->Var = var;
            // A symbol that shows a variable stores the placeholders of its value.
            std::string contents = barcode->Contents;
            std::replace(contents.begin(), contents.end(), '?', '1');
            symbols.push_back({barcode->Name, var->Name, *testing_support::SystemConverted(contents, "CP1252", "UTF-8"),
                               int(barcode->BarcodeData.BarID)});
        }
        document->SetDocPath(copy);
        EXPECT_TRUE(document->Commit(true)) << copy;
        return symbols;
    }

    // `stored` copied into a folder of its own with its neighbours.
    std::string CopyWithNeighbours(const std::string& stored) {
        return testing_support::CopyWithNeighbours(stored, dir_.file("label" + std::to_string(++copies_)));
    }
    int copies_ = 0;

    // The job lines that print the label once, each symbol showing its own contents but
    // `grown`, which shows `value`.
    static std::string PrintJob(const std::string& file, const std::vector<Symbol>& symbols, const std::string& job,
                                const Symbol* grown = nullptr, const std::string& value = {}) {
        std::string lines = "LABEL " + file + "\r\n";
        for (const Symbol& symbol : symbols)
            lines += "SET " + symbol.variable + "=\"" + (&symbol == grown ? value : symbol.contents) + "\"\r\n";
        return lines + "PRINTJOBNAME " + job + "\r\nPRINT 1\r\n";
    }
};

TEST_F(SuiteSymbols, EverySymbolPrintsItsOwnContentsAsDesignedAndIsNamedWhenItOutgrowsItsPlace) {
    size_t grownSymbols = 0;
    for (const std::string& stored : testing_support::SuiteLabelFiles()) {
        const std::string stem = std::filesystem::path(stored).stem().string();
        SCOPED_TRACE(stored);
        // Printed from a copy beside copies of its tables and pictures: a lookup writes its
        // table's schema beside the table, never into the suite's own folders.
        const std::string path = CopyWithNeighbours(stored);
        // Three fixtures cannot print as they lie (a lookup without its database, a function that
        // names an input the label lacks, a printer's clock on a printer without one): they tell
        // nothing of their symbols. Any other label refused as it lies is a fault.
        std::string own;
        if (RunForStatus(stem + "-as-it-lies.job",
                         "LABEL " + path + "\r\nPRINTJOBNAME " + stem + "-as-it-lies\r\nPRINT 1\r\n",
                         own) == kJobLineFailed) {
            EXPECT_TRUE(stem == "dialog_roads" || stem == "ean_missing_input" || stem == "kept_variables") << own;
            continue;
        }
        const std::string copy = (std::filesystem::path(path).parent_path() /
                                  (stem + "-bound" + std::filesystem::path(path).extension().string()))
                                     .string();
        const std::vector<Symbol> symbols = BindSymbols(path, copy);
        if (symbols.empty()) continue;

        std::string errors;
        const int status = RunForStatus(stem + ".job", PrintJob(copy, symbols, stem), errors);
        for (const Symbol& symbol : symbols)
            EXPECT_EQ(errors.find("the object " + symbol.name + " "), std::string::npos) << errors;
        // Other objects of the label may be named for their own reasons.
        EXPECT_EQ(status, errors.find(kNamed) == std::string::npos ? kJobSucceeded : kJobPrintedNotAsDesigned)
            << errors;

        for (size_t index = 0; index < symbols.size(); ++index) {
            const Symbol& symbol = symbols[index];
            if (!TakesAnyLength(symbol.type)) continue;
            ++grownSymbols;
            const std::string value = Repeated(symbol.contents, 200);
            for (const bool printInvalid : {true, false}) {
                SCOPED_TRACE(symbol.name + " grown, invalid elements printed: " + std::to_string(printInvalid));
                DeskTop().PrintInvalidElements = printInvalid;
                const std::string job = stem + "-" + std::to_string(index) + (printInvalid ? "-printed" : "-refused");
                const int grownStatus =
                    RunForStatus(job + ".job", PrintJob(copy, symbols, job, &symbol, value), errors);
                EXPECT_EQ(grownStatus, printInvalid ? kJobPrintedNotAsDesigned : kJobLineFailed) << errors;
                EXPECT_EQ(std::filesystem::exists(dir_.file(job + ".pdf")), printInvalid) << errors;
                // Refused, the print may have stopped at another object before it came to the symbol.
                if (printInvalid) {
                    EXPECT_NE(errors.find("the object " + symbol.name + " " + kNamed), std::string::npos) << errors;
                }
            }
            DeskTop().PrintInvalidElements = true;
        }
    }
    EXPECT_GT(grownSymbols, 3u) << "the suite's labels hold linear symbols";
}

class DesignedOverlaps : public DesignerUser {};

// A symbol laid out for "AB" with a text 60 mm to its right, its variable's sample value
// long enough to reach over the text, inside a frame around both. Shown in Variable Values
// (which the design is not), sent and printed from the screen with the long value, the
// symbol is named there as a job names it on the open label and on its file read afresh.
// Saved then, the label holds the variable's designer text as its design (as the file does
// from then on), and again the open label and the file read afresh name the same. The frame
// is never named.
TEST_F(DesignedOverlaps, WhatADesignerShowsIsNoDesignAndASaveIsTheFilesDesign) {
    const std::string grown = "SHIP-2030-ABCDEFGH-LONG";
    // Made once the designer runs: the barcode engine gives the symbol its symbology.
    StartPastTheOpenWizard();
    LabelBuilder b(1);
    TPromptVar* var = b.Prompt("Value", grown.c_str(), 60);
    b.FrameWithNeighbour(*b.ShowBarcode(var, kCode128, true, "AB"), 17000, 6000);
    const std::string file = dir_.file("neighbour.lbl");
    ASSERT_TRUE(b.Save(file));

    const std::string bin = dir_.file("bin");
    fs::create_directory(bin);
    testing_support::WriteFile(bin + "/xdg-email", "#!/bin/sh\nexit 0\n");
    fs::permissions(bin + "/xdg-email", fs::perms::owner_all);
    testing_support::ScopedEnvironment path("PATH", bin + ":" + std::getenv("PATH"));

    OpenThroughDialog(file);
    ASSERT_NE(View(), nullptr);
    Choose(vordClient::CmDataPreviewOnId);
    SaveGrab(Frame(), "app", "designed_overlaps_sample_shown");
    Choose(vordApp::CmSendMailId);
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    {
        int shown = 0;
        ScopedDialogDriver driver([&](TDialog& d) {
            testing_support::ClickButton(d.GetControl(++shown == 1 ? platform::IDOK : platform::IDCANCEL));
        });
        Choose(vordClient::CmFilePrintId);
    }
    ::testing::internal::GetCapturedStdout();
    const std::string shownErrors = ::testing::internal::GetCapturedStderr() + ::testing::PrintToString(Messages);
    EXPECT_TRUE(fs::exists(dir_.file("neighbour.lbl.pdf"))) << ::testing::PrintToString(Messages);
    EXPECT_NE(shownErrors.find("overlaps the object Batch"), std::string::npos) << shownErrors;

    // The job's lines for the long value; what it named.
    const auto job = [&](const std::string& name, bool close) {
        std::string errors;
        RunJob(name + ".job",
               "LABEL " + file + "\r\nSET Value=\"" + grown + "\"\r\nPRINTJOBNAME " + name + "\r\nPRINT 1\r\n" +
                   (close ? "LABELCLOSE\r\n" : ""),
               &errors);
        EXPECT_TRUE(fs::exists(dir_.file(name + ".pdf"))) << errors;
        EXPECT_EQ(errors.find(kNamed), errors.rfind(kNamed)) << "the frame is named too: " << errors;
        return errors.find("overlaps the object Batch") != std::string::npos;
    };
    EXPECT_TRUE(job("open", false));

    Choose(vordDocManager::CmFileSaveId);
    const bool open = job("saved-open", false);
    Choose(vordDocManager::CmFileCloseId);
    EXPECT_EQ(job("saved-afresh", true), open);
}

}  // namespace
