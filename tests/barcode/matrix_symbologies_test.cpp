// What every symbology of the outside encoders shares: sizes in whole dots swapped for
// odd orientations, pre-encoded printer data that leaves no earlier symbol behind,
// placeholders, and streams that keep the record when they run short.
#include "MatrixTestSupport.h"

#include "platform/TDC.h"
#include "platform/TXOwl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace engine_test;

class MatrixSymbologies : public EngineTest {};

struct Symbology {
    int typeId;
    const char* value;
};
const Symbology All[] = {{22, "123456789012"}, {24, "123"}, {25, "0000000000000000YOUR MESSAGE HERE"},
                         {27, "AZTEC"},        {28, "QR"},  {37, "123"}};

TEST_F(MatrixSymbologies, SizedInWholeDotsInEveryOrientation) {
    for (const Symbology& s : All)
        for (int orientation = 0; orientation < 4; ++orientation) {
            SCOPED_TRACE(std::to_string(s.typeId) + " turned " + std::to_string(orientation));
            TBarcodeData data = Record(s.typeId);
            data.Orientation = uint8_t(orientation);
            const Processed p = Process(data, s.value, Dpi(300));
            ASSERT_EQ(p.code, 0);
            auto object = GetVordBarServer()->CreateFromData(data);
            ASSERT_GT(object->GetWidth(), 0);
            ASSERT_GT(object->GetHeight(), 0);
            TDeviceScale device = Dpi(300);
            const TSize upright(device.DeviceToLabel(object->GetWidth(), true),
                                device.DeviceToLabel(object->GetHeight(), false));
            if (s.typeId != 25) {  // MaxiCode reports its size at the encoder's resolution
                EXPECT_EQ(p.size, orientation % 2 ? TSize(upright.cy, upright.cx) : upright);
            }
            // Painted 1:1 the symbol covers its drawn extent and nothing beyond.
            const bool turned = orientation % 2 != 0;
            const int w = turned ? object->GetHeight() : object->GetWidth();
            const int h = turned ? object->GetWidth() : object->GetHeight();
            QImage image(w + 2, h + 2, QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                TDC dc(image);
                EXPECT_EQ(object->Paint(dc, device), 0);
            }
            bool outside = false;
            for (int x = 0; x < w + 2; ++x) outside |= image.pixel(x, h + 1) != qRgb(255, 255, 255);
            for (int y = 0; y < h + 2; ++y) outside |= image.pixel(w + 1, y) != qRgb(255, 255, 255);
            EXPECT_FALSE(outside);
        }
}

TEST_F(MatrixSymbologies, PreEncodedDataLeavesNoEarlierSymbol) {
    const std::string printerData = "\x1b\x1b#printer data";
    for (const Symbology& s : All) {
        SCOPED_TRACE(s.typeId);
        TBarcodeData data = Record(s.typeId);
        ASSERT_EQ(Process(data, s.value, Dpi(300)).code, 0);
        for (bool native : {false, true}) {
            data.PrnDoIt = native;
            auto object = GetVordBarServer()->CreateFromData(data);
            object->SetPreEncoded(true);
            // MaxiCode keeps printer data as its message either way; the engine's
            // processing call refuses it for a printer that does not draw the symbol.
            EXPECT_EQ(object->SetData(printerData.data(), int(printerData.size())),
                      native || s.typeId == 25 ? 0 : 24);
            QImage image(400, 400, QImage::Format_RGB32);
            TDC dc(image);
            TDeviceScale device = Dpi(300);
            EXPECT_EQ(object->Paint(dc, device), -1);
        }
        data.PrnDoIt = 0;
        EXPECT_EQ(Process(data, printerData, Dpi(300)).code, 24);
    }
}

TEST_F(MatrixSymbologies, VariablesShowTheirPlaceholder) {
    for (const Symbology& s : All) {
        SCOPED_TRACE(s.typeId);
        TBarcodeData data = Record(s.typeId);
        data.IsVariable = 1;
        ASSERT_EQ(Process(data, "<not known yet>", Dpi(300)).code, 0);
        auto object = GetVordBarServer()->CreateFromData(data);
        EXPECT_GT(object->GetWidth(), 0);
        EXPECT_TRUE(object->GetHumanText().empty());
    }
}

TEST_F(MatrixSymbologies, AShortStreamReachesTheCallerAndKeepsTheRecord) {
    for (const Symbology& s : All) {
        SCOPED_TRACE(s.typeId);
        TBarcodeData data = Record(s.typeId);
        ASSERT_EQ(Process(data, s.value, Dpi(300)).code, 0);
        const HGLOBAL before = data.SymbologyBlock;
        const std::string saved = SaveStream(data);
        for (size_t cut : {size_t(0), saved.size() - 1}) {
            try {
                LoadStream(saved.substr(0, cut), data);
                ADD_FAILURE() << "no exception for " << cut << " bytes";
            } catch (const TXOwl& e) {
                EXPECT_EQ(e.TextId(), 10003);
            }
            EXPECT_EQ(+data.SymbologyBlock, before);
        }
    }
}

TEST_F(MatrixSymbologies, ACorruptBlockIsReadNoFurtherThanItsArea) {
    for (const Symbology& s : All) {
        SCOPED_TRACE(s.typeId);
        TBarcodeData data = Record(s.typeId);
        ASSERT_EQ(Process(data, s.value, Dpi(300)).code, 0);
        // Matrix sizes far beyond the record's area, as a damaged block could hold them.
        auto* bytes = static_cast<uint8_t*>(GlobalLock(data.SymbologyBlock));
        const size_t size = GlobalSize(data.SymbologyBlock);
        for (size_t i = 0; i < size; ++i)
            if (bytes[i] == 0) bytes[i] = 0x7F;
        GlobalUnlock(data.SymbologyBlock);
        auto object = GetVordBarServer()->CreateFromData(data);
        QImage image(64, 64, QImage::Format_RGB32);
        TDC dc(image);
        TDeviceScale device = Dpi(300);
        const int result = object->Paint(dc, device);
        EXPECT_TRUE(result == 0 || result == -1);
    }
}

}  // namespace
