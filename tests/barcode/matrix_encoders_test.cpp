// The check and encode calls of the two-dimensional encoders: result blocks, option
// mapping and refusals, and every symbol read back by an outside reader.
#include "EngineTestSupport.h"

#include "barcode/matrix_encoders.h"
#include "barcode/pattern_bits.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The reader's text of the one symbol of the format it finds in the image; empty when none.
std::string DecodeImage(const QImage& image, const char* format) {
    const auto found = engine_test::Decode(image);
    if (found.size() != 1 || found[0].format != format) return {};
    return found[0].text;
}

// A module matrix: rows of rowBytes bytes.
struct Matrix {
    int width = 0, height = 0, rowBytes = 0;
    bool msbFirst = true;
    std::vector<uint8_t> bits;
    bool At(int x, int y) const { return TestPatternBit(bits.data() + size_t(y) * rowBytes, x, msbFirst); }
};

// Paints the matrix, `scaleX` by `scaleY` pixels a module, with a quiet zone of `quiet` modules.
QImage Paint(const Matrix& m, int scaleX, int scaleY, int quiet) {
    QImage image((m.width + 2 * quiet) * scaleX, (m.height + 2 * quiet) * scaleY, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.At(x, y))
                for (int dy = 0; dy < scaleY; ++dy)
                    std::memset(image.scanLine((y + quiet) * scaleY + dy) + (x + quiet) * scaleX, 0, scaleX);
    return image;
}

int32_t Int32At(const uint8_t* p) { return int32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24); }
int16_t Int16At(const uint8_t* p) { return int16_t(p[0] | p[1] << 8); }

// Copies the block's bytes and frees it, as the engine does.
std::vector<uint8_t> Take(HGLOBAL block) {
    std::vector<uint8_t> bytes(GlobalSize(block));
    std::memcpy(bytes.data(), GlobalLock(block), bytes.size());
    GlobalUnlock(block);
    EXPECT_EQ(GlobalFree(block), 0u);
    return bytes;
}

// The matrix of a result block whose header holds width and height as two integers of `field` bytes.
Matrix FromBlock(const std::vector<uint8_t>& bytes, int field, bool heightFirst) {
    Matrix m;
    const auto at = [&](int i) { return field == 4 ? Int32At(&bytes[i * 4]) : Int16At(&bytes[i * 2]); };
    m.width = heightFirst ? at(1) : at(0);
    m.height = heightFirst ? at(0) : at(1);
    m.rowBytes = (m.width + 7) / 8;
    m.bits.assign(bytes.begin() + 2 * field, bytes.end());
    EXPECT_EQ(bytes.size(), size_t(2 * field + m.height * m.rowBytes));
    return m;
}

// Collects the refusal sentences for the test's lifetime.
class EncoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetEncoderTrace([this](const std::string& text) { trace.push_back(text); });
    }
    void TearDown() override { SetEncoderTrace(nullptr); }
    std::vector<std::string> trace;
};

template <class Record>
std::unique_ptr<Record> NewRecord(const std::string& data) {
    auto record = std::make_unique<Record>();
    std::memset(record.get(), 0, sizeof(Record));
    std::memcpy(record->Data, data.data(), data.size());
    record->DataLength = int32_t(data.size());
    return record;
}

// ---- QR Code ----

std::unique_ptr<sQRData> QR(const std::string& data, char level = 'M', int option = 0) {
    auto record = NewRecord<sQRData>(data);
    record->Model = 2;
    record->Level = level;
    record->Option = option;
    return record;
}

Matrix EncodeQR(sQRData& record) {
    HGLOBAL block = 0;
    EXPECT_EQ(DLLQR(&record, &block), 0);
    const std::vector<uint8_t> bytes = Take(block);
    Matrix m;
    m.width = m.height = Int32At(bytes.data());
    m.rowBytes = QRRowBytes;
    m.msbFirst = false;
    m.bits.assign(bytes.begin() + 4, bytes.end());
    EXPECT_EQ(bytes.size(), size_t(4 + m.height * QRRowBytes));
    return m;
}

