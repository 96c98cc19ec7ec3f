// Plays outside bytes as a Windows metafile, plain (as the clipboard and a label file
// hold one) and as a placeable metafile file, into an image. Every record is checked
// against the bytes before it is read: nothing may read past them, take room the
// records do not call for, or crash.
#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "input_file.h"
#include "platform/TDC.h"
#include "platform/TMetaFile.h"
#include "platform/TPlaceableWMF.h"

namespace {

void Play(const TMetaFile& meta, TSize extent) {
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    TDC dc(image);
    meta.Play(dc, TRect(10, 10, 110, 70), extent);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (auto meta = TMetaFile::FromBytes(std::span(data, size))) Play(*meta, meta->GetPlaySize());
    const std::string path = InputFolder() + "/picture.wmf";
    WriteInputFile(path, data, size);
    TPlaceableWMF placeable(path.c_str());
    const TSize extent = placeable.GetSize();
    if (auto meta = placeable.Release()) Play(*meta, extent);
    return 0;
}
