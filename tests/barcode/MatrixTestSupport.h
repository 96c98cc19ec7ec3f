#pragma once
// Helpers of the tests of the symbologies built by outside encoders.
#include "EngineTestSupport.h"

#include "barcode/TBarServer.h"
#include "barcode/TBarcodeBase.h"

#include <QImage>

#include <string>

namespace engine_test {

// Changes the symbology object made from the record and writes it back.
template <class Symbology, class Change>
void Edit(TBarcodeData& data, Change change) {
    auto object = GetVordBarServer()->CreateFromData(data);
    change(dynamic_cast<Symbology&>(*object));
    object->ToBarcodeData(data);
}

// The one symbol the reader finds in the image, its format checked; empty when none.
inline std::string ReadOne(const QImage& image, const char* format) {
    const auto found = Decode(image);
    if (found.size() != 1 || found[0].format != format) return {};
    return found[0].text;
}

}  // namespace engine_test
