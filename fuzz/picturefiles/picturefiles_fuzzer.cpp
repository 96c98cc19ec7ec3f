// Reads outside bytes as every picture file a label can name, through the one entry the
// label uses (dibRead: BMP, PCX, PUT, GIF, JPEG and the rest Qt reads), and as a packed
// DIB as label files and the clipboard hold them; what reads is mirrored and turned.
// A picture's header must never make the readers take more room than its bytes can
// fill, read past them or crash.
#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "input_file.h"
#include "platform/TDib.h"

namespace {

void Exercise(const TDib& dib) {
    if (auto mirrored = dibMirror(dib, 3)) (void)mirrored->GetPacked().size();
    if (auto turned = dibRotate(dib, -90, 0, TColor::White)) (void)turned->GetPacked().size();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // PCX and PUT are told by the file's extension; every other kind by its bytes.
    for (const char* name : {"/picture.pcx", "/picture.put", "/picture.img"}) {
        const std::string path = InputFolder() + name;
        WriteInputFile(path, data, size);
        if (auto dib = dibRead(path.c_str(), 0)) Exercise(*dib);
    }
    if (auto dib = TDib::FromPacked(std::span(data, size))) Exercise(*dib);
    return 0;
}
