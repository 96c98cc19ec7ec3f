// One editing step on a label of a box and a text, with a 4000 x 3000 picture beside
// them (from a file, or pasted and kept inside the label) and without it: a click on the
// box that moves nothing, and the box dialog's OK with a new frame thickness. A step
// should cost what its own objects cost, whatever else the label holds.
#include <QApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench/support/bench_support.h"
#include "label/TGraphics.h"
#include "label/TLabelDialogs.h"
#include "label/TRectangle.h"
#include "label/TText.h"

namespace {

enum Picture { NoPicture = 0, PictureFile = 1, PictureInside = 2 };

// The box dialog answers OK at once, the thickness changed so that the step records.
class TOkDialogs : public TLabelDialogs {
public:
    int EditBox(TLabel&, TRectangle& box, const TDialogPages&) override {
        box.Thickness_X = box.Thickness_X == 100 ? 200 : 100;
        return IdOk;
    }
};

QImage BigImage() {
    QImage image(4000, 3000, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int x = 0; x < image.width(); x += 40) painter.drawLine(x, 0, image.width() - x, image.height());
    return image;
}

// False when the picture could not be made.
bool AddPicture(TLabel& label, Picture kind) {
    if (kind == NoPicture) return true;
    const QImage image = BigImage();
    TGraphics* picture = nullptr;
    if (kind == PictureFile) {
        static const QTemporaryDir folder;
        const std::string path = folder.filePath("big.jpg").toStdString();
        image.save(QString::fromStdString(path));
        picture = new TGraphics(&label, label.IncLastObjectId(), 3000, 3000, path);
    } else {
        QMimeData data;
        data.setImageData(image);
        picture = new TGraphics(&label, label.IncLastObjectId(), 3000, 3000, data, TGraphics::BitmapFormat);
    }
    if (!picture->Dib) {
        delete picture;
        return false;
    }
    picture->UpdateContents();
    picture->UpdateForPrinter();
    picture->SetupUnits();
    label.AddObject(picture, false);
    return true;
}

// The label of the benchmarks, its box selected; false when its picture could not be made.
bool PrepareLabel(TLabel& label, Picture kind) {
    label.Settings.LabelSizeX = 10000;
    label.Settings.LabelSizeY = 10000;
    auto* box = new TRectangle(&label, label.IncLastObjectId(), 500, 500, 2000, 1000, false, false);
    box->SetupUnits();
    label.AddObject(box, false);
    auto* text = new TText(&label, label.IncLastObjectId(), 500, 2000);
    text->Contents = "Text";
    text->UpdateContents();
    text->UpdateForPrinter();
    label.AddObject(text, false);
    label.DeselectAll();
    label.SelectObject(box, true);
    return AddPicture(label, kind);
}

void ClickOnTheBox(benchmark::State& state) {
    vordDocManager manager;
    vordView& view = bench_support::NewLabelView(manager);
    TLabel& label = *view.GetLabel();
    if (!PrepareLabel(label, Picture(state.range(0)))) state.SkipWithError("no picture");
    QImage buffer(16, 16, QImage::Format_RGB32);
    TDC dc(buffer);
    for (auto _ : state) {
        label.BeginMove();
        label.EndResize(dc);
    }
    manager.CloseDoc(*manager.GetCurrentDoc());
}
BENCHMARK(ClickOnTheBox)->Arg(NoPicture)->Arg(PictureFile)->Arg(PictureInside)->Unit(benchmark::kMillisecond);

void BoxDialogOk(benchmark::State& state) {
    vordDocManager manager;
    vordView& view = bench_support::NewLabelView(manager);
    TLabel& label = *view.GetLabel();
    if (!PrepareLabel(label, Picture(state.range(0)))) state.SkipWithError("no picture");
    TOkDialogs dialogs;
    SetLabelDialogs(&dialogs);
    for (auto _ : state) label.EditObjectProperties({0, 0}, true, 0);
    SetLabelDialogs(nullptr);
    manager.CloseDoc(*manager.GetCurrentDoc());
}
BENCHMARK(BoxDialogOk)->Arg(NoPicture)->Arg(PictureFile)->Arg(PictureInside)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_support::Program(argc, argv).Run(); }
