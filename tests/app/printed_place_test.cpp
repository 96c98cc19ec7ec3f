// Where a bound object prints, and so the status of its label, comes from the value it
// prints, never from the text it shows for design: the same label with the same value gives
// the same status and names the same objects from its file as an integrator writes it, after
// the designer saved it without a change, and after a print from the designer and a save.
#include "app/TCommandClient.h"
#include "documents/TDocument.h"
#include "documents/TView.h"
#include "documents/document_link.h"
#include "label/TLabel.h"
#include "label/TObject.h"
#include "services/TDeskTop.h"

#include "OutsideReaders.h"
#include "RunningDesigner.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

struct Print {
    int status = 0;
    std::string errors;
    bool printed = false;
    std::string pdf;
};

// Where a comparison of two files first differs; empty when they are the same.
std::string FirstDifference(const std::string& a, const std::string& b) {
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (ia == a.end() && ib == b.end()) return {};
    const size_t at = size_t(ia - a.begin());
    const size_t from = at < 40 ? 0 : at - 40;
    return "at byte " + std::to_string(at) + ": \"" + a.substr(from, 80) + "\" against \"" + b.substr(from, 80) + "\"";
}

class PrintedPlace : public RunningDesigner {
protected:
    void SetUp() override {
        RunningDesigner::SetUp();
        StartIdle();
    }

    // The label printed once by a job with `variable` set to `value`: from its file, or on
    // the label left open in the designer.
    Print Run(const std::string& file, const std::string& job, const std::string& variable, const std::string& value,
              bool keepOpen = false) {
        Print print;
        print.pdf = dir_.file(job + ".pdf");
        const std::string lines = "LABEL " + file + "\r\nSET " + variable + "=\"" + value + "\"\r\nPRINTJOBNAME " + job +
                                  "\r\nPRINT 1\r\n" + (keepOpen ? "" : "LABELCLOSE\r\n");
        print.status = RunForStatus(job + ".job", lines, print.errors);
        print.printed = std::filesystem::exists(print.pdf);
        return print;
    }

    // The label open in the designer (opened when it is not).
    TLabel& Open(const std::string& file) {
        TDocumentManagerLink* manager = App->GetDocManager();
        if (!manager->FindDocumentView(file)) {
            EXPECT_TRUE(manager->OpenDocument(file, false));
        }
        TViewLink* view = manager->FindDocumentView(file);
        EXPECT_NE(view, nullptr);
        return *view->GetLabel();
    }
    bool Save(const std::string& file) {
        TViewLink* view = App->GetDocManager()->FindDocumentView(file);
        return view && dynamic_cast<TView&>(*view).GetDocument().Commit(true);
    }
    void Close(const std::string& file) {
        if (TViewLink* view = App->GetDocManager()->FindDocumentView(file)) view->CloseDocument();
    }
    // A copy of the template beside it, opened in the designer and saved without a change.
    std::string SavedCopy(const std::string& file) {
        const std::string copy = file.substr(0, file.size() - 4) + "-saved.lbt";
        std::filesystem::copy_file(file, copy);
        Open(copy);
        EXPECT_TRUE(Save(copy)) << ::testing::PrintToString(Messages);
        Close(copy);
        return copy;
    }
};

std::string Named(const std::string& object, const std::string& reason) {
    return "the object " + object + " cannot print as designed with its value: " + reason;
}