TEST_F(EncoderTest, QRCodeReadsBackAtEveryLevelAndInEveryMode) {
    const std::string texts[] = {"0123456789012345", "HELLO WORLD $%*+-./:", "Hello, world! (mixed case & bytes)",
                                 std::string(300, '7')};
    for (char level : {'L', 'M', 'Q', 'H'})
        for (const std::string& text : texts) {
            auto record = QR(text, level);
            ASSERT_EQ(TestQRData(record.get()), 0);
            const Matrix m = EncodeQR(*record);
            ASSERT_GE(m.width, 21);
            EXPECT_EQ((m.width - 17) % 4, 0);
            EXPECT_EQ(DecodeImage(Paint(m, 4, 4, 4), "QRCode"), text) << level;
        }
}

// The encode after a check serves the checked symbol only for the very same record.
TEST_F(EncoderTest, QREncodeAfterACheckFollowsTheRecord) {
    auto record = QR("FIRST VALUE");
    const Matrix fresh = EncodeQR(*QR("SECOND VALUE"));
    ASSERT_EQ(TestQRData(record.get()), 0);
    std::memcpy(record->Data, "SECOND VALUE", 12);  // changed in place after the check
    record->DataLength = 12;
    EXPECT_EQ(EncodeQR(*record).bits, fresh.bits);
    record->Level = 'H';
    EXPECT_EQ(DecodeImage(Paint(EncodeQR(*record), 4, 4, 4), "QRCode"), "SECOND VALUE");
    EXPECT_NE(EncodeQR(*record).bits, fresh.bits);
    record->Model = 1;  // a refusal is made again, sentence and all
    EXPECT_EQ(TestQRData(record.get()), 24);
    HGLOBAL block = 0;
    EXPECT_EQ(DLLQR(record.get(), &block), 24);
    EXPECT_EQ(block, 0u);
    EXPECT_EQ(trace.size(), 2u);
}

// A symbol is kept by what the encoder reads: the matrix, sizes and orientation the
// record also holds, and bytes past the data's length, change nothing; several values
// taking turns each get their own symbol.
TEST_F(EncoderTest, QRSymbolsKeptByDataAndSettingsAlone) {
    const Matrix first = EncodeQR(*QR("FIRST VALUE"));
    const Matrix second = EncodeQR(*QR("SECOND VALUE"));
    auto painted = QR("FIRST VALUE");
    std::memset(painted->Matrix, 0xA5, sizeof painted->Matrix);
    std::memset(painted->Data + 11, 'Z', 20);
    painted->Orientation = 2;
    painted->ModuleSize = 9;
    painted->Width = painted->Height = 77;
    EXPECT_EQ(EncodeQR(*painted).bits, first.bits);
    for (int turn = 0; turn < 3; ++turn) {
        EXPECT_EQ(EncodeQR(*QR("SECOND VALUE")).bits, second.bits) << turn;
        EXPECT_EQ(EncodeQR(*painted).bits, first.bits) << turn;
    }
    painted->Option = 3;  // a forced mask is another symbol
    EXPECT_NE(EncodeQR(*painted).bits, first.bits);
    EXPECT_EQ(DecodeImage(Paint(EncodeQR(*painted), 4, 4, 4), "QRCode"), "FIRST VALUE");
    EXPECT_TRUE(trace.empty());
}

TEST_F(EncoderTest, QRCodeRowsKeep23BytesLowestBitFirst) {
    auto record = QR("1");
    const Matrix m = EncodeQR(*record);
    ASSERT_EQ(m.width, 21);  // version 1
    // The finder pattern's top row: 7 dark modules, a light separator, then nothing past 21.
    for (int x = 0; x < 7; ++x) EXPECT_TRUE(m.At(x, 0));
    EXPECT_FALSE(m.At(7, 0));
    EXPECT_EQ(m.bits[0], 0x7F);
    for (int x = 21; x < 8 * QRRowBytes; ++x) EXPECT_FALSE(m.At(x, 0));
}

