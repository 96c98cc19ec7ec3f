#include "documents/TProduction.h"

#include "PrintTestSupport.h"

#include "services/TDeskTop.h"
#include "services/TVordError.h"
#include "platform/TOutwardText.h"
#include "documents/TPrintRequest.h"
#include "printing/own_driver_records.h"
#include "platform/RecordingDriver.h"
#include "platform/own_driver.h"
#include "platform/printers.h"
#include "variables/TConcOperator.h"
#include "variables/TPicture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using platform::RecordingDriver;

std::vector<std::string> Numbers(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(std::to_string(i));
    return out;
}

std::vector<int> LabelsPerSheet(const std::vector<PreparedSheet>& sheets) {
    std::vector<int> out;
    for (const PreparedSheet& sheet : sheets) out.push_back(sheet.Labels);
    return out;
}

std::vector<std::string> AllValues(const std::vector<PreparedSheet>& sheets) {
    std::vector<std::string> out;
    for (const PreparedSheet& sheet : sheets) out.insert(out.end(), sheet.Values.begin(), sheet.Values.end());
    return out;
}

template <class T>
RecordingDriver::Reply ReplyWith(const T& record) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    return {.result = 1, .answer = 0, .data = std::vector<uint8_t>(bytes, bytes + sizeof record)};
}

class PrintRun : public PrintTest {
protected:
    void TearDown() override {
        platform::UnregisterOwnDriver("Label printer");
        PrintTest::TearDown();
    }

    void UsePrinter(TLabel& label, const char* name) {
        label.Printer.SelectPrinter(name);
        label.GetVisor().AttachPrinter(&label.Printer);
        label.GetVisor().QueryDriver();
    }

    TPrintRequest Request;
    TCountRecord Record;
};

struct CountCase {
    int quantity;
    int across, down;
    int start;
    std::vector<int> sheets;
};

class CountedRun : public PrintRun, public ::testing::WithParamInterface<CountCase> {};

// A counter on every label: each label is its own step, the first sheet starts at
// the start position, the others at the first position, and the run stops at the quantity.
TEST_P(CountedRun, PlacesEveryCounterValueOnceInOrder) {
    const CountCase& c = GetParam();
    auto label = MakeLabel(c.across, c.down);
    TPromptVar* counter = AddCounter(*label, 1, "SERIAL");
    ValueObject* object = AddObject(*label, counter);
    Request.Quantity = c.quantity;
    Request.StartPosition = c.start;
    TProduction run(nullptr, label->Printer, *label, TProduction::ModeCommand, Request, Record);

    const auto sheets = RunSheets(run, Request, Record, *object);

    EXPECT_EQ(LabelsPerSheet(sheets), c.sheets);
    EXPECT_EQ(AllValues(sheets), Numbers(1, c.quantity));
    for (const PreparedSheet& sheet : sheets) {
        EXPECT_EQ(sheet.Result, 0);
        EXPECT_EQ(int32_t(sheet.Record.Labels), 1) << "a counter makes every label its own step";
    }
    EXPECT_EQ(Request.StartPosition, 0);
}

INSTANTIATE_TEST_SUITE_P(Sheets, CountedRun,
                         ::testing::Values(CountCase{30, 3, 8, 0, {24, 6}}, CountCase{24, 3, 8, 0, {24}},
                                           CountCase{10, 2, 4, 3, {5, 5}}, CountCase{5, 1, 1, 0, {1, 1, 1, 1, 1}},
                                           CountCase{7, 4, 1, 2, {2, 4, 1}}));

struct CopiesCase {
    bool optimize;
    std::vector<int> sheets;
    int firstRecordLabels;
};

class IdenticalRun : public PrintRun, public ::testing::WithParamInterface<CopiesCase> {};

// 100 identical labels on a sheet of 4: sheets of 4, or with "OptimizeCopies" one
// sheet that the printer makes 25 times.
TEST_P(IdenticalRun, MakesCopiesOnlyWhenTheLabelAllowsIt) {
    auto label = MakeLabel(2, 2);
    UseCopyingPrinter(*label);
    ASSERT_FALSE(label->Printer.IsOwnDriver());
    label->Settings.OptimizeCopies = GetParam().optimize;
    TPromptVar* text = AddFixed(*label, 1, "TEXT", "SAME");
    ValueObject* object = AddObject(*label, text);
    Request.Quantity = 100;
    TProduction run(nullptr, label->Printer, *label, TProduction::ModeCommand, Request, Record);

    const auto sheets = RunSheets(run, Request, Record, *object);

    EXPECT_EQ(LabelsPerSheet(sheets), GetParam().sheets);
    EXPECT_EQ(int32_t(sheets.front().Record.Labels), GetParam().firstRecordLabels);
    EXPECT_EQ(sheets.front().Values, std::vector<std::string>(4, "SAME"));
}