// A customer label of 90 x 25 mm as integrators write it: the name text 4 mm from the left,
// bound to a field of 60 characters and given no Contents. Its design text, 60 "?", runs
// past the label's side; the values it prints decide where it lies.
TEST_F(PrintedPlace, ABoundTextLiesWhereItsValuePrints) {
    const std::string file = dir_.file("customer.lbt");
    testing_support::WriteFile(file,
                               "[GENERAL]\r\nMagic=VordLabel\r\nVersion=29\r\nPrnDevice=\"PDF\"\r\n"
                               "nPromptVariables=1\r\nnTexts=1\r\n"
                               "[SETTINGS]\r\nPaperFormat=256\r\nPaperSizeX=9000\r\nPaperSizeY=2500\r\n"
                               "LabelSizeX=9000\r\nLabelSizeY=2500\r\nWEBX=1\r\nWEBY=1\r\n"
                               "[PROMPTVAR1]\r\nID=1\r\nName=\"CustomerName\"\r\nInputType=1\r\nLength=60\r\n"
                               "[TEXT1]\r\nKind=301\r\nName=\"Text1\"\r\nRectLeft=400\r\nRectTop=500\r\n"
                               "lfFaceName=Arial\r\nPtSizeY=100\r\nVarID=1\r\n");
    const std::string outside = Named("Text1", "The object lies outside the label.");
    struct Case {
        const char* what;
        std::string value;
        bool leaves;
    };
    const Case cases[] = {
        {"a long name that fits", "Brimvale Office Supplies Ltd, Unit 4", false},
        {"the field's full length in narrow letters", std::string(60, 'i'), false},
        {"a name past the label's side", std::string(60, 'W'), true},
    };
    // From the file as written; after the designer saved it without a change (its text then
    // stored with the "?" it showed); on the label open in the designer.
    const std::string saved = SavedCopy(file);
    for (const char* road : {"file", "saved", "open"}) {
        const bool open = std::string(road) == "open";
        const std::string& printed = std::string(road) == "saved" ? saved : file;
        int n = 0;
        for (const Case& c : cases) {
            for (const bool invalidPrinted : {true, false}) {
                const std::string job = std::string(road) + "-" + std::to_string(n++);
                SCOPED_TRACE(std::string(road) + ": " + c.what + (invalidPrinted ? "" : ", invalid elements not printed"));
                DeskTop().PrintInvalidElements = invalidPrinted;
                const Print print = Run(printed, job, "CustomerName", c.value, open);
                DeskTop().PrintInvalidElements = true;
                if (!c.leaves) {
                    EXPECT_EQ(print.status, kJobSucceeded) << print.errors;
                    EXPECT_EQ(print.errors.find("cannot print as designed"), std::string::npos) << print.errors;
                    ASSERT_TRUE(print.printed) << print.errors;
                    EXPECT_NE(testing_support::PdfText(print.pdf).find(c.value), std::string::npos);
                } else if (invalidPrinted) {
                    EXPECT_EQ(print.status, kJobPrintedNotAsDesigned) << print.errors;
                    EXPECT_NE(print.errors.find(outside), std::string::npos) << print.errors;
                    EXPECT_TRUE(print.printed);
                } else {
                    EXPECT_EQ(print.status, kJobLineFailed) << print.errors;
                    EXPECT_FALSE(print.printed);
                }
            }
        }
        if (open) Close(file);
    }
}

// A note bound to a field of 40 characters, given no Contents, left of a symbol that its
// design text (40 "?") would run over: a short note prints clear of the symbol, a long one
// over its bars and is named, from the file, after a save without a change (the note then
// stored with its "?") and on the label open in the designer.
TEST_F(PrintedPlace, ABoundTextMeetsASymbolOnlyWhereItsValuePrints) {
    const std::string file = dir_.file("note.lbt");
    testing_support::WriteFile(file,
                               "[GENERAL]\r\nMagic=VordLabel\r\nVersion=29\r\nPrnDevice=\"PDF\"\r\n"
                               "nPromptVariables=2\r\nnBarcodes=1\r\nnTexts=1\r\n"
                               "[SETTINGS]\r\nPaperFormat=256\r\nPaperSizeX=10000\r\nPaperSizeY=4000\r\n"
                               "LabelSizeX=10000\r\nLabelSizeY=4000\r\nWEBX=1\r\nWEBY=1\r\n"
                               "[PROMPTVAR1]\r\nID=1\r\nName=\"V\"\r\nInputType=1\r\nLength=10\r\n"
                               "[PROMPTVAR2]\r\nID=2\r\nName=\"Note\"\r\nInputType=1\r\nLength=40\r\n"
                               "[BARCODE1]\r\nKind=304\r\nName=\"Code\"\r\nRectLeft=6000\r\nRectTop=500\r\n"
                               "VarID=1\r\nBarID=11\r\nContents=\"AB\"\r\n"
                               "[TEXT1]\r\nKind=301\r\nName=\"Note\"\r\nRectLeft=500\r\nRectTop=800\r\n"
                               "lfFaceName=Arial\r\nPtSizeY=100\r\nVarID=2\r\n");
    const std::string named = Named("Note", "The object overlaps the barcode Code.");
    struct Case {
        const char* what;
        std::string note;
        bool meets;
    };
    const Case cases[] = {
        {"a short note", "Lot 7", false},
        {"a note into the bars", "Lot 7 of the batch made on the twelfth", true},
    };
    const std::string saved = SavedCopy(file);
    for (const char* road : {"file", "saved", "open"}) {
        const bool open = std::string(road) == "open";
        const std::string& printed = std::string(road) == "saved" ? saved : file;
        int n = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(road) + ": " + c.what);
            const std::string job = std::string("note-") + road + "-" + std::to_string(n++);
            const std::string lines = "LABEL " + printed + "\r\nSET V=\"AB\"\r\nSET Note=\"" + c.note +
                                      "\"\r\nPRINTJOBNAME " + job + "\r\nPRINT 1\r\n" +
                                      (open ? "" : "LABELCLOSE\r\n");
            std::string errors;
            const int status = RunForStatus(job + ".job", lines, errors);
            EXPECT_EQ(status, c.meets ? kJobPrintedNotAsDesigned : kJobSucceeded) << errors;
            if (c.meets) {
                EXPECT_NE(errors.find(named), std::string::npos) << errors;
            } else {
                EXPECT_EQ(errors.find("cannot print as designed"), std::string::npos) << errors;
            }
        }
        if (open) Close(file);
    }
}