TEST_F(EncoderTest, QROptionCodesChooseTheMask) {
    // 0 and 9 leave the mask to the encoder; 1 to 8 force masks 0 to 7.
    auto automatic = QR("MASKS", 'M', 0);
    const std::vector<uint8_t> chosen = EncodeQR(*automatic).bits;
    auto nine = QR("MASKS", 'M', 9);
    EXPECT_EQ(EncodeQR(*nine).bits, chosen);
    std::vector<std::vector<uint8_t>> masks;
    for (int option = 1; option <= 8; ++option) {
        auto record = QR("MASKS", 'M', option);
        const Matrix m = EncodeQR(*record);
        EXPECT_EQ(DecodeImage(Paint(m, 4, 4, 4), "QRCode"), "MASKS") << option;
        for (const auto& other : masks) EXPECT_NE(m.bits, other) << option;
        masks.push_back(m.bits);
    }
}

TEST_F(EncoderTest, QRRefusals) {
    struct Case {
        int model, level, option;
        std::string data;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {1, 'M', 0, "ABC", 24, "model 1 cannot be made"},
        {2, 'X', 0, "ABC", 24, "level code 88"},
        {2, 'M', 10, "ABC", 24, "option code 10"},
        {2, 'M', 0, "", 22, "data length 0"},
        {2, 'H', 0, std::string(3000, 'x'), 22, "QR Code: "},  // beyond version 40-H
    };
    for (const Case& c : cases) {
        trace.clear();
        auto record = QR(c.data, char(c.level), c.option);
        record->Model = c.model;
        EXPECT_EQ(TestQRData(record.get()), c.code) << c.says;
        HGLOBAL block = 0xDEAD;
        EXPECT_EQ(DLLQR(record.get(), &block), c.code) << c.says;
        EXPECT_EQ(block, 0u);
        ASSERT_FALSE(trace.empty());
        EXPECT_NE(trace.back().find(c.says), std::string::npos) << trace.back();
    }
}

TEST_F(EncoderTest, QRDataLengthBeyondTheRecordIsRefused) {
    auto record = QR("A");
    record->DataLength = 3810;
    EXPECT_EQ(TestQRData(record.get()), 22);
    record->DataLength = -1;
    EXPECT_EQ(TestQRData(record.get()), 22);
}

// ---- Data Matrix ----

std::unique_ptr<sDataMatrixData> DataMatrix(const std::string& data, int rows = 0, int columns = 0) {
    auto record = NewRecord<sDataMatrixData>(data);
    record->Format = 1;
    record->Ecc = 26;
    record->Option = 1;
    record->RequestedRows = rows;
    record->RequestedColumns = columns;
    return record;
}

Matrix EncodeDataMatrix(sDataMatrixData& record) {
    HGLOBAL block = 0;
    EXPECT_EQ(DLLDMatrix(&record, &block), 0);
    return block ? FromBlock(Take(block), 2, true) : Matrix{};
}

TEST_F(EncoderTest, DataMatrixSizesReadBack) {
    struct Case {
        std::string data;
        int rows, columns;      // requested
        int wantRows, wantColumns;
    };
    const Case cases[] = {
        {"123", 0, 0, 10, 10},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, 0, 20, 20},  // automatic sizes stay square
        {"123456", 8, 18, 8, 18},
        {"Rectangular 16 by 48", 16, 48, 16, 48},
        {"GTIN 09501101020917", 12, 0, 12, 26},        // rows given: the smallest that holds it
        {"ABC", 0, 32, 8, 32},
        {std::string(1500, '9'), 0, 0, 104, 104},
    };
    for (const Case& c : cases) {
        auto record = DataMatrix(c.data, c.rows, c.columns);
        ASSERT_EQ(TestDataMatrixData(record.get()), 0) << c.data;
        const Matrix m = EncodeDataMatrix(*record);
        EXPECT_EQ(m.height, c.wantRows) << c.data;
        EXPECT_EQ(m.width, c.wantColumns) << c.data;
        // The solid L of the finder: the left column and the bottom row.
        for (int y = 0; y < m.height; ++y) EXPECT_TRUE(m.At(0, y));
        for (int x = 0; x < m.width; ++x) EXPECT_TRUE(m.At(x, m.height - 1));
        EXPECT_EQ(DecodeImage(Paint(m, 5, 5, 3), "DataMatrix"), c.data);
    }
}

