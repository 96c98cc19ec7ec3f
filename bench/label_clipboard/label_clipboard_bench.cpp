// Copying 1,000 objects that show 300 variables made by 100 functions, and pasting
// them into a label that already holds 1,000 objects: the renaming and merging of the
// paste is the work measured (through the internal buffer, without pictures).
#include <QImage>
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/bench_support.h"

#include "label/TLabel.h"
#include "label/TRectangle.h"
#include "label/TText.h"
#include "platform/TDC.h"
#include "variables/TConcOperator.h"
#include "variables/TPromptVar.h"
#include "variables/TVar.h"

namespace {

// SourceLabel builds one label with linked functions, variables and objects and selects all its
// objects. Each round copies that selection to the internal buffer and pastes it into a newly
// filled target label. Making and destroying the target happen with the clock stopped, so the copy
// and the paste are what is timed.
constexpr int Objects = 1000, Functions = 100, InputsPerFunction = 2;

std::unique_ptr<TLabel> NewLabel() {
    auto label = std::make_unique<TLabel>(false);
    QImage image(1, 1, QImage::Format_RGB32);
    // 11811 dots per metre is 300 dpi, since 11811 * 0.0254 is about 300. The label takes its
    // printer scale from this one-pixel image, so no printer is needed.
    image.setDotsPerMeterX(11811);
    image.setDotsPerMeterY(11811);
    TDC dc(image);
    label->GetPrinterScale().SetFromDC(dc);
    label->Settings.LabelSizeX = 20000;
    label->Settings.LabelSizeY = 20000;
    return label;
}

void AddBoxes(TLabel& label, int count) {
    // Forty boxes to a row, 400 units apart: box 41 lies at (400, 400) and box 999 at (15600,
    // 9600), inside the label's 20000 units.
    for (int i = 0; i < count; ++i)
        label.AddObject(new TRectangle(&label, label.IncLastObjectId(), (i % 40) * 400, (i / 40) * 400, 300, 300,
                                       false, false),
                        false);
}

// 100 concatenations of two prompts each (300 variables), a text for each of the 300
// variables and boxes for the rest, all selected.
std::unique_ptr<TLabel> SourceLabel() {
    auto label = NewLabel();
    TLabel& l = *label;
    int varId = 0;
    for (int f = 1; f <= Functions; ++f) {
        auto* join = new TConcOperator(&l, f, l.GetVariables(), true);
        for (int k = 0; k < InputsPerFunction; ++k) {
            // The functions use the numbers 1 to 100, so the prompts start behind them: the first
            // is 101 and the last 300.
            auto* input = new TPromptVar(&l, ++varId + Functions);
            input->Name = "In" + std::to_string(varId);
            input->InputType = TVar::Prompted;
            l.GetVariables().Add(input);
            // The link is kept in three places: the function lists the input by pointer and by ID,
            // and the input lists the function. They have to agree.
            join->Inputs.push_back(input);
            join->Parts.push_back(input->ID);
            input->GetFunctions().Add(join);
        }
        l.GetFunctions().Add(join);
    }
    int i = 0;
    for (TVar* var : l.GetVariables()) {
        auto* text = new TText(&l, l.IncLastObjectId(), (i % 40) * 400, (i / 40) * 400);
        text->Var = var;
        // The variable is assigned directly, so its count of users has to be raised by hand.
        ++var->UseCount;
        l.AddObject(text, false);
        ++i;
    }
    // The 300 texts leave 700 boxes to reach 1,000 objects.
    AddBoxes(l, Objects - i);
    for (TObject* object : l.GetObjects()) l.SelectObject(object, true);
    return label;
}

void CopyIntoFullLabel(benchmark::State& state) {
    auto source = SourceLabel();
    for (auto _ : state) {
        state.PauseTiming();
        // A new target is needed each round, because the paste leaves its objects in the label and
        // would make the next round larger.
        auto target = NewLabel();
        AddBoxes(*target, Objects);
        state.ResumeTiming();
        source->CopyToBuffer();
        target->Duplicate({0, 0});
        benchmark::DoNotOptimize(target->GetObjects().size());
        // Must be 2,000: the 1,000 boxes already there and the 1,000 pasted objects. A partial
        // paste would otherwise look like a fast one.
        if (target->GetObjects().size() != size_t(2 * Objects)) state.SkipWithError("the paste did not add every object");
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = Objects;
}
BENCHMARK(CopyIntoFullLabel)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_support::Program(argc, argv).Run(); }
