// Typing into a text of 2,000 bytes on the label view: each keystroke lays the text
// out again on the label's printer (through the font cache) and repaints the text's
// area. One iteration types a character and takes it back.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "bench/support/bench_support.h"
#include "label/TText.h"
#include "workspace/TOnScreenEdit.h"

#include <cstring>
#include <string>

namespace {

constexpr size_t Length = 2000;

// Lines of 40 characters, as a long address or an ingredients list would have.
std::string LongText() {
    std::string text;
    while (text.size() < Length) {
        if (!text.empty()) text += "\r\n";
        text += "Sugar, wheat flour, palm oil, cocoa 4%";
    }
    text.resize(Length);
    return text;
}

void TypeIntoALongText(benchmark::State& state) {
    vordDocManager manager;
    vordView* view = &bench_support::NewLabelView(manager);
    TLabel& label = *view->GetLabel();
    auto* text = new TText(&label, label.IncLastObjectId(), 200, 200);
    std::memcpy(text->LogFont.lfFaceName, "Arial", 6);
    text->PtSizeY = 80;
    text->Contents = LongText();
    text->UpdateContents();
    text->UpdateForPrinter();
    label.AddObject(text, false);
    view->grab();
    TOnScreenEdit editor(&label, text, 0);
    editor.SetCaret(20, 10);
    for (auto _ : state) {
        editor.HandleKey('x', 0, true);
        editor.HandleKey(Qt::Key_Backspace, 0, false);
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["keystrokes"] = benchmark::Counter(2, benchmark::Counter::kIsIterationInvariantRate);
    editor.SetState(TOnScreenEdit::Finished);
}
BENCHMARK(TypeIntoALongText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_support::Program(argc, argv).Run(); }