TEST_F(EncoderTest, DataMatrixRefusals) {
    struct Case {
        int ecc, rows, columns;
        std::string data;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {0, 0, 0, "123", 24, "ECC 000 cannot be made"},
        {12, 0, 0, "123", 24, "ECC 140 cannot be made"},
        {27, 0, 0, "123", 24, "ECC value 27"},
        {26, 11, 11, "123", 24, "11 rows by 11 columns is no ECC 200 size"},
        {26, 8, 0, std::string(40, 'x'), 22, "does not fit 8 rows by 0 columns"},
        {26, 10, 10, "1234567", 22, "does not fit"},
        {26, 0, 0, std::string(2001, '1'), 22, "data length 2001"},
        {26, 0, 0, std::string(2000, '\xE9'), 22, "Data Matrix: "},  // more than 144 x 144 holds
    };
    for (const Case& c : cases) {
        trace.clear();
        auto record = DataMatrix(c.data.substr(0, 2000), c.rows, c.columns);
        record->Ecc = c.ecc;
        if (c.data.size() > 2000) record->DataLength = int32_t(c.data.size());
        EXPECT_EQ(TestDataMatrixData(record.get()), c.code) << c.says;
        HGLOBAL block = 0;
        EXPECT_EQ(DLLDMatrix(record.get(), &block), c.code) << c.says;
        EXPECT_EQ(block, 0u);
        ASSERT_FALSE(trace.empty());
        EXPECT_NE(trace.back().find(c.says), std::string::npos) << trace.back();
    }
}

// ---- Aztec Code ----

std::unique_ptr<sAztecData> Aztec(const std::string& data, int sizeCode = 0) {
    auto record = NewRecord<sAztecData>(data);
    record->SizeCode = sizeCode;
    record->SymbolCount = 1;
    return record;
}

Matrix EncodeAztec(sAztecData& record) {
    HGLOBAL block = 0;
    EXPECT_EQ(DLLAztec(&record, &block), 0);
    return block ? FromBlock(Take(block), 4, false) : Matrix{};
}

TEST_F(EncoderTest, AztecSizesReadBack) {
    struct Case {
        std::string data;
        int sizeCode;
        int modules;
    };
    const Case cases[] = {
        {"0000000000000000YOUR MESSAGE HERE", 0, 19},  // automatic: compact, 2 layers
        {"ABC", 101, 15},                             // compact, 1 layer
        {"Compact four layers", 104, 27},
        {"Full range one layer", 201, 19},
        {"Full range 10 layers", 210, 57},           // 15 + 4 x 10, one reference grid line each side
        {"Percent 23", 23, 15},
        {"Percent 50", 50, 19},
    };
    for (const Case& c : cases) {
        auto record = Aztec(c.data, c.sizeCode);
        ASSERT_EQ(TestAztecData(record.get()), 0) << c.data;
        const Matrix m = EncodeAztec(*record);
        EXPECT_EQ(m.width, c.modules) << c.data;
        EXPECT_EQ(m.height, c.modules) << c.data;
        EXPECT_EQ(DecodeImage(Paint(m, 5, 5, 3), "Aztec"), c.data);
    }
}

TEST_F(EncoderTest, AztecPercentagesTakeTheNextLevelUp) {
    // 11 % and 23 % both take level 2 (23 %), whose 60 letters need 4 layers; 10 % fits 3.
    const std::string letters(60, 'A');
    auto eleven = Aztec(letters, 11);
    auto twentyThree = Aztec(letters, 23);
    auto ten = Aztec(letters, 10);
    const Matrix a = EncodeAztec(*eleven), b = EncodeAztec(*twentyThree), c = EncodeAztec(*ten);
    EXPECT_EQ(a.width, 27);
    EXPECT_EQ(a.bits, b.bits);
    EXPECT_EQ(c.width, 23);
}