INSTANTIATE_TEST_SUITE_P(OptimizeCopies, IdenticalRun,
                         ::testing::Values(CopiesCase{false, std::vector<int>(25, 4), 4}, CopiesCase{true, {100}, 100}));

TEST_F(PrintRun, PdfPrinterMakesNoCopiesOfASheet) {
    auto label = MakeLabel(2, 2);
    label->Settings.OptimizeCopies = true;
    ValueObject* object = AddObject(*label, AddFixed(*label, 1, "TEXT", "SAME"));
    Request.Quantity = 12;
    TProduction run(nullptr, label->Printer, *label, TProduction::ModeCommand, Request, Record);

    EXPECT_EQ(LabelsPerSheet(RunSheets(run, Request, Record, *object)), (std::vector<int>{4, 4, 4}));
}

// A counter that keeps each value for three labels, with identical copies of two.
TEST_F(PrintRun, RepeatCountAndCopiesFactorHoldValues) {
    auto label = MakeLabel(4, 2);
    ValueObject* object = AddObject(*label, AddCounter(*label, 1, "SERIAL", "7", 3));
    Request.Quantity = 8;
    TProduction run(nullptr, label->Printer, *label, TProduction::ModeCommand, Request, Record);
    EXPECT_EQ(AllValues(RunSheets(run, Request, Record, *object)),
              (std::vector<std::string>{"7", "7", "7", "8", "8", "8", "9", "9"}));

    auto copied = MakeLabel(4, 2);
    ValueObject* copiedObject = AddObject(*copied, AddCounter(*copied, 1, "SERIAL", "7", 3));
    TPrintRequest request;
    request.Quantity = 8;
    request.LifetimeFactor = 2;
    TProduction copiedRun(nullptr, copied->Printer, *copied, TProduction::ModeCommand, request, Record);
    EXPECT_EQ(AllValues(RunSheets(copiedRun, request, Record, *copiedObject)),
              (std::vector<std::string>{"7", "7", "7", "7", "7", "7", "8", "8"}));
}

// Counts that would make an empty group or step (a repeat count 0, a lifetime 0
// from a file) still move the run on by a label at a time.
TEST_F(PrintRun, EmptyCountsNeverStallTheRun) {
    auto label = MakeLabel(3, 1);
    TPromptVar* counter = AddCounter(*label, 1, "SERIAL", "1", 0);
    TPromptVar* asked = AddFixed(*label, 2, "ASKED", "X");
    asked->DefaultType = TPromptVar::OfferedDefault;
    asked->PromptType = 1;
    asked->Lifetime = 0;
    ValueObject* object = AddObject(*label, counter);
    AddObject(*label, asked);
    Request.Quantity = 5;
    TProduction run(nullptr, label->Printer, *label, TProduction::ModeCommand, Request, Record);

    const auto sheets = RunSheets(run, Request, Record, *object, 10);
    EXPECT_EQ(LabelsPerSheet(sheets), (std::vector<int>{3, 2}));
    EXPECT_EQ(AllValues(sheets), Numbers(1, 5));
}

// Values set from outside without a queue end an unlimited run quietly when their
// lifetime is over; in a counted run the end is reported.
TEST_F(PrintRun, SuppliedValuesEndAnUnlimitedRunQuietly) {
    for (const int mode : {TPrintRequest::ModeUnlimited, TPrintRequest::ModeCount}) {
        Messages.clear();
        auto label = MakeLabel(4, 1);
        TPromptVar* text = AddFixed(*label, 1, "TEXT", "A");
        ValueObject* object = AddObject(*label, text);
        ASSERT_EQ(text->SetValueFromCommand("FROM JOB", TVar::KeepStep, 0), 0);
        text->Lifetime = 3;
        TPrintRequest request;
        request.Mode = mode;
        request.Quantity = 10;
        TProduction run(nullptr, label->Printer, *label, TProduction::ModeCommand, request, Record);

        const auto sheets = RunSheets(run, request, Record, *object);
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_EQ(sheets[0].Result, 3) << "mode " << mode;
        EXPECT_EQ(sheets[0].Values, std::vector<std::string>(3, "FROM JOB"));
        EXPECT_EQ(Messages.size(), mode == TPrintRequest::ModeUnlimited ? 0u : 1u) << "mode " << mode;
        platform::TOutwardText pending;
        ErrorStack().GetText(pending);
        EXPECT_EQ(pending.Text(), "") << "nothing of the quiet end stays for a later message";
    }
}

