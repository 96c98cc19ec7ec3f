#pragma once
// What the tests of the print run and the print-out share: a label in memory on the
// built-in "PDF" printer with a digits format, prompted counters and fixed values,
// objects that keep the values the run gives them, and a driver for runs without a
// print-out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "documents/TProduction.h"
#include "label/TLabel.h"
#include "label/TLabelView.h"
#include "label/TObject.h"
#include "variables/TPromptVar.h"

class TFormat;
struct TPrintRequest;

// An object that keeps what the run does to it.
class ValueObject : public TObject {
public:
    ValueObject(TLabel* label, int32_t id, TVar* var, uint32_t kind = KindBox);

    bool CheckForPrint(TVar* var, bool withValue) override;
    void SaveValue() override { ++Saved; }
    void RestoreValue() override { ++Restored; }
    int SetValue(const std::string& value, int record, int slot) override;
    bool IsPrinterElement() override { return PrinterElement; }

    std::string Shown;
    int Saved = 0;
    int Restored = 0;
    bool RefusePrint = false;
    bool RefuseValue = false;
    bool PrinterElement = false;
};

// A label window that can take values on the label and answers at once.
class PromptingView : public TLabelView, public TLabelPrompting {
public:
    QWidget* GetWidget() override { return nullptr; }
    TSize GetClientSize() const override { return TSize(800, 600); }
    TPoint GetScrollPosition() const override { return TPoint(); }
    TSize GetScrollUnit() const override { return TSize(1, 1); }
    void SetScroller(TSize, TPoint) override {}
    void Invalidate() override {}
    void InvalidateRect(const TRect&) override {}
    void InvalidateObject(TObject*) override {}
    void SetPrinterText(const std::string&) override {}
    void SetPositionText(const std::string&) override {}
    void SetStatusText(const std::string&) override {}
    void SetRulerMarks(int, int, int, int) override {}
    void InvalidateRulers() override {}
    void NotifyControlBars(TLabel&) override {}

    void BeginLabelPrompting(TProduction&) override {
        ++Prompts;
        Result = Prompts > AnswersBeforeEnd ? EndingResult : AllConfirmed;
    }
    int GetPromptResult() const override { return Result; }

    int Prompts = 0;
    int AnswersBeforeEnd = 0;
    int EndingResult = EndedByCtrlEnd;
    int Result = Prompting;
};

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A label of `across` × `down` labels of 50 × 30 mm with 2 mm gaps and a 10 mm
    // offset, on "PDF", with the formats 0 (every code) and 1 (digits, counting).
    std::unique_ptr<TLabel> MakeLabel(int across, int down, int dpi = 300);
    // A counter from `start` that steps by one every `count` labels.
    TPromptVar* AddCounter(TLabel& label, int id, const char* name, const char* start = "1", int count = 1);
    // A prompted variable with a fixed value.
    TPromptVar* AddFixed(TLabel& label, int id, const char* name, const char* value);
    ValueObject* AddObject(TLabel& label, TVar* var, uint32_t kind = TObject::KindBox);
    // Binds the label to an ordinary printer that makes up to 999 copies of a page
    // (where a CUPS printer stands); its pages go to a PDF like those of "PDF".
    void UseCopyingPrinter(TLabel& label);

    // The messages shown, by their text.
    std::vector<std::string> Messages;
    testing_support::ScopedSettingsFolder settings_;
};

// One sheet as a run without print-out prepares it.
struct PreparedSheet {
    int Result = 0;
    int Labels = 0;  // GetSheetLabels
    TCountRecord Record;
    std::vector<std::string> Values;  // the object's value at each prepared position
};

// Runs the print run as the print-out does, without drawing: BeginRun, the sheets
// until the quantity is printed or the run ends, EndRun. Each sheet's positions
// from the start position on are prepared, as many as the sheet holds labels.
std::vector<PreparedSheet> RunSheets(TProduction& run, TPrintRequest& request, TCountRecord& record,
                                     ValueObject& object, int maxSheets = 200);
