#pragma once
// Labels made as a user makes them, for the print tests: variables, functions, texts
// and barcodes on a label of A4 rows, saved as a label file through the label document.
#include "barcode/TBarServer.h"
#include "barcode/TBarcodeBase.h"
#include "barcode/linum3.h"
#include "documents/TCommonDocData.h"
#include "documents/vordDocument.h"
#include "label/TBarcode.h"
#include "label/TLabel.h"
#include "label/TRectangle.h"
#include "label/TText.h"
#include "platform/devmode.h"
#include "variables/TClockVar.h"
#include "variables/TFormat.h"
#include "variables/TOperator.h"
#include "variables/TPicture.h"
#include "variables/TPromptVar.h"
#include "variables/TVars.h"

#include "OutsideReaders.h"
#include "StoredLabel.h"

#include <algorithm>
#include <sstream>

#include <memory>
#include <string>
#include <vector>

// A label under construction: one label of 100 x 100 mm a row, `rows` rows on an A4
// sheet; each shown value is a text of its own line, so the page's text lists them in
// order, label after label.
class LabelBuilder {
public:
    explicit LabelBuilder(int rows) : label_(std::make_unique<TLabel>(false)) {
        TLabel& l = *label_;
        l.Printer.SelectPrinter("PDF");
        l.ApplyPrinter(false, false);
        TLabelSettings& s = l.Settings;
        s.Title = "Variables";
        s.PaperFormat = DMPAPER_A4;
        s.PaperSizeX = s.PageSizeX = 21000;
        s.PaperSizeY = s.PageSizeY = 29700;
        s.LabelSizeX = 18000;
        s.LabelSizeY = 29700 / rows - 500;
        s.WEBX = 1;
        s.WEBY = rows;
        s.LabelOffsetX = 1000;
        s.LabelOffsetY = 200;
        s.GapY = 500;
    }

    TLabel& Label() { return *label_; }

    TPromptVar* Prompt(const char* name, const char* value, int length, int formatId = 0) {
        auto* var = new TPromptVar(label_.get(), NextVarId());
        var->InputType = TVar::Prompted;
        var->Name = var->Description = var->Prompt = name;
        var->DefaultType = TPromptVar::OfferedDefault;
        var->DefaultValue = value;
        var->Length = length;
        var->SetFormat(label_->FindFormat(formatId));
        var->FormatID = formatId;
        label_->GetVariables().Add(var);
        return var;
    }
    // A serial number of fixed length: digits counting up by one from `start`, right-aligned
    // and padded with '0'.
    TPromptVar* Serial(const char* name, const char* start, int length) {
        TPromptVar* serial = Prompt(name, start, length, TFormat::DigitsId);
        serial->IncrementType = 1;
        serial->FixedLength = true;
        serial->Justification = 2;
        serial->PadCharacter = '0';
        return serial;
    }
    TClockVar* Clock(const char* name, int formatId, int pictureType, const char* picture) {
        auto* var = new TClockVar(label_.get());
        var->ID = NextVarId();
        var->InputType = TVar::ComputerClock;
        var->Name = var->Description = name;
        var->SetFormat(label_->FindFormat(formatId));
        var->FormatID = formatId;
        auto input = TPicture::Create(pictureType);
        input->SetText(picture);
        var->SetInputPicture(std::move(input));
        label_->GetVariables().Add(var);
        return var;
    }
    // Wires a function to its inputs and puts it in the label's list.
    template <class F>
    F* Function(F* function, std::vector<TVar*> inputs) {
        function->Inputs = std::move(inputs);
        for (TVar* input : function->Inputs) input->GetFunctions().Add(function);
        label_->GetFunctions().Add(function);
        return function;
    }
    TVar* NewOutput(TOperator* function, const char* name, int length) {
        auto* var = new TVar(label_.get(), NextVarId());
        var->InputType = TVar::FunctionResult;
        var->Name = var->Description = name;
        var->Length = length;
        var->SetFormat(label_->FindFormat(0));
        label_->GetVariables().Add(var);
        function->Outputs.push_back(var);
        return var;
    }
    int NextFunctionId() { return int(label_->GetFunctions().size()) + 1; }