// The quantity comes from the label's quantity variable, set by a job file.
TEST_F(PrintRun, QuantityVariableSetsTheQuantity) {
    auto label = MakeLabel(4, 1);
    TPromptVar* quantity = AddFixed(*label, 1, "QTY", "1");
    quantity->VarQuantity = true;
    ASSERT_EQ(quantity->SetValueFromCommand("6", TVar::KeepStep, 0), 0);
    ValueObject* object = AddObject(*label, nullptr);
    Request.Mode = TPrintRequest::ModeVariable;
    Request.Quantity = 1;
    TProduction run(nullptr, label->Printer, *label, TProduction::ModeCommand, Request, Record);

    const auto sheets = RunSheets(run, Request, Record, *object);
    EXPECT_EQ(LabelsPerSheet(sheets), (std::vector<int>{4, 2}));
    EXPECT_EQ(sheets.back().Result, 2);
    EXPECT_EQ(run.GetQuantityVariable(), quantity);
    EXPECT_TRUE(Messages.empty());
}

// Preview and simulation prepare every label on its own and keep the defaults.
TEST_F(PrintRun, PreviewStepsLabelByLabelAndKeepsDefaults) {
    // A counter that keeps each value for four labels: a print run takes the four
    // in one step, the preview one label at a time.
    for (const auto& [mode, stepLabels] : {std::pair{TProduction::ModePreview, 1}, {TProduction::ModeCommand, 4}}) {
        SCOPED_TRACE(mode);
        auto label = MakeLabel(4, 1);
        TPromptVar* text = AddFixed(*label, 1, "TEXT", "SAME");
        text->DynamicValue = true;
        TPromptVar* counter = AddCounter(*label, 2, "SERIAL", "1", 4);
        counter->DynamicValue = true;
        AddObject(*label, text);
        ValueObject* object = AddObject(*label, counter);
        TPrintRequest request;
        request.Quantity = 8;
        TProduction run(nullptr, label->Printer, *label, mode, request, Record);

        const auto sheets = RunSheets(run, request, Record, *object);
        EXPECT_EQ(LabelsPerSheet(sheets), (std::vector<int>{4, 4}));
        for (const PreparedSheet& sheet : sheets) EXPECT_EQ(int32_t(sheet.Record.Labels), stepLabels);
        EXPECT_EQ(AllValues(sheets), (std::vector<std::string>{"1", "1", "1", "1", "2", "2", "2", "2"}));
        if (mode == TProduction::ModePreview) {
            EXPECT_EQ(counter->DefaultValue, "1");
            EXPECT_FALSE(run.AreDefaultsChanged());
        }
    }
}

TEST_F(PrintRun, DynamicCounterGoesOnAfterTheLastLabel) {
    auto label = MakeLabel(3, 8);
    TPromptVar* counter = AddCounter(*label, 1, "SERIAL");
    counter->DynamicValue = true;
    ValueObject* object = AddObject(*label, counter);
    Request.Quantity = 30;
    TProduction run(nullptr, label->Printer, *label, TProduction::ModePrintDialog, Request, Record);

    RunSheets(run, Request, Record, *object);
    EXPECT_TRUE(run.AreDefaultsChanged());
    EXPECT_EQ(counter->DefaultValue, "31");
}

