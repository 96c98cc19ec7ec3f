// Reads outside bytes as the object-default files of the system folder (the first four
// bytes as DEFVER.DV, the rest as each *.DOB), as the settings load reads them, and
// applies them to a new object of every kind, which is then drawn and written. A
// damaged block must leave the object usable; nothing may read past a block or crash.
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>

#include "services/TDeskTop.h"
#include "controls/TIO.h"
#include "input_file.h"
#include "label/TBarcode.h"
#include "label/TGraphics.h"
#include "label/TLabel.h"
#include "label/TParagraph.h"
#include "label/TRectangle.h"
#include "label/TText.h"
#include "label_fuzzing.h"
#include "platform/TDC.h"
#include "platform/TXOwl.h"
#include "platform/global_memory.h"
#include "platform/paths.h"
#include "variables/TDefinitionFileReader.h"

namespace {

constexpr size_t VersionSize = 4;

void ApplyDrawAndWrite(TObject& object) {
    object.ApplyDefaults();
    QImage image(160, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    TDC dc(image);
    object.Draw(dc, TRect(0, 0, 160, 100));
    HGLOBAL block = GlobalAlloc(GHND, 0);
    TIO out;
    out.SetOutputBlock(&block);
    out.Open();
    try {
        object.Write(out, true);
    } catch (const TXOwl&) {
        // Values that only a damaged block holds may not fit their stored fields.
    }
    out.Close();
    GlobalFree(block);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    SetUpLabelFuzzing(argc, argv);
    DeskTop().SystemDir = InputFolder();
    // The settings load needs the character formats before it reaches the defaults.
    std::ifstream formats(platform::JoinPath(platform::JoinPath(platform::ProgramFolder(), "system"), "FORMATS.DEF"),
                          std::ios::binary);
    std::ofstream(platform::JoinPath(InputFolder(), "FORMATS.DEF"), std::ios::binary) << formats.rdbuf();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t head = std::min(size, VersionSize);
    WriteInputFile(platform::JoinPath(InputFolder(), "DEFVER.DV"), data, head);
    for (int kind = 0; kind < TDeskTop::ObjectDefaultKinds; ++kind)
        WriteInputFile(platform::JoinPath(InputFolder(), TDefinitionFileReader::ObjectDefaultsFile(kind)), data + head,
                       size - head);
    try {
        TDefinitionFileReader().ReadDefinitions(DeskTop());
    } catch (const TXOwl&) {
        return 0;
    }
    auto label = MakeFuzzLabel();
    TLabel* l = label.get();
    TRectangle box(l, 1, 0, 0, 1000, 500, false, false), line(l, 2, 0, 0, 1000, 20, true, false),
        inverse(l, 3, 0, 0, 1000, 500, false, true);
    TText text(l, 4, 100, 100);
    TGraphics picture(l, 5);
    TBarcode barcode(l, 6, 100, 100);
    TParagraph paragraph(l, 7, 100, 100);
    for (TObject* object : std::initializer_list<TObject*>{&box, &line, &inverse, &text, &picture, &barcode, &paragraph})
        ApplyDrawAndWrite(*object);
    for (HGLOBAL& block : DeskTop().ObjectDefaults)
        if (block) block = GlobalFree(block);
    return 0;
}
