// Checking the objects of a label against the label area and the printer.
#include <gtest/gtest.h>

#include "LabelTestSupport.h"
#include "services/messages.h"
#include "label/TBarcode.h"
#include "label/TRectangle.h"
#include "label/TText.h"
#include "services/TDeskTop.h"
#include "variables/TConcOperator.h"
#include "variables/TPromptVar.h"
#include "variables/TVar.h"
#include "variables/modes.h"

namespace {

TRectangle* AddArea(TLabel& label, TRect r, bool inverse = false) {
    auto* object =
        new TRectangle(&label, label.IncLastObjectId(), r.left, r.top, r.Width(), r.Height(), !inverse, inverse);
    label.AddObject(object, false);
    return object;
}

// A join that counts its runs, as a lookup would read its table at each.
class CountingJoin : public TConcOperator {
public:
    using TConcOperator::TConcOperator;
    int BeginRun(int factor) override {
        ++runs;
        return TConcOperator::BeginRun(factor);
    }
    int EndRun() override {
        ++ends;
        return TConcOperator::EndRun();
    }
    int runs = 0;
    int ends = 0;
};

class CheckObjectsTest : public LabelTest {
protected:
    void SetUp() override {
        LabelTest::SetUp();
        label = MakeLabel();
        label->Settings.LabelSizeX = 5000;
        label->Settings.LabelSizeY = 3000;
        label->SetWindow(&view);
    }
    void TearDown() override {
        label.reset();
        LabelTest::TearDown();
    }

