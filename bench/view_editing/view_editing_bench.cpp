// Moving 500 selected objects in a label view: 100 mouse steps of one drag. A step
// draws the objects' frames on the view's buffer, never the label.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "bench/support/bench_support.h"
#include "label/TRectangle.h"

namespace {

constexpr int Objects = 500, Steps = 100;

void MoveManyObjects(benchmark::State& state) {
    vordDocManager manager;
    vordView* view = &bench_support::NewLabelView(manager);
    TLabel& label = *view->GetLabel();
    label.Settings.LabelSizeX = 20000;
    label.Settings.LabelSizeY = 20000;
    for (int i = 0; i < Objects; ++i) {
        // The grid has 25 columns and 20 rows at a pitch of 800: box 499 starts at (19200, 15200)
        // and, being 600 wide and high, still ends inside the 20000 by 20000 label.
        auto* box = new TRectangle(&label, label.IncLastObjectId(), (i % 25) * 800, (i / 25) * 800, 600, 600, false,
                                   false);
        box->SelectState = 1;
        label.AddObject(box, false);
        box->SetupUnits();
    }
    label.SetupScroller(1);
    view->grab();
    const TRect first = label.GetObjects()[0]->GetRect();
    const TPoint origin = view->GetScrollOrigin();
    // A point 100 units inside the first box, turned into device pixels; taking off the scroll
    // origin gives the view coordinates that the mouse handlers get, so the press lands on that
    // box.
    const TPoint p = label.GetScreenScale().LabelToDevicePoint(first.left + 100, first.top + 100);
    const TPoint start(p.x - origin.x, p.y - origin.y);
    for (auto _ : state) {
        view->EvLButtonDown(0, start);
        for (int i = 1; i <= Steps; ++i) view->EvMouseMove(0, TPoint(start.x + i % 40, start.y + i % 30));
        state.PauseTiming();
        // The button is released where it was pressed, so the drag has no net offset and the next
        // iteration's press finds the first box there again.
        view->EvLButtonUp(0, start);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["steps"] = Steps;
    manager.CloseDoc(*manager.GetCurrentDoc());
}
BENCHMARK(MoveManyObjects)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_support::Program(argc, argv).Run(); }