    // A text line showing the variable.
    TText* Show(TVar* var) {
        auto* text = new TText(label_.get(), label_->IncLastObjectId(), 300, y_);
        text->Contents = var->Value.empty() ? std::string("x") : var->Value;
        text->UpdateContents();
        Attach(text, var);
        y_ += 550;
        return text;
    }
    // A barcode of the symbology showing the variable, on its own band, laid out for
    // the value `laidOutWith`, whose size the stored label keeps; without `humanText`
    // it shows no text under its bars.
    TBarcode* ShowBarcode(TVar* var, int typeId, bool humanText = true, const std::string& laidOutWith = "0") {
        TBarcode* barcode = NewBarcode(typeId, humanText);
        barcode->Contents = laidOutWith;
        barcode->UpdateContents();
        Attach(barcode, var);
        return barcode;
    }
    // A barcode of the symbology with fixed contents, on its own band.
    TBarcode* FixedBarcode(const std::string& contents, int typeId) {
        TBarcode* barcode = NewBarcode(typeId, true);
        barcode->Contents = contents;
        barcode->UpdateContents();
        label_->AddObject(barcode, false);
        return barcode;
    }
    // A frame `width` wide around the symbol, and in it a text "Batch" (named so) `gap`
    // to the symbol's right.
    void FrameWithNeighbour(const TBarcode& symbol, int width, int gap) {
        TLabel& l = *label_;
        const TRect at = symbol.GetRect();
        l.AddObject(new TRectangle(&l, l.IncLastObjectId(), at.left - 100, at.top - 100, width,
                                   at.bottom - at.top + 200, false, false),
                    false);
        auto* neighbour = new TText(&l, l.IncLastObjectId(), at.right + gap, at.top);
        neighbour->Contents = "Batch";
        neighbour->UpdateContents();
        neighbour->Name = "Batch";
        l.AddObject(neighbour, false);
    }
    // Leaves room before the next object, in label units.
    void Skip(int length) { y_ += length; }

    // Saves the label as a label file (or a text template) through the label document.
    bool Save(const std::string& path, bool textForm = false) { return StoreLabel(std::move(label_), path, textForm); }

private:
    int NextVarId() { return NextFreeVarId(label_->GetVariables(), 1); }
    // A barcode with the engine's defaults of the symbology, taking the next band.
    TBarcode* NewBarcode(int typeId, bool humanText) {
        auto* barcode = new TBarcode(label_.get(), label_->IncLastObjectId(), 300, y_);
        if (TBarServer* server = GetVordBarServer())
            if (std::unique_ptr<TBarcodeBase> defaults = server->CreateBarcode(typeId)) {
                defaults->SetDevice(label_->GetPrinterScale());
                defaults->ToBarcodeData(barcode->BarcodeData);
            }
        if (!humanText) barcode->BarcodeData.nHumanPos = 0;
        y_ += 2000;
        return barcode;
    }
    void Attach(TObject* object, TVar* var) {
        object->Var = var;
        ++var->UseCount;
        label_->AddObject(object, false);
    }

    std::unique_ptr<TLabel> label_;
    int y_ = 300;
};

// The PDF's text lines that are not empty, in reading order.
inline std::vector<std::string> PrintedLines(const std::string& pdf) {
    std::vector<std::string> lines;
    std::istringstream in(testing_support::PdfText(pdf));
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\f' || line.back() == ' ')) line.pop_back();
        while (!line.empty() && line.front() == '\f') line.erase(0, 1);
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// The PDF's text lines that are not empty in the order they were drawn, a symbol's
// characters, which it writes each at its own place, joined again: a line whose every
// word is a single character is such a row.
inline std::vector<std::string> DrawnLines(const std::string& pdf) {
    std::vector<std::string> lines;
    std::istringstream in(testing_support::PdfDrawnText(pdf));
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string joined;
        bool characters = true;
        for (std::string word; words >> word;) {
            characters = characters && word.size() == 1;
            joined += (joined.empty() ? "" : " ") + word;
        }
        if (joined.empty()) continue;
        if (characters) joined.erase(std::remove(joined.begin(), joined.end(), ' '), joined.end());
        lines.push_back(joined);
    }
    return lines;
}
