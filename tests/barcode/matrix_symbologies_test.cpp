// What every symbology of the outside encoders shares: sizes in whole dots swapped for
// odd orientations, pre-encoded printer data that leaves no earlier symbol behind,
// placeholders, streams that keep the record when they run short, Windows-1252 text
// read back as typed with its character set named, and data too long for the symbol
// refused for their length.
#include "MatrixTestSupport.h"

#include "barcode/TDataMatrixBarcode.h"
#include "barcode/TQRBarcode.h"
#include "platform/TDC.h"
#include "platform/TXOwl.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// The data are Windows-1252 bytes: what a reader gives back, as UTF-8.
std::string Typed(const std::string& windows1252) { return platform::AnsiToUnicode(windows1252).toStdString(); }

// Windows-1252 text reads back as typed in every matrix symbology, over every
// character from 0x20 to 0xFF, in a row and mixed. Pure ASCII data go as they always
// did, without an ECI; data beyond ASCII name their character set: ISO 8859-1 or
// Windows-1252 with the bytes as they stand, or UTF-8 where a byte is one of the codes
// Windows-1252 leaves unassigned.
TEST_F(MatrixSymbologies, Windows1252TextReadsBackAsTyped) {
    std::vector<std::string> texts = {"\xC4\xD6\xDC", "\xC4\xD6\xDC\xDF", "Price 12 \x80 \x96 \x84quoted\x93 \x99",
                                      "PLAIN 123"};
    constexpr int run = 12;
    for (int first = 0x20; first <= 0xFF; first += run) {
        std::string text;
        for (int c = first; c < std::min(first + run, 0x100); ++c) text += char(c);
        texts.push_back(text);
    }
    uint32_t seed = 89;
    for (int n = 0; n < 8; ++n) {
        std::string text;
        for (int k = 0; k < run; ++k) {
            seed = seed * 1103515245u + 12345u;
            text += char(0x20 + (seed >> 16) % 0xE0);
        }
        texts.push_back(text);
    }
    const struct {
        int typeId;
        const char* format;
    } symbologies[] = {{22, "PDF417"}, {24, "DataMatrix"}, {25, "MaxiCode"},
                       {27, "Aztec"},  {28, "QRCode"},     {37, "DataMatrix"}};
    for (const auto& s : symbologies)
        for (const std::string& text : texts) {
            SCOPED_TRACE(std::to_string(s.typeId) + " " + Typed(text));
            const bool beyondAscii = std::any_of(text.begin(), text.end(), [](char c) { return uint8_t(c) >= 0x80; });
            const bool unassigned = text.find_first_of("\x81\x8D\x8F\x90\x9D") != std::string::npos;
            TBarcodeData data = Record(s.typeId);
            data.PrinterDpi = 300;  // MaxiCode's bitmap for the 300 dots of the image
            const auto found = Decode(Render(data, text, 300, 40));
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].format, s.format);
            EXPECT_EQ(found[0].text, Typed(text));
            EXPECT_EQ(found[0].hasEci, beyondAscii);
            EXPECT_EQ(found[0].bytes, unassigned ? Typed(text) : text) << "the bytes in the set the ECI names";
        }
}

// Data too long for the symbol is refused for its length; characters a symbology
// cannot hold keep the refusal of characters.
TEST_F(MatrixSymbologies, TooLongIsTheLengthRefusal) {
    struct Case {
        const char* what;
        int typeId;
        std::string text;
        int code;
        std::function<void(TBarcodeData&)> settings;
    };
    const auto level = [](char letter) {
        return [letter](TBarcodeData& data) {
            Edit<TQRBarcode>(data, [&](TQRBarcode& qr) { qr.GetRecord().Level = letter; });
        };
    };
    const auto size = [](int rows, int columns) {
        return [=](TBarcodeData& data) {
            Edit<TDataMatrixBarcode>(data, [&](TDataMatrixBarcode& dm) {
                dm.GetRecord().RequestedRows = rows;
                dm.GetRecord().RequestedColumns = columns;
            });
        };
    };
    const auto none = [](TBarcodeData&) {};
    const Case cases[] = {
        {"QR level L at its 2,953 bytes", 28, std::string(2953, 'x'), 0, level('L')},
        {"QR level L", 28, std::string(2954, 'x'), 22, level('L')},
        {"QR level H", 28, std::string(1274, 'x'), 22, level('H')},
        {"QR level H digits", 28, std::string(3100, '7'), 22, level('H')},
        // Bytes above 127 take a codeword each: 1,600 of them pass the largest symbol.
        {"Data Matrix", 24, std::string(1600, '\xE9'), 22, none},
        {"Data Matrix at 10 x 10", 24, std::string(13, '7'), 22, size(10, 10)},
        {"Data Matrix at 10 x 10, fits", 24, std::string(6, '7'), 0, size(10, 10)},
        {"Aztec Code", 27, std::string(2000, '\xE9'), 22, none},
        {"MaxiCode", 25, std::string(94, 'A'), 22, none},
        {"MaxiCode at its 93 letters", 25, std::string(93, 'A'), 0, none},
        {"2D pharmacode beyond 26 x 26", 37, std::string(60, '\xE9'), 22, none},
        {"2D pharmacode at 26 x 26", 37, std::string(88, '7'), 0, none},
        // Characters no mode of Code 128 holds stay the refusal of characters.
        {"Code 128", 11,
         "Gr\xF6\xDF"
         "e",
         24, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TBarcodeData data = Record(c.typeId);
        c.settings(data);
        EXPECT_EQ(Process(data, c.text, Dpi(300)).code, c.code);
    }
}

}  // namespace
