// Reads a label body from outside bytes and writes the label back. The input is a
// label file when it starts with the compound-file signature, a label template when
// it starts with '[', and a stock otherwise. Every failure must be the reader's own
// (a message or the stream's exception); nothing may read or write past a buffer,
// hang or allocate without bound.
#include <algorithm>
#include <cstdint>
#include <string>

#include "documents/TStockDocument.h"
#include "documents/vordDocument.h"
#include "input_file.h"
#include "label_fuzzing.h"
#include "platform/TXOwl.h"

namespace {

constexpr char CompoundSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// Reads through the document of the file's kind, then writes it back beside it.
template <class Document>
void ReadAndWrite(Document& document, const std::string& path, const std::string& copy) {
    document.SetDocPath(path);
    if (!document.InitDoc()) return;
    try {
        if (!document.Open(0)) return;
        document.SetDocPath(copy);
        document.Commit(true);
    } catch (const TXOwl&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    SetUpLabelFuzzing(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string base = InputFolder() + "/input";
    const std::string input(reinterpret_cast<const char*>(data), std::min<size_t>(size, 8));
    if (input == std::string(CompoundSignature, 8)) {
        WriteInputFile(base + ".lbl", data, size);
        vordDocument document;
        ReadAndWrite(document, base + ".lbl", base + "-copy.lbl");
    } else if (size > 0 && data[0] == '[') {
        WriteInputFile(base + ".lbt", data, size);
        vordDocument document(true);
        ReadAndWrite(document, base + ".lbt", base + "-copy.lbt");
    } else {
        WriteInputFile(base + ".stk", data, size);
        TStockDocument document;
        ReadAndWrite(document, base + ".stk", base + "-copy.stk");
    }
    return 0;
}