// A Code 128 bound to V with the sample "AB12", and the text "Batch" moved in the designer
// to 37 mm beside it, where a longer value's bars reach. A print from the designer changes
// nothing a save writes: saved after that print or without it, the file is the same, and
// each road gives the print's status and names the same object.
TEST_F(PrintedPlace, APrintFromTheDesignerLeavesWhatASaveWrites) {
    const std::string file = dir_.file("batch.lbt");
    testing_support::WriteFile(file,
                               "[GENERAL]\r\nMagic=VordLabel\r\nVersion=29\r\nPrnDevice=\"PDF\"\r\n"
                               "nPromptVariables=1\r\nnBarcodes=1\r\nnTexts=1\r\n"
                               "[SETTINGS]\r\nPaperFormat=256\r\nPaperSizeX=10000\r\nPaperSizeY=4000\r\n"
                               "LabelSizeX=10000\r\nLabelSizeY=4000\r\nWEBX=1\r\nWEBY=1\r\n"
                               "[PROMPTVAR1]\r\nID=1\r\nName=\"V\"\r\nInputType=1\r\nLength=40\r\n"
                               "[BARCODE1]\r\nKind=304\r\nName=\"Code\"\r\nRectLeft=500\r\nRectTop=500\r\n"
                               "VarID=1\r\nBarID=11\r\nContents=\"AB12\"\r\n"
                               "[TEXT1]\r\nKind=301\r\nName=\"Batch\"\r\nRectLeft=6000\r\nRectTop=800\r\n"
                               "lfFaceName=Arial\r\nPtSizeY=100\r\nContents=\"Batch\"\r\n");
    const std::string value = "ABCDEF";
    const std::string named = Named("Code", "The barcode overlaps the object Batch.");

    TLabel& label = Open(file);
    TObject* batch = nullptr;
    for (TObject* object : label.GetObjects())
        if (object->Name == "Batch") batch = object;
    ASSERT_NE(batch, nullptr);
    DragBy(label, *batch, TPoint(3700 - batch->GetLeft(), 0));
    ASSERT_TRUE(Save(file));
    const std::string unprinted = testing_support::ReadFile(file);

    const Print designer = Run(file, "designer", "V", value, true);
    EXPECT_EQ(designer.status, kJobPrintedNotAsDesigned) << designer.errors;
    EXPECT_NE(designer.errors.find(named), std::string::npos) << designer.errors;
    ASSERT_TRUE(Save(file));
    const std::string printed = testing_support::ReadFile(file);
    EXPECT_EQ(FirstDifference(printed, unprinted), "") << "the save after the print";
    Close(file);

    const Print afresh = Run(file, "afresh", "V", value);
    EXPECT_EQ(afresh.status, designer.status) << afresh.errors;
    EXPECT_EQ(afresh.errors, designer.errors);
    DeskTop().PrintInvalidElements = false;
    const Print refused = Run(file, "refused", "V", value);
    EXPECT_EQ(refused.status, kJobLineFailed) << refused.errors;
    EXPECT_FALSE(refused.printed);
}

}  // namespace