TEST_F(EncoderTest, AztecRuneAndRefusals) {
    auto rune = Aztec("25", 300);
    const Matrix m = EncodeAztec(*rune);
    EXPECT_EQ(m.width, 11);
    EXPECT_EQ(m.height, 11);

    struct Case {
        int sizeCode, count;
        std::string data;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {51, 1, "ABC", 24, "51 % is above the highest level"},
        {99, 1, "ABC", 24, "above the highest level"},
        {105, 1, "ABC", 24, "size code 105"},
        {0, 2, "ABC", 24, "a series of 2 symbols"},
        {300, 1, "256", 24, "Aztec Code: "},
        {101, 1, std::string(40, 'X'), 22, "Aztec Code: "},
    };
    for (const Case& c : cases) {
        trace.clear();
        auto record = Aztec(c.data, c.sizeCode);
        record->SymbolCount = c.count;
        EXPECT_EQ(TestAztecData(record.get()), c.code) << c.says;
        ASSERT_FALSE(trace.empty());
        EXPECT_NE(trace.back().find(c.says), std::string::npos) << trace.back();
    }
}

// ---- PDF417 ----

std::unique_ptr<sPDF417Data> PDF417(const std::string& data, int level = 0, int columns = 0, int rows = 0) {
    auto record = NewRecord<sPDF417Data>(data);
    record->ModuleWidth = 1;
    record->RowHeight = 1;
    record->SecurityLevel = level;
    record->RequestedColumns = columns;
    record->RequestedRows = rows;
    return record;
}

Matrix EncodePDF417(sPDF417Data& record) {
    HGLOBAL block = 0;
    EXPECT_EQ(DLLPDF417(&record, &block), 0);
    return block ? FromBlock(Take(block), 2, false) : Matrix{};
}