    RecordingView view;
    std::unique_ptr<TLabel> label;
};

TEST_F(CheckObjectsTest, ObjectsOutsideTheLabelAreMarkedAndRepaintedUntilTheyComeBack) {
    struct Case {
        TRect rect;
        int status;
        const char* what;
    };
    const Case cases[] = {
        {{100, 100, 1000, 200}, 0, "inside"},
        {{0, 0, 5000, 3000}, 0, "the whole label"},
        {{4500, 100, 5100, 200}, 1, "over the right edge"},
        {{-10, 100, 400, 200}, 1, "over the left edge"},
        {{100, 2900, 400, 3001}, 1, "over the bottom edge"},
        {{6000, 4000, 6100, 4100}, 1, "beyond the label"},
    };
    const std::string reason = LoadResString(7575);
    for (const Case& c : cases) {
        TRectangle* object = AddArea(*label, c.rect);
        view.invalidated.clear();
        label->CheckObjects();
        EXPECT_EQ(object->Status, c.status) << c.what;
        EXPECT_EQ(object->StatusText, c.status ? reason : "") << c.what;
        EXPECT_EQ(view.invalidated.size(), c.status ? 1u : 0u) << c.what << ": only a change repaints";
        if (c.status) {
            EXPECT_EQ(view.invalidated[0], object->GetWindowRect().InflatedBy(6, 6)) << c.what;
            view.invalidated.clear();
            label->CheckObjects();
            EXPECT_TRUE(view.invalidated.empty()) << c.what << ": a second check changes nothing";
            object->Rect = TRect(10, 10, 110, 110);
            label->CheckObjects();
            EXPECT_EQ(object->Status, 0) << c.what << ": moved back";
            EXPECT_EQ(object->StatusText, "") << c.what;
            EXPECT_EQ(view.invalidated.size(), 1u) << c.what;
        }
        label->RemoveObject(object, true);
    }
}

TEST_F(CheckObjectsTest, ObjectsLeftOutOfPrintingKeepTheirStatus) {
    TRectangle* object = AddArea(*label, {6000, 4000, 6100, 4100});
    object->Status = 2;
    object->StatusText = "kept";
    label->CheckObjects();
    EXPECT_EQ(object->Status, 2);
    EXPECT_EQ(object->StatusText, "kept");
}

TEST_F(CheckObjectsTest, WhatThePrinterCannotPrintKeepsItsOwnReason) {
    InstallOwnDriver(*label);
    TRectangle* inverse = AddArea(*label, {100, 100, 1000, 1000}, true);
    ASSERT_TRUE(inverse->IsUnsupportedByPrinter()) << "the own driver reports no inverse areas";
    inverse->NeedsLayout = false;
    inverse->Status = 0;
    inverse->StatusText = "the printer's reason";
    label->CheckObjects();
    EXPECT_EQ(inverse->Status, 1);
    EXPECT_EQ(inverse->StatusText, "the printer's reason");
    EXPECT_EQ(view.invalidated.size(), 1u);
}

TEST_F(CheckObjectsTest, UnitValuesThatDriftedAreMadeAgainAndStaleLayoutsRedone) {
    TRectangle* object = AddArea(*label, {1000, 1000, 2000, 1200});
    object->SetupUnits();
    object->UX.SetIntValue(1049);
    object->NeedsLayout = false;
    label->CheckObjects();
    EXPECT_EQ(object->UX.GetIntValue(), 1049) << "within five per cent the user's value stays";
    object->UX.SetIntValue(1100);
    label->CheckObjects();
    EXPECT_EQ(object->UX.GetIntValue(), 1000);
    object->UY.SetIntValue(900);
    label->CheckObjects();
    EXPECT_EQ(object->UY.GetIntValue(), 1000);
}

// A template that leaves the units out reads them as 0: made for no position, they stay as
// stored, and so does a box's thickness in units.
TEST_F(CheckObjectsTest, UnitValuesNeverMadeStayAsStored) {
    TRectangle* object = AddArea(*label, {1000, 1000, 2000, 1200});
    object->Thickness_X = 30;
    object->NeedsLayout = false;
    label->CheckObjects();
    for (const TUnit* unit : {&object->UX, &object->UY, &object->UW, &object->UH, &object->UThickness_X})
        EXPECT_EQ(unit->GetIntValue(), 0);
    object->UW.SetIntValue(1000);
    label->CheckObjects();
    EXPECT_EQ(object->UX.GetIntValue(), 1000) << "one value made: the others are out of step";
    EXPECT_EQ(object->UThickness_X.GetIntValue(), object->Thickness_X);
}

TEST_F(CheckObjectsTest, PlansThePrinterCountersAgain) {
    auto* shown = new TVar(label.get(), 7);
    shown->IncrementType = 1;
    shown->FormatID = 1;
    label->GetVariables().Add(shown);
    auto* hidden = new TVar(label.get(), 8);
    hidden->IncrementType = 1;
    hidden->FormatID = 1;
    label->GetVariables().Add(hidden);
    auto* plain = new TVar(label.get(), 9);
    label->GetVariables().Add(plain);
    TRectangle* object = AddArea(*label, {100, 100, 1000, 1000});
    object->Var = shown;
    shown->SetPrinterStepping(true);
    plain->SetPrinterStepping(true);
    label->MissingVariableValues = true;

    label->CheckObjects();
    EXPECT_FALSE(shown->IsPrinterStepping()) << "an ordinary printer steps no counter shown on the label";
    EXPECT_TRUE(hidden->IsPrinterStepping()) << "a numeric counter no object shows stays a candidate";
    EXPECT_FALSE(plain->IsPrinterStepping()) << "a variable that does not count";
    EXPECT_FALSE(label->MissingVariableValues);
    object->Var = nullptr;
}

// A symbol that shows a variable may cover of each object what it covered when the label's
// overlaps were kept, the area the two share by design: within a frame around it, it may
// lie anywhere; reaching further into a neighbour it touched, over one it did not meet, or
// out of its frame is found. Objects not printed or on another page never are.
TEST_F(CheckObjectsTest, ASymbolMayCoverWhatItSharedWithAnObjectAsKept) {
    TVar value(label.get(), 1);
    auto* symbol = new TBarcode(label.get(), label->IncLastObjectId(), 200, 200);
    const TRect kept(200, 200, 1200, 800);
    symbol->Rect = kept;
    symbol->Var = &value;
    label->AddObject(symbol, false);
    TRectangle* frame = AddArea(*label, {100, 100, 4900, 900});
    TRectangle* touching = AddArea(*label, {1100, 700, 1500, 1000});
    TRectangle* beside = AddArea(*label, {2500, 300, 3000, 500});
    TRectangle* hidden = AddArea(*label, {1800, 300, 2000, 500});
    hidden->Status = 2;
    TRectangle* otherPage = AddArea(*label, {1300, 300, 1600, 500});
    otherPage->nPage = 2;
    EXPECT_FALSE(label->AreDesignedOverlapsKept());
    label->KeepDesignedOverlaps();
    EXPECT_TRUE(label->AreDesignedOverlapsKept());

    struct Case {
        TRect rect;
        const TObject* found;
        const char* what;
    };
    const Case cases[] = {
        {kept, nullptr, "as kept"},
        {{250, 250, 1150, 750}, nullptr, "within what it covered"},
        {{150, 200, 1200, 800}, nullptr, "grown within its frame, no further into its neighbour"},
        {{200, 200, 1300, 800}, touching, "further into the neighbour it touched, along"},
        {{200, 200, 1200, 850}, touching, "further into the neighbour it touched, across"},
        {{150, 150, 1100, 700}, nullptr, "moved off the neighbour it touched"},
        {{1150, 200, 2400, 699}, nullptr, "over objects not printed or on another page"},
        {{1150, 200, 2600, 699}, beside, "over a neighbour it did not meet"},
        {{50, 200, 1000, 800}, frame, "out of its frame"},
    };
    for (const Case& c : cases) {
        symbol->Rect = c.rect;
        EXPECT_EQ(label->FindOverlapped(*symbol), c.found) << c.what;
    }
    label->KeepDesignedOverlaps();
    EXPECT_EQ(label->FindOverlapped(*symbol), nullptr) << "kept again where it is";
}

// Where a symbol and another object both lie now, the one that reached beyond its design as
// kept may cover of the other only what the two shared there, whichever grew: a line that
// grows into a symbol is found as well as a symbol that grows into a line. A box whose inside
// holds the symbol is its frame, also for a symbol kept with no contents (its design only the
// edge its place fixes); the symbol crossing its lines is found. Two objects neither of which
// is a symbol are left to each other. (Lines: where they print is their rectangle, where a
// text prints is its ink.)
TEST_F(CheckObjectsTest, WhicheverGrewCoversOnlyWhatTheDesignShares) {
    TVar value(label.get(), 1);
    const auto add = [&](TObject* object, TRect rect, bool withValue) {
        object->Rect = rect;
        object->NeedsLayout = false;
        if (withValue) object->Var = &value;
        label->AddObject(object, false);
        return object;
    };
    TObject* symbol = add(new TBarcode(label.get(), label->IncLastObjectId(), 0, 0), {1000, 1000, 2000, 1500}, true);
    const auto line = [&] { return new TRectangle(label.get(), label->IncLastObjectId(), 0, 0, 0, 0, true, false); };
    TObject* text = add(line(), {200, 1000, 900, 1300}, true);
    add(line(), {200, 1550, 900, 1700}, false);
    auto* frame =
        static_cast<TRectangle*>(add(new TRectangle(label.get(), label->IncLastObjectId(), 0, 0, 0, 0, false, false),
                                     {800, 800, 2200, 1700}, false));
    frame->Thickness_X = frame->Thickness_Y = 30;
    TObject* designed = add(line(), {1900, 1000, 2150, 1300}, false);
    label->KeepDesignedOverlaps();
    const TRect symbolKept = symbol->Rect, textKept = text->Rect;

    struct Case {
        TRect symbol, text;
        const TObject* symbolFinds;
        const TObject* textFinds;
        const char* what;
    };
    const Case cases[] = {
        {symbolKept, textKept, nullptr, nullptr, "as kept: a line designed over the symbol's end"},
        {symbolKept, {200, 1000, 1100, 1300}, nullptr, symbol, "the line grown into the symbol"},
        // The line where it was designed: the symbol that grew answers for it.
        {{850, 1000, 2000, 1500}, textKept, text, nullptr, "the symbol grown into the line"},
        {{850, 1000, 2000, 1500}, {200, 1000, 1100, 1300}, text, symbol, "both grown into each other"},
        {{1000, 1000, 2000, 1650}, textKept, nullptr, nullptr, "grown within its frame"},
        {{1000, 1000, 2000, 1690}, textKept, frame, nullptr, "grown across its frame's line"},
        {{1000, 1000, 2100, 1500}, textKept, designed, nullptr, "grown further into what it shared"},
        {symbolKept, {200, 1000, 900, 1600}, nullptr, nullptr, "a line grown over a line and a box"},
    };
    for (const Case& c : cases) {
        symbol->Rect = c.symbol;
        text->Rect = c.text;
        EXPECT_EQ(label->FindOverlapped(*symbol), c.symbolFinds) << c.what;
        EXPECT_EQ(label->FindOverlapped(*text), c.textFinds) << c.what;
    }

    // Kept with no contents, a symbol's design is the edge its place fixes: its frame holds
    // it all the same, and anything else it covers is found.
    symbol->Rect = TRect(1000, 1000, 0, 0);
    label->KeepDesignedOverlaps();
    symbol->Rect = TRect(1000, 1000, 2100, 1500);
    EXPECT_EQ(label->FindOverlapped(*symbol), designed);
    designed->Rect = TRect(2300, 1000, 2500, 1300);
    EXPECT_EQ(label->FindOverlapped(*symbol), nullptr) << "only its frame around it";
    symbol->Var = nullptr;
    text->Var = nullptr;
}

// A move in Variable Values takes the design's places again as a save writes them: the
// preview's functions keep their run (a lookup would read its table again at every move),
// and the objects show the preview's values afterwards.
TEST_F(CheckObjectsTest, RetakingTheDesignInThePreviewRunsNoFunctionAgain) {
    auto* part = new TPromptVar(label.get(), 1);
    part->Name = "Part";
    part->InputType = TVar::Prompted;
    part->DefaultType = TPromptVar::OfferedDefault;
    part->DefaultValue = "Sample";
    part->Length = 10;
    label->GetVariables().Add(part);
    auto* join = new CountingJoin(label.get(), 1, label->GetVariables(), true);
    join->Parts = {part->ID};
    join->Inputs = {part};
    part->GetFunctions().Add(join);
    label->GetFunctions().Add(join);
    TVar* output = join->Outputs.front();
    auto* text = new TText(label.get(), label->IncLastObjectId(), 100, 100);
    text->Var = output;
    ++output->UseCount;
    label->AddObject(text, false);

    const int mode = DeskTop().VariableViewMode;
    label->UpdateVariableValues(nullptr, false, false);
    const std::string designed = text->Contents;
    DeskTop().VariableViewMode = DataPreviewViewMode;
    label->UpdateVariableValues(nullptr, true, true);
    const std::string previewed = text->Contents;
    ASSERT_EQ(join->runs, 1);
    ASSERT_NE(previewed, designed);

    label->KeepDesignedOverlaps();
    label->CheckObjects();
    EXPECT_EQ(join->runs, 1);
    EXPECT_EQ(join->ends, 0);
    EXPECT_EQ(text->Contents, previewed);
    EXPECT_TRUE(label->IsInDataPreview());

    // Leaving the preview still ends the function's run.
    DeskTop().VariableViewMode = mode;
    label->UpdateVariableValues(nullptr, false, false);
    EXPECT_EQ(join->ends, 1);
    EXPECT_EQ(text->Contents, designed);
}

}  // namespace