// Everything the run changed comes back at its end, and only what it changed.
TEST_F(PrintRun, EndRestoresWhatTheRunChanged) {
    auto label = MakeLabel(2, 1);
    TPromptVar* counter = AddCounter(*label, 1, "SERIAL");
    counter->Length = 7;
    ValueObject* object = AddObject(*label, counter);
    ValueObject* fixed = AddObject(*label, nullptr);
    object->SelectState = 1;
    fixed->SelectState = 3;
    Request.Quantity = 3;
    {
        TProduction run(nullptr, label->Printer, *label, TProduction::ModeCommand, Request, Record);
        EXPECT_EQ(label->GetProduction(), &run);
        run.BeginRun();
        EXPECT_EQ(object->SelectState, 0);
        EXPECT_EQ(object->Saved, 1);
        EXPECT_EQ(fixed->Saved, 0);
        counter->Length = 3;
        ASSERT_EQ(run.PreparePage(true), 0);
        run.EndRun();
        EXPECT_EQ(label->GetProduction(), nullptr);
    }
    EXPECT_EQ(object->SelectState, 1);
    EXPECT_EQ(fixed->SelectState, 3);
    EXPECT_EQ(object->Restored, 1);
    EXPECT_EQ(fixed->Restored, 0);
    EXPECT_EQ(counter->Length, 7);
}

// A run that fails at its start, or that is dropped without its end, leaves the
// label as it was: nothing restored that was not kept, no stored value changed.
TEST_F(PrintRun, FailedOrDroppedRunsLeaveTheLabelAsItWas) {
    auto label = MakeLabel(2, 1);
    TPromptVar* counter = AddCounter(*label, 1, "SERIAL");
    counter->Length = 7;
    counter->DynamicValue = true;
    ValueObject* object = AddObject(*label, counter);
    object->RefusePrint = true;
    object->SelectState = 1;
    {
        TProduction run(nullptr, label->Printer, *label, TProduction::ModePrintDialog, Request, Record);
        run.BeginRun();
        EXPECT_LT(label->Printer.GetError(), 0);
        EXPECT_TRUE(label->Printer.IsAborted());
        run.EndRun();
        EXPECT_FALSE(run.AreDefaultsChanged());
    }
    EXPECT_EQ(Messages.size(), 1u);
    EXPECT_EQ(object->Restored, 0);
    EXPECT_EQ(object->SelectState, 1);
    EXPECT_EQ(counter->Length, 7);
    EXPECT_EQ(counter->DefaultValue, "1");
    EXPECT_EQ(label->GetProduction(), nullptr);

    object->RefusePrint = false;
    {
        TProduction run(nullptr, label->Printer, *label, TProduction::ModePrintDialog, Request, Record);
        run.BeginRun();
        counter->Length = 3;
        ASSERT_EQ(run.PreparePage(true), 0);
    }
    EXPECT_EQ(object->Restored, 1);
    EXPECT_EQ(object->SelectState, 1);
    EXPECT_EQ(counter->Length, 7);
    EXPECT_EQ(label->GetProduction(), nullptr);
}

TEST_F(PrintRun, ObjectRefusingAValueFailsTheLabel) {
    auto label = MakeLabel(2, 1);
    TPromptVar* counter = AddCounter(*label, 1, "SERIAL");
    ValueObject* object = AddObject(*label, counter);
    TProduction run(nullptr, label->Printer, *label, TProduction::ModeCommand, Request, Record);
    run.BeginRun();
    ASSERT_EQ(run.PreparePage(true), 0);
    object->RefuseValue = true;
    EXPECT_EQ(run.PrepareLabel(0), TProduction::ErrorValueRefused);
    // The print-out shows it, which empties the error stack.
    ErrorStack().Clear();
    object->RefuseValue = false;
    EXPECT_EQ(run.PrepareLabel(0), 0);
    EXPECT_EQ(object->Shown, "1");
}

// With values typed on the label, the used functions are evaluated once each, level by
// level whatever their order in the list, anew for every confirmation; the first
// failure is the result.
TEST_F(PrintRun, TypedValuesEvaluateTheFunctionsOnceLevelByLevel) {
    auto label = MakeLabel(1, 1);
    TPromptVar* part = AddFixed(*label, 1, "PART", "A");
    const auto chain = [&](TVar* input, int id) {
        auto* join = new TConcOperator(label.get(), id, label->GetVariables(), true);
        join->Inputs = {input};
        input->GetFunctions().Add(join);
        join->Parts = {input->ID};
        join->UpdateOutputs();
        return join;
    };
    TConcOperator* firstJoin = chain(part, 1);
    TConcOperator* secondJoin = chain(firstJoin->Outputs.front(), 2);
    // The later level stands first in the list.
    label->GetFunctions().Add(secondJoin);
    label->GetFunctions().Add(firstJoin);
    TVar* second = secondJoin->Outputs.front();
    AddObject(*label, second);
    TProduction run(nullptr, label->Printer, *label, TProduction::ModePrintDialog, Request, Record);
    run.BeginRun();

    for (const char* typed : {"B1", "C2"}) {
        ASSERT_EQ(part->SetText(typed), 0);
        EXPECT_EQ(run.EvaluateTypedValues(), 0);
        EXPECT_EQ(second->Value, typed);
    }
    second->SetFormat(label->FindFormat(1));
    EXPECT_EQ(run.EvaluateTypedValues(), TVar::ErrorFormat) << "C2 is no number";
    ASSERT_EQ(part->SetText("42"), 0);
    EXPECT_EQ(run.EvaluateTypedValues(), 0);
    EXPECT_EQ(second->Value, "42");
    ErrorStack().Clear();
    run.EndRun();
}

