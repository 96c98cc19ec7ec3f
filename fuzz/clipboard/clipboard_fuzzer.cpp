// Pastes outside bytes as the label's private clipboard format (the selection's
// corner, then variables, functions and objects in the binary stream form, each object
// with its id) into a label, draws and copies what was pasted, and pastes the same
// bytes as the metafile and the picture another program may have put on the clipboard.
// Every failure must be the reader's own; nothing may read past the block or crash.
#include <QImage>
#include <QMimeData>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "controls/TIO.h"
#include "controls/long32.h"
#include "label/TGraphics.h"
#include "label/TLabel.h"
#include "label/TVordListImp.h"
#include "label_fuzzing.h"
#include "platform/TDC.h"
#include "platform/TXOwl.h"
#include "platform/global_memory.h"
#include "variables/TOperator.h"
#include "variables/TVar.h"
#include "variables/TVars.h"

namespace {

// What a paste read: the label's reader fills the lists, which own nothing.
struct Pasted {
    TVars variables;
    TOperators functions;
    TVordListImp<TObject> objects;

    ~Pasted() {
        for (TObject* object : objects) delete object;
        for (TOperator* function : functions) delete function;
        for (TVar* var : variables) delete var;
    }
};

void DrawAndCopy(TLabel& label, Pasted& pasted) {
    QImage image(200, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    TDC dc(image);
    for (TObject* object : pasted.objects) object->Draw(dc, TRect(0, 0, 200, 120));
    HGLOBAL block = GlobalAlloc(GHND, 1024);
    TIO out;
    out.SetOutputBlock(&block);
    out.Open();
    try {
        label.WriteVariables(pasted.variables, out, true);
        label.WriteFunctions(pasted.functions, out, true);
        label.WriteObjects(pasted.objects, out, true);
    } catch (const TXOwl&) {
        // Values that only damaged data holds may not fit their stored fields.
    }
    out.Close();
    GlobalFree(block);
}

void PastePrivateFormat(const uint8_t* data, size_t size) {
    auto label = MakeFuzzLabel();
    Pasted pasted;
    HGLOBAL block = GlobalAlloc(GHND, size);
    if (size) std::memcpy(GlobalLock(block), data, size);
    GlobalUnlock(block);
    TIO in;
    in.SetInputBlock(&block);
    in.Open();
    try {
        Long32 x, y;
        in.Read(x);
        in.Read(y);
        if (label->ReadVariables(pasted.variables, in, true)) {
            label->SetPastedVariables(&pasted.variables);
            if (label->ReadFunctions(pasted.functions, in, true)) label->ReadObjects(pasted.objects, in, true);
            label->SetPastedVariables(nullptr);
        }
    } catch (const TXOwl&) {
        // The corner itself was cut short.
    }
    in.Close();
    GlobalFree(block);
    DrawAndCopy(*label, pasted);
}

void PastePicture(const uint8_t* data, size_t size) {
    auto label = MakeFuzzLabel();
    QMimeData clipboard;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    clipboard.setData(TGraphics::MetaFileMimeType, bytes);
    const QImage image = QImage::fromData(bytes);
    if (!image.isNull()) clipboard.setImageData(image);
    try {
        TGraphics picture(label.get(), 1, 0, 0, clipboard, TGraphics::AnyFormat);
        QImage drawn(100, 100, QImage::Format_RGB32);
        TDC dc(drawn);
        picture.Draw(dc, TRect(0, 0, 100, 100));
    } catch (const TXOwl&) {
        // Nothing usable on the clipboard.
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    SetUpLabelFuzzing(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PastePrivateFormat(data, size);
    PastePicture(data, size);
    return 0;
}