TEST_F(EncoderTest, PDF417ReadsBack) {
    struct Case {
        std::string data;
        int level, columns, rows;
        int wantColumns, wantRows;  // 0: not checked
    };
    const Case cases[] = {
        {"123456789012", 0, 0, 0, 0, 0},
        {"PDF417 at security level 5", 5, 0, 0, 0, 0},
        {"Four data columns", 2, 4, 0, 4, 0},
        {"Ten rows of it", 2, 0, 10, 0, 10},
        {std::string(600, 'Z'), 8, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto record = PDF417(c.data, c.level, c.columns, c.rows);
        ASSERT_EQ(TestPDF417Data(record.get()), 0) << c.data;
        const Matrix m = EncodePDF417(*record);
        // Start and stop patterns: 17 + 17 + 1 modules, each column 17 more.
        EXPECT_EQ((m.width - 35) % 17, 0);
        if (c.wantColumns) {
            EXPECT_EQ((m.width - 69) / 17, c.wantColumns);
        }
        if (c.wantRows) {
            EXPECT_EQ(m.height, c.wantRows);
        }
        EXPECT_EQ(DecodeImage(Paint(m, 2, 6, 4), "PDF417"), c.data);
    }
}

TEST_F(EncoderTest, PDF417Refusals) {
    struct Case {
        int level, columns, rows;
        std::string data;
        int code;
    };
    const Case cases[] = {
        {9, 0, 0, "ABC", 24}, {-1, 0, 0, "ABC", 24}, {0, 31, 0, "ABC", 24},
        {0, 0, 2, "ABC", 24}, {0, 0, 91, "ABC", 24}, {8, 1, 3, std::string(3000, 'a'), 22},
    };
    for (const Case& c : cases) {
        auto record = PDF417(c.data, c.level, c.columns, c.rows);
        EXPECT_EQ(TestPDF417Data(record.get()), c.code) << c.level << " " << c.columns << " " << c.rows;
    }
}

// ---- MaxiCode ----

std::unique_ptr<sMaxiCodeData> Maxi(bool structured, const char* postal, int extension, int service, int country,
                                    const std::string& message) {
    auto record = std::make_unique<sMaxiCodeData>();
    std::memset(record.get(), 0, sizeof(sMaxiCodeData));
    record->Structured = structured;
    std::memcpy(record->PostalCode, postal, std::strlen(postal));
    record->PostalExtension = extension;
    record->ServiceClass = service;
    record->CountryCode = country;
    std::memcpy(record->Message, message.data(), message.size());
    return record;
}

QImage PaintBitmap(const std::vector<uint8_t>& bytes, int margin) {
    const Matrix m = FromBlock(bytes, 2, false);
    QImage image(m.width + 2 * margin, m.height + 2 * margin, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.At(x, y)) image.scanLine(y + margin)[x + margin] = 0;
    return image;
}

// The reader gives postal code, country code and service class separated by GS.
TEST_F(EncoderTest, MaxiCodeReadsBackAtBothResolutions) {
    struct Case {
        bool structured;
        const char* postal;
        int extension, service, country;
        std::string message, want;
    };
    const Case cases[] = {
        {true, "15238", 2802, 1, 840, "YOUR MESSAGE HERE", "152382802\x1D" "840\x1D" "001\x1DYOUR MESSAGE HERE"},
        {true, "12345", 42, 1, 840, "LEADING ZEROS", "123450042\x1D" "840\x1D" "001\x1DLEADING ZEROS"},
        {true, "B1050", 0, 12, 56, "MODE THREE", "B1050 \x1D" "056\x1D" "012\x1DMODE THREE"},
        {false, "", 0, 0, 0, "Unstructured, as typed", "Unstructured, as typed"},
    };
    struct Resolution {
        int (*encode)(sMaxiCodeData*, HGLOBAL*);
        int width, height;
    };
    const Resolution resolutions[] = {{DLLMaxiCode, 209, 199}, {DLLMaxiCode300, 299, 298}};
    for (const Resolution& r : resolutions)
        for (const Case& c : cases) {
            auto record = Maxi(c.structured, c.postal, c.extension, c.service, c.country, c.message);
            ASSERT_EQ(TestMaxi3Data(record.get()), 0) << c.message;
            HGLOBAL block = 0;
            ASSERT_EQ(r.encode(record.get(), &block), 0);
            const std::vector<uint8_t> bytes = Take(block);
            EXPECT_EQ(Int16At(&bytes[0]), r.width);
            EXPECT_EQ(Int16At(&bytes[2]), r.height);
            EXPECT_LE(bytes.size(), sizeof(sMaxiCodeData::Bitmap) + 4);
            EXPECT_EQ(DecodeImage(PaintBitmap(bytes, 20), "MaxiCode"), c.want);
        }
}

TEST_F(EncoderTest, MaxiCodeDrawnTwiceAfterOneCheck) {
    auto record = Maxi(false, "", 0, 0, 0, "TWICE");
    ASSERT_EQ(TestMaxi3Data(record.get()), 0);
    for (int (*encode)(sMaxiCodeData*, HGLOBAL*) : {DLLMaxiCode, DLLMaxiCode, DLLMaxiCode300}) {
        HGLOBAL block = 0;
        ASSERT_EQ(encode(record.get(), &block), 0);
        EXPECT_EQ(DecodeImage(PaintBitmap(Take(block), 20), "MaxiCode"), "TWICE");
    }
}

TEST_F(EncoderTest, MaxiCodeRefusals) {
    auto empty = Maxi(false, "", 0, 0, 0, "");
    EXPECT_EQ(TestMaxi3Data(empty.get()), 22);
    auto badExtension = Maxi(true, "12345", 10000, 1, 840, "X");
    EXPECT_EQ(TestMaxi3Data(badExtension.get()), 24);
    auto badPostal = Maxi(true, "12A45", 1, 1, 840, "X");
    EXPECT_EQ(TestMaxi3Data(badPostal.get()), 24);
    auto badCountry = Maxi(true, "B1050", 0, 1, 1000, "X");
    EXPECT_EQ(TestMaxi3Data(badCountry.get()), 24);
    EXPECT_FALSE(trace.empty());
}

}  // namespace