struct PromptCase {
    int across;
    int answersBeforeEnd;
    std::vector<int> results;
    std::vector<int> sheets;
};

class OnLabelPrompting : public PrintRun, public ::testing::WithParamInterface<PromptCase> {
protected:
    void TearDown() override {
        DeskTop().EasyProduction = false;
        PrintRun::TearDown();
    }
};

// A value asked every three labels and typed on the label: ending the prompting
// (Ctrl+End) before any label of a sheet gives -10, after some the number placed.
TEST_P(OnLabelPrompting, EndingThePromptsEndsTheRun) {
    const PromptCase& c = GetParam();
    DeskTop().EasyProduction = true;
    auto label = MakeLabel(c.across, 1);
    PromptingView view;
    view.AnswersBeforeEnd = c.answersBeforeEnd;
    label->SetWindow(&view);
    TPromptVar* asked = AddFixed(*label, 1, "ASKED", "A");
    asked->DefaultType = TPromptVar::OfferedDefault;
    asked->PromptType = 1;
    asked->Lifetime = 3;
    ValueObject* object = AddObject(*label, asked, TObject::KindText);
    Request.Quantity = 20;
    TProduction run(nullptr, label->Printer, *label, TProduction::ModePrintDialog, Request, Record);

    const auto sheets = RunSheets(run, Request, Record, *object);
    std::vector<int> results;
    for (const PreparedSheet& sheet : sheets) results.push_back(sheet.Result);
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(LabelsPerSheet(sheets), c.sheets);
    EXPECT_EQ(view.Prompts, c.answersBeforeEnd + 1);
    label->SetWindow(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sheets, OnLabelPrompting,
                         ::testing::Values(PromptCase{8, 0, {3}, {3}}, PromptCase{3, 0, {0, -10}, {3, 0}},
                                           PromptCase{8, 1, {6}, {6}}));

struct FirstEntryCase {
    const char* name;
    bool valuesOnLabel;
    bool printAfterTestRun;
    int endingResult;  // the prompting's end, AllConfirmed for typed values
    int prompts;
    int firstResult;
};

class FirstEntry : public PrintRun {
protected:
    void TearDown() override {
        DeskTop().EasyProduction = false;
        PrintRun::TearDown();
    }
};

// A value asked once a run: left to the label by the print dialog, it is typed when the
// run starts and kept for a print after a test run; given by the dialog, or kept from
// the test run, it is not asked again.
TEST_F(FirstEntry, AValueAskedOnceARunIsTypedWhenTheRunStarts) {
    for (const FirstEntryCase& c : {
             FirstEntryCase{"given by the dialog", false, false, TLabelPrompting::AllConfirmed, 0, 0},
             FirstEntryCase{"typed", true, false, TLabelPrompting::AllConfirmed, 1, 0},
             FirstEntryCase{"ended with Ctrl+End", true, false, TLabelPrompting::EndedByCtrlEnd, 1,
                            TProduction::PageCancelled},
             FirstEntryCase{"ended with Esc", true, false, TLabelPrompting::EndedByEscape, 1, TProduction::PageStop},
             FirstEntryCase{"print after a test run", true, true, TLabelPrompting::AllConfirmed, 0, 0},
         }) {
        SCOPED_TRACE(c.name);
        DeskTop().EasyProduction = true;
        auto label = MakeLabel(2, 1);
        PromptingView view;
        view.EndingResult = c.endingResult;
        label->SetWindow(&view);
        TPromptVar* asked = AddFixed(*label, 1, "ASKED", "A");
        asked->DefaultType = TPromptVar::OfferedDefault;
        asked->SavedValue = "KEPT";
        ValueObject* object = AddObject(*label, asked, TObject::KindText);
        TPrintRequest::Init(Request);
        Request.Quantity = 2;
        Request.ValuesOnLabel = c.valuesOnLabel;
        if (c.printAfterTestRun) Request.SimulationState = TPrintRequest::SimulationPrint;
        TProduction run(nullptr, label->Printer, *label, TProduction::ModePrintDialog, Request, Record);

        const auto sheets = RunSheets(run, Request, Record, *object);
        EXPECT_EQ(view.Prompts, c.prompts);
        ASSERT_FALSE(sheets.empty());
        EXPECT_EQ(sheets.front().Result, c.firstResult);
        if (c.firstResult == 0) {
            const std::string printed = c.printAfterTestRun ? "KEPT" : "A";
            EXPECT_EQ(sheets.front().Values, std::vector<std::string>(2, printed));
            EXPECT_EQ(asked->SavedValue, c.valuesOnLabel ? printed : "KEPT") << "kept for a print after a test run";
        }
        label->SetWindow(nullptr);
    }
}

// An own driver that steps the counter itself gets all labels as one sheet made
// many times, with the counter's step and repeat count on the object.
TEST_F(PrintRun, PrinterSteppedCounterMakesOneSheetForAll) {
    auto driver = std::make_shared<RecordingDriver>(3);
    TCounterCaps caps;
    caps.CounterMode = 2;
    caps.MaxStep = 10;
    caps.MaxRepeat = 100;
    caps.Capacity = 4;
    caps.MaxDigits = 10;
    driver->Answer(sdCounterCaps, ReplyWith(caps));
    TCopiesInfo copies;
    copies.MaxCopies = 9999;
    driver->Answer(sdCopiesInfo, ReplyWith(copies));
    platform::RegisterOwnDriver("Label printer", driver);
    auto label = MakeLabel(1, 1);
    UsePrinter(*label, "Label printer");
    ASSERT_TRUE(label->Printer.IsOwnDriver());
    TPromptVar* counter = AddCounter(*label, 1, "SERIAL", "5", 2);
    counter->Step.StepInt = 3;
    ValueObject* object = AddObject(*label, counter);
    object->PrinterElement = true;
    Request.Quantity = 10;
    TProduction run(nullptr, label->Printer, *label, TProduction::ModeCommand, Request, Record);

    const auto sheets = RunSheets(run, Request, Record, *object);
    ASSERT_EQ(LabelsPerSheet(sheets), std::vector<int>{10});
    EXPECT_EQ(int32_t(sheets[0].Record.Labels), 10);
    EXPECT_EQ(sheets[0].Values, std::vector<std::string>{"5"});
    EXPECT_TRUE(object->PrintFlag);
    EXPECT_EQ(object->PrintWords[TObject::PrintWordRepeat], 2);
    EXPECT_EQ(object->PrintWords[TObject::PrintWordStep], 3);
    // Five steps of three: the run's own counter ends where the printer's does.
    EXPECT_EQ(counter->Value, "20");
}

// The printer steps a counter only when it can write every value the counter prints: one
// whose picture takes it past its four places (9999, then 10000) is stepped by the run,
// label by label, where a printer counting four digits would print 0000.
TEST_F(PrintRun, PrinterStepsOnlyCountersItsDigitsHold) {
    struct Case {
        const char* picture;  // none: a plain counter of four places
        std::vector<int> labelsPerSheet;
        std::vector<std::string> values;
    };
    const Case cases[] = {
        {nullptr, {2}, {"9998"}},
        {"9999", {1, 1}, {"9999", "10000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture ? c.picture : "plain");
        auto driver = std::make_shared<RecordingDriver>(3);
        TCounterCaps caps;
        caps.CounterMode = 2;
        caps.MaxStep = 10;
        caps.MaxRepeat = 100;
        caps.Capacity = 4;
        caps.MaxDigits = 4;
        driver->Answer(sdCounterCaps, ReplyWith(caps));
        TCopiesInfo copies;
        copies.MaxCopies = 9999;
        driver->Answer(sdCopiesInfo, ReplyWith(copies));
        platform::RegisterOwnDriver("Label printer", driver);
        auto label = MakeLabel(1, 1);
        UsePrinter(*label, "Label printer");
        TPromptVar* counter = AddCounter(*label, 1, "SERIAL", c.picture ? "9999" : "9998");
        counter->Length = 4;
        counter->FixedLength = true;
        if (c.picture) {
            auto picture = TPicture::Create(TPicture::Number);
            picture->SetText(c.picture);
            counter->SetInputPicture(std::move(picture));
        }
        ValueObject* object = AddObject(*label, counter);
        object->PrinterElement = true;
        Request.Quantity = 2;
        TProduction run(nullptr, label->Printer, *label, TProduction::ModeCommand, Request, Record);

        const auto sheets = RunSheets(run, Request, Record, *object);
        EXPECT_EQ(LabelsPerSheet(sheets), c.labelsPerSheet);
        std::vector<std::string> values;
        for (const PreparedSheet& sheet : sheets) values.insert(values.end(), sheet.Values.begin(), sheet.Values.end());
        EXPECT_EQ(values, c.values);
    }
}

struct SheetCountCase {
    int16_t options;
    std::vector<int> sheets;
    std::vector<int> identical;
    std::vector<int> copies;
};

class DriverCountedSheets : public PrintRun, public ::testing::WithParamInterface<SheetCountCase> {};

// A driver that counts sheets itself (record 3: five sheets per count) takes whole
// counts of identical sheets; with its option word, steps end at its counts.
TEST_P(DriverCountedSheets, StepsFollowTheDriversSheetCount) {
    const SheetCountCase& c = GetParam();
    auto driver = std::make_shared<RecordingDriver>(3);
    TDriverLimits limits;
    limits.CounterFlag = 1;
    limits.SheetCount = 5;
    limits.Options = c.options;
    driver->Answer(sdDriverLimits, ReplyWith(limits));
    TCopiesInfo copies;
    copies.MaxCopies = 9999;
    driver->Answer(sdCopiesInfo, ReplyWith(copies));
    platform::RegisterOwnDriver("Label printer", driver);
    auto label = MakeLabel(1, 1);
    UsePrinter(*label, "Label printer");
    ValueObject* object = AddObject(*label, AddFixed(*label, 1, "TEXT", "SAME"));
    Request.Quantity = 12;
    TProduction run(nullptr, label->Printer, *label, TProduction::ModeCommand, Request, Record);

    const auto sheets = RunSheets(run, Request, Record, *object);
    std::vector<int> identical, sheetCopies;
    for (const PreparedSheet& sheet : sheets) {
        identical.push_back(sheet.Record.IdenticalSheets);
        sheetCopies.push_back(sheet.Record.SheetCopies);
    }
    EXPECT_EQ(LabelsPerSheet(sheets), c.sheets);
    EXPECT_EQ(identical, c.identical);
    EXPECT_EQ(sheetCopies, c.copies);
}

INSTANTIATE_TEST_SUITE_P(Options, DriverCountedSheets,
                         ::testing::Values(SheetCountCase{0, {12}, {1}, {5}},
                                           SheetCountCase{1, {10, 2}, {1, 0}, {5, 0}}));

// A function of a counter is evaluated again whenever the counter steps, and a
// function of that function after it.
TEST_F(PrintRun, FunctionsFollowTheirInputsLevelByLevel) {
    auto label = MakeLabel(2, 2);
    TPromptVar* prefix = AddFixed(*label, 1, "PREFIX", "A");
    TPromptVar* counter = AddCounter(*label, 2, "SERIAL");
    auto* inner = new TConcOperator(label.get(), 1, label->GetVariables(), true);
    inner->Inputs = {prefix, counter};
    inner->Parts = {prefix->ID, counter->ID};
    inner->SetSeparator("-");
    auto* outer = new TConcOperator(label.get(), 2, label->GetVariables(), true);
    outer->Inputs = {inner->Outputs.front(), prefix};
    outer->Parts = {inner->Outputs.front()->ID, prefix->ID};
    // Listed before the function it reads: the levels, not the list, give the order.
    label->GetFunctions().Add(outer);
    label->GetFunctions().Add(inner);
    for (TOperator* function : {outer, inner})
        for (TVar* input : function->Inputs) input->GetFunctions().Add(function);
    ValueObject* object = AddObject(*label, outer->Outputs.front());
    Request.Quantity = 5;
    TProduction run(nullptr, label->Printer, *label, TProduction::ModeCommand, Request, Record);

    const auto sheets = RunSheets(run, Request, Record, *object);
    EXPECT_EQ(run.GetFunctionLevels(), 2);
    EXPECT_EQ(AllValues(sheets), (std::vector<std::string>{"A-1A", "A-2A", "A-3A", "A-4A", "A-5A"}));
}

}  // namespace
