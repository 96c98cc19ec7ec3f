#include "matrix_encoders.h"

#include "linum3.h"
#include "pattern_bits.h"
#include "pattern_block.h"

#include "platform/codepage.h"

#include <zint.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

constexpr int TooLong = BS_BAD_LENGTH;
constexpr int BadData = BS_BAD_DATA;
constexpr int Failed = BS_ENCODING_FAILED;

// The largest symbols fit their record's matrix area: QR Code version 40, Aztec Code
// of 32 layers (151 modules), Data Matrix 144 x 144, PDF417 of 30 columns and 90 rows.
static_assert(177 * QRRowBytes <= sizeof(sQRData::Matrix));
static_assert(151 * ((151 + 7) / 8) <= sizeof(sAztecData::Matrix));
static_assert(144 * (144 / 8) <= sizeof(sDataMatrixData::Matrix));
static_assert(90 * ((17 * (30 + 4) + 1 + 7) / 8) <= sizeof(sPDF417Data::Matrix));

EncoderTrace& Trace() {
    static EncoderTrace trace;
    return trace;
}

int Refuse(int code, const std::string& text) {
    if (Trace()) Trace()(text);
    return code;
}

std::string Format(const char* format, int a, int b = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

Symbol NewSymbol(int symbology) {
    Symbol symbol(ZBarcode_Create());
    if (symbol) {
        symbol->symbology = symbology;
        symbol->input_mode = DATA_MODE;  // the bytes as they stand (Windows-1252)
    }
    return symbol;
}

// libzint's errors as the engine's codes; its warnings (below ZINT_ERROR) are success.
int EngineCode(int zintResult) {
    if (zintResult < ZINT_ERROR) return 0;
    switch (zintResult) {
    case ZINT_ERROR_TOO_LONG: return TooLong;
    case ZINT_ERROR_INVALID_DATA:
    case ZINT_ERROR_INVALID_CHECK:
    case ZINT_ERROR_INVALID_OPTION:
    case ZINT_ERROR_USES_ECI:
    case ZINT_ERROR_NONCOMPLIANT: return BadData;
    default: return Failed;
    }
}

// The character sets by the ECIs AIM assigns them: 3 ISO 8859-1, 23 Windows-1252,
// 26 UTF-8.
constexpr int Latin1Eci = 3;
constexpr int Windows1252Eci = 23;
constexpr int Utf8Eci = 26;

// The bytes an encoder gets for the record's data, and the ECI that names their
// character set (0: none).
struct EncoderBytes {
    std::string Bytes;
    int Eci = 0;
};

// The five codes to which Windows-1252 assigns no character.
bool IsUnassigned(uint8_t c) { return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D; }

// The data are Windows-1252 bytes. Pure ASCII data go as they always did, without an
// ECI. Data beyond ASCII name their character set, so that no reader has to guess one
// (a QR reader takes the bytes of "ÄÖÜ" for Shift JIS katakana), and go as they stand
// where a set holds them all: with no byte from 0x80 to 0x9F they are ISO 8859-1's
// characters (ECI 3); holding Windows-1252's own characters there (the euro sign,
// quotation marks, dashes...), Windows-1252 (ECI 23). A code Windows-1252 leaves
// unassigned is no character of it, and a reader of ECI 23 cannot give it back: such
// data go as UTF-8 of the characters the label shows (ECI 26).
EncoderBytes ForEncoder(const uint8_t* data, int length) {
    EncoderBytes out;
    out.Bytes.assign(reinterpret_cast<const char*>(data), size_t(std::max(length, 0)));
    const auto has = [&out](auto test) {
        return std::any_of(out.Bytes.begin(), out.Bytes.end(), [&test](char c) { return test(uint8_t(c)); });
    };
    if (!has([](uint8_t c) { return c >= 0x80; })) return out;
    if (has(IsUnassigned)) {
        out.Bytes = platform::AnsiToUnicode(out.Bytes).toUtf8().toStdString();
        out.Eci = Utf8Eci;
    } else {
        out.Eci = has([](uint8_t c) { return c <= 0x9F && c >= 0x80; }) ? Windows1252Eci : Latin1Eci;
    }
    return out;
}

// libzint's encoding of the bytes as the engine's code.
int EncodeBytes(zint_symbol& symbol, const uint8_t* data, int length) {
    const EncoderBytes bytes = ForEncoder(data, length);
    symbol.eci = bytes.Eci;
    return EngineCode(
        ZBarcode_Encode(&symbol, reinterpret_cast<const unsigned char*>(bytes.Bytes.data()), int(bytes.Bytes.size())));
}

int Encode(zint_symbol& symbol, const uint8_t* data, int length, const char* name) {
    const int code = EncodeBytes(symbol, data, length);
    if (code) return Refuse(code, std::string(name) + ": " + symbol.errtxt);
    return 0;
}

int CheckLength(int length, int capacity, const char* name) {
    if (length < 1 || length > capacity)
        return Refuse(TooLong, name + Format(": data length %d outside 1 to %d", length, capacity));
    return 0;
}

// What is kept of a finished symbol: its size and its modules, each row's bits as libzint
// packs them. libzint's own record holds room for its largest symbol (30 KB) whatever
// it made, and a print keeps the symbols of a label.
struct TMatrix {
    int Width = 0;
    int Rows = 0;
    std::vector<uint8_t> Modules;  // rows of (Width + 7) / 8 bytes
};

int PackedRowBytes(const TMatrix& symbol) { return (symbol.Width + 7) / 8; }

TMatrix MatrixOf(const zint_symbol& symbol) {
    TMatrix matrix{symbol.width, symbol.rows, {}};
    const size_t rowBytes = size_t(PackedRowBytes(matrix));
    matrix.Modules.reserve(size_t(symbol.rows) * rowBytes);
    for (int row = 0; row < symbol.rows; ++row)
        matrix.Modules.insert(matrix.Modules.end(), symbol.encoded_data[row], symbol.encoded_data[row] + rowBytes);
    return matrix;
}

bool ModuleIsSet(const TMatrix& symbol, int row, int column) {
    return (symbol.Modules[size_t(row) * size_t(PackedRowBytes(symbol)) + size_t(column >> 3)] >> (column & 7)) & 1;
}

void PutInt16(uint8_t* at, int value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

void PutInt32(uint8_t* at, int value) {
    PutInt16(at, value);
    PutInt16(at + 2, value >> 16);
}

// A new zero-filled movable block of `size` bytes filled by `fill`.
template <class Fill>
int MakeBlock(size_t size, HGLOBAL* block, const char* name, Fill fill) {
    uint8_t* bytes = nullptr;
    const HGLOBAL handle = NewLockedPatternBlock(size, &bytes);
    if (!handle) return Refuse(Failed, std::string(name) + ": no memory for the result");
    fill(bytes);
    GlobalUnlock(handle);
    *block = handle;
    return 0;
}

// The module matrix as rows of rowBytes bytes after a header of headerBytes.
int PackMatrix(const TMatrix& symbol, int headerBytes, int rowBytes, bool msbFirst, HGLOBAL* block,
               const char* name, void (*header)(uint8_t*, const TMatrix&)) {
    const size_t size = size_t(headerBytes) + size_t(symbol.Rows) * size_t(rowBytes);
    return MakeBlock(size, block, name, [&](uint8_t* bytes) {
        header(bytes, symbol);
        for (int row = 0; row < symbol.Rows; ++row) {
            uint8_t* line = bytes + headerBytes + size_t(row) * rowBytes;
            for (int column = 0; column < symbol.Width; ++column)
                if (ModuleIsSet(symbol, row, column)) SetPatternBit(line, column, msbFirst);
        }
    });
}

// What an encoder reads of its record, as bytes: the data and the settings, never the
// matrix, the orientation or the sizes the record also holds. Symbols are kept by it.
class EncoderKey {
public:
    EncoderKey& Int(int32_t value) {
        bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
        return *this;
    }
    // The first `length` of `capacity` bytes, the length clamped to the area.
    EncoderKey& Bytes(const void* data, int32_t length, size_t capacity) {
        const size_t count = std::min(size_t(std::max(length, 0)), capacity);
        Int(length);
        bytes_.append(static_cast<const char*>(data), count);
        return *this;
    }
    std::string Take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

std::string KeyOf(const sQRData& d) {
    return EncoderKey().Int(d.Model).Int(d.Level).Int(d.Option).Bytes(d.Data, d.DataLength, sizeof d.Data).Take();
}

std::string KeyOf(const sAztecData& d) {
    return EncoderKey()
        .Int(d.FlagA)
        .Int(d.SizeCode)
        .Int(d.SymbolCount)
        .Bytes(d.Data, d.DataLength, sizeof d.Data)
        .Take();
}

std::string KeyOf(const sDataMatrixData& d) {
    return EncoderKey()
        .Int(d.Ecc)
        .Int(d.RequestedRows)
        .Int(d.RequestedColumns)
        .Bytes(d.Data, d.DataLength, sizeof d.Data)
        .Take();
}

std::string KeyOf(const sPDF417Data& d) {
    return EncoderKey()
        .Int(d.SecurityLevel)
        .Int(d.RequestedColumns)
        .Int(d.RequestedRows)
        .Bytes(d.Data, d.DataLength, sizeof d.Data)
        .Take();
}

std::string KeyOf(const sMaxiCodeData& d) {
    return EncoderKey()
        .Int(d.Structured)
        .Bytes(d.PostalCode, sizeof d.PostalCode, sizeof d.PostalCode)
        .Int(d.PostalExtension)
        .Int(d.ServiceClass)
        .Int(d.CountryCode)
        .Bytes(d.Message, sizeof d.Message, sizeof d.Message)
        .Take();
}

// The symbologies check a record and then encode the very same data, and a print
// encodes each value again when it paints it. The symbols made last are kept by what
// the encoder read to make them, so that a label encodes each of its values once:
// the encoders read nothing else, so the same key gives the same symbol. Only symbols
// made without refusal are kept, since a refusal also leaves a sentence in the trace.
// MaxiCode keeps libzint's record, as libzint draws its hexagons from it; the others
// keep their matrix.
template <class Record>
using KeptForm = std::conditional_t<std::is_same_v<Record, sMaxiCodeData>, Symbol, TMatrix>;

const zint_symbol* Pointer(const Symbol& symbol) { return symbol.get(); }
const TMatrix* Pointer(const TMatrix& matrix) { return &matrix; }

template <class Record>
class RecentSymbols {
public:
    using Form = KeptForm<Record>;

    // The kept symbol made from this key, else null.
    auto Find(const std::string& key) -> decltype(Pointer(std::declval<const Form&>())) {
        const auto kept = Locate(key);
        if (kept == entries_.end()) return nullptr;
        std::rotate(entries_.begin(), kept, kept + 1);  // the latest use first
        return Pointer(entries_.front().second);
    }
    // The kept symbol made from this key, given up; else null.
    Symbol Take(const std::string& key) {
        const auto kept = Locate(key);
        if (kept == entries_.end()) return nullptr;
        Symbol symbol = std::move(kept->second);
        entries_.erase(kept);
        return symbol;
    }
    auto Keep(std::string key, Form symbol) -> decltype(Pointer(std::declval<const Form&>())) {
        if (entries_.size() == Capacity) entries_.pop_back();
        entries_.emplace(entries_.begin(), std::move(key), std::move(symbol));
        return Pointer(entries_.front().second);
    }

private:
    // Enough for every two-dimensional symbol of a label.
    static constexpr size_t Capacity = 8;
    using Entries = std::vector<std::pair<std::string, Form>>;

    typename Entries::iterator Locate(const std::string& key) {
        return std::find_if(entries_.begin(), entries_.end(), [&](const auto& entry) { return entry.first == key; });
    }

    Entries entries_;
};

template <class Record>
RecentSymbols<Record>& Kept() {
    thread_local RecentSymbols<Record> kept;
    return kept;
}

// ---- QR Code (ISO/IEC 18004) ----

constexpr const char* QRName = "QR Code";
constexpr int QRMaxModules = 177;  // version 40

int EncodeQR(const sQRData& data, Symbol& made) {
    zint_symbol& symbol = *made;
    if (!CanMakeQRModel(data.Model))
        return Refuse(BadData, Format("QR Code: model %d cannot be made; only model 2", data.Model));
    switch (data.Level) {
    case 'L': symbol.option_1 = 1; break;
    case 'M': symbol.option_1 = 2; break;
    case 'Q': symbol.option_1 = 3; break;
    case 'H': symbol.option_1 = 4; break;
    default:
        return Refuse(BadData, Format("QR Code: error-correction level code %d is not L, M, Q or H", data.Level));
    }
    if (data.Option < 0 || data.Option > 9)
        return Refuse(BadData, Format("QR Code: option code %d outside 0 to 9", data.Option));
    // Codes 1 to 8 force mask pattern code - 1; libzint takes the mask plus one in bits 8 up.
    if (data.Option >= 1 && data.Option <= 8) symbol.option_3 = data.Option << 8;
    if (const int code = CheckLength(data.DataLength, int(sizeof data.Data), QRName)) return code;
    return Encode(symbol, data.Data, data.DataLength, QRName);
}

// ---- Aztec Code (ISO/IEC 24778) ----

constexpr const char* AztecName = "Aztec Code";

// The smallest of libzint's four levels (10, 23, 36, 50 % plus 3 codewords) that
// gives at least the percentage; 0 above the highest.
int AztecLevel(int percent) {
    constexpr int levels[] = {10, 23, 36, 50};
    for (int i = 0; i < 4; ++i)
        if (percent <= levels[i]) return i + 1;
    return 0;
}

int EncodeAztec(const sAztecData& data, Symbol& made) {
    zint_symbol& symbol = *made;
    const int code = data.SizeCode;
    if (code >= 1 && code <= 99) {
        symbol.option_1 = AztecLevel(code);
        if (!symbol.option_1)
            return Refuse(BadData, Format("Aztec Code: error correction of %d %% is above the highest level, 50 %%",
                                          code));
    } else if (code >= 101 && code <= 104) {
        symbol.option_2 = code - 100;  // compact, 1 to 4 layers
    } else if (code >= 201 && code <= 232) {
        symbol.option_2 = code - 200 + 4;  // full range, 1 to 32 layers
    } else if (code == 300) {
        symbol.symbology = BARCODE_AZRUNE;
    } else if (code != 0) {
        return Refuse(BadData, Format("Aztec Code: size code %d unknown", code));
    }
    if (!CanMakeAztecSymbolCount(data.SymbolCount))
        return Refuse(BadData, Format("Aztec Code: a series of %d symbols cannot be made; the record does not "
                                      "say which symbol of the series this is",
                                      data.SymbolCount));
    if (data.FlagA && code != 300) symbol.output_options |= READER_INIT;
    if (const int length = CheckLength(data.DataLength, int(sizeof data.Data), AztecName)) return length;
    return Encode(symbol, data.Data, data.DataLength, AztecName);
}

// ---- Data Matrix (ISO/IEC 16022) ----

constexpr const char* DataMatrixName = "Data Matrix";
constexpr int DataMatrixCapacity = 2000;

struct EccSize {
    int Rows, Columns;
    int ZintSize;  // libzint's size number
};

// The ECC 200 sizes in order of data capacity (ISO/IEC 16022, table 7).
constexpr EccSize EccSizes[] = {
    {10, 10, 1},    {12, 12, 2},    {8, 18, 25},    {14, 14, 3},    {8, 32, 26},    {16, 16, 4},
    {12, 26, 27},   {18, 18, 5},    {20, 20, 6},    {12, 36, 28},   {22, 22, 7},    {16, 36, 29},
    {24, 24, 8},    {26, 26, 9},    {16, 48, 30},   {32, 32, 10},   {36, 36, 11},   {40, 40, 12},
    {44, 44, 13},   {48, 48, 14},   {52, 52, 15},   {64, 64, 16},   {72, 72, 17},   {80, 80, 18},
    {88, 88, 19},   {96, 96, 20},   {104, 104, 21}, {120, 120, 22}, {132, 132, 23}, {144, 144, 24},
};

// The record's value of ECC 200.
constexpr int DataMatrixEcc200 = 26;

// The old ECC levels by their value: ECC 000, 010, 040 ... 140.
constexpr int OldEccNames[] = {0, 10, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140};

int EncodeDataMatrix(const sDataMatrixData& data, Symbol& symbol) {
    if (data.Ecc >= 0 && data.Ecc <= 12)
        return Refuse(BadData, Format("Data Matrix: ECC %03d cannot be made; only ECC 200", OldEccNames[data.Ecc]));
    if (!CanMakeDataMatrixEcc(data.Ecc)) return Refuse(BadData, Format("Data Matrix: ECC value %d unknown", data.Ecc));
    if (const int code = CheckLength(data.DataLength, DataMatrixCapacity, DataMatrixName)) return code;
    const int rows = data.RequestedRows, columns = data.RequestedColumns;
    if (rows < 0 || columns < 0)
        return Refuse(BadData, Format("Data Matrix: %d rows by %d columns is no ECC 200 size", rows, columns));
    if (rows == 0 && columns == 0) {
        symbol->option_3 = DM_SQUARE;
        return Encode(*symbol, data.Data, data.DataLength, DataMatrixName);
    }
    bool sized = false;
    for (const EccSize& size : EccSizes) {
        if ((rows && size.Rows != rows) || (columns && size.Columns != columns)) continue;
        sized = true;
        symbol = NewSymbol(BARCODE_DATAMATRIX);
        if (!symbol) return Refuse(Failed, "Data Matrix: no memory for the encoder");
        symbol->option_2 = size.ZintSize;
        const int code = EncodeBytes(*symbol, data.Data, data.DataLength);
        if (code != TooLong) return code ? Refuse(code, std::string("Data Matrix: ") + symbol->errtxt) : 0;
    }
    if (!sized)
        return Refuse(BadData, Format("Data Matrix: %d rows by %d columns is no ECC 200 size", rows, columns));
    return Refuse(TooLong, Format("Data Matrix: the data does not fit %d rows by %d columns", rows, columns));
}

// ---- PDF417 (ISO/IEC 15438) ----

constexpr const char* PDF417Name = "PDF417";

int EncodePDF417(const sPDF417Data& data, Symbol& made) {
    zint_symbol& symbol = *made;
    if (data.SecurityLevel < 0 || data.SecurityLevel > 8)
        return Refuse(BadData, Format("PDF417: security level %d outside 0 to 8", data.SecurityLevel));
    if (data.RequestedColumns < 0 || data.RequestedColumns > 30)
        return Refuse(BadData, Format("PDF417: %d columns outside 1 to 30", data.RequestedColumns));
    if (data.RequestedRows != 0 && (data.RequestedRows < 3 || data.RequestedRows > 90))
        return Refuse(BadData, Format("PDF417: %d rows outside 3 to 90", data.RequestedRows));
    symbol.option_1 = data.SecurityLevel;
    symbol.option_2 = data.RequestedColumns;
    symbol.option_3 = data.RequestedRows;
    // Columns and rows asked for are kept or the data refused, never silently grown.
    symbol.warn_level = WARN_FAIL_ALL;
    if (const int code = CheckLength(data.DataLength, int(sizeof data.Data), PDF417Name)) return code;
    return Encode(symbol, data.Data, data.DataLength, PDF417Name);
}

// ---- MaxiCode (ISO/IEC 16023) ----

constexpr const char* MaxiCodeName = "MaxiCode";
constexpr int MaxiCodeBitmapBytes = sizeof(sMaxiCodeData::Bitmap);

int EncodeMaxiCode(const sMaxiCodeData& data, Symbol& made) {
    zint_symbol& symbol = *made;
    const int messageLength = int(strnlen(data.Message, sizeof data.Message));
    if (data.Structured) {
        if (data.ServiceClass < 0 || data.ServiceClass > 999 || data.CountryCode < 0 || data.CountryCode > 999)
            return Refuse(BadData, Format("MaxiCode: service class %d or country code %d is not 3 digits",
                                          data.ServiceClass, data.CountryCode));
        const std::string postal(data.PostalCode, strnlen(data.PostalCode, sizeof data.PostalCode));
        char primary[sizeof symbol.primary];
        if (data.CountryCode == 840) {
            if (data.PostalExtension < 0 || data.PostalExtension > 9999)
                return Refuse(BadData, Format("MaxiCode: postal code extension %d is not 4 digits",
                                              data.PostalExtension));
            // The extension always keeps its 4 digits, leading zeros included.
            std::snprintf(primary, sizeof primary, "%s%04d%03d%03d", postal.c_str(), data.PostalExtension,
                          data.CountryCode, data.ServiceClass);
            symbol.option_1 = 2;
        } else {
            std::snprintf(primary, sizeof primary, "%s%03d%03d", postal.c_str(), data.CountryCode, data.ServiceClass);
            symbol.option_1 = 3;
        }
        std::memcpy(symbol.primary, primary, sizeof primary);
    } else {
        symbol.option_1 = 4;
    }
    if (messageLength == 0) return Refuse(TooLong, "MaxiCode: no message");
    return Encode(symbol, reinterpret_cast<const uint8_t*>(data.Message), messageLength, MaxiCodeName);
}

// The finished symbol drawn by libzint at the given scale (its hexagon is 10 x scale
// pixels wide), repacked as a one-bit bitmap.
int DrawMaxiCode(sMaxiCodeData* data, HGLOBAL* block, float scale) {
    if (!block) return Failed;
    *block = 0;
    if (!data) return BadData;
    Symbol symbol = Kept<sMaxiCodeData>().Take(KeyOf(*data));
    if (!symbol) {
        symbol = NewSymbol(BARCODE_MAXICODE);
        if (!symbol) return Refuse(Failed, "MaxiCode: no memory for the encoder");
        if (const int code = EncodeMaxiCode(*data, symbol)) return code;
    }
    symbol->scale = scale;
    symbol->output_options |= BARCODE_NO_QUIET_ZONES;
    if (const int code = EngineCode(ZBarcode_Buffer(symbol.get(), 0)))
        return Refuse(code, std::string("MaxiCode: ") + symbol->errtxt);
    const int width = symbol->bitmap_width, height = symbol->bitmap_height;
    const int rowBytes = (width + 7) / 8;
    return MakeBlock(4 + size_t(height) * rowBytes, block, MaxiCodeName, [&](uint8_t* bytes) {
        PutInt16(bytes, width);
        PutInt16(bytes + 2, height);
        for (int y = 0; y < height; ++y) {
            const unsigned char* pixels = symbol->bitmap + size_t(y) * width * 3;  // RGB
            for (int x = 0; x < width; ++x)
                if (pixels[3 * x] < 128) SetPatternBit(bytes + 4 + size_t(y) * rowBytes, x, true);
        }
    });
}

// Hexagon scales: 7 pixels at 200 dpi (0.89 mm, near the standard's 0.88 mm) and 10
// pixels at 300 dpi, the largest whose bitmap (299 x 298) fits the record's area.
constexpr float MaxiCodeScale200 = 0.7f;
constexpr float MaxiCodeScale300 = 1.0f;
static_assert(((299 + 7) / 8) * 298 <= MaxiCodeBitmapBytes);

template <class Record>
using Encoder = int (*)(const Record&, Symbol&);

// The record's symbol made by encode, kept for the next call on the same bytes; null
// with the refusal in code when it cannot be made.
template <class Record>
auto MakeSymbol(const Record& data, int symbology, const char* name, Encoder<Record> encode, int& code)
    -> decltype(Pointer(std::declval<const KeptForm<Record>&>())) {
    code = 0;
    std::string key = KeyOf(data);
    if (const auto* kept = Kept<Record>().Find(key)) return kept;
    Symbol symbol = NewSymbol(symbology);
    if (!symbol) {
        code = Refuse(Failed, std::string(name) + ": no memory for the encoder");
        return nullptr;
    }
    code = encode(data, symbol);
    if (code) return nullptr;
    if constexpr (std::is_same_v<KeptForm<Record>, Symbol>)
        return Kept<Record>().Keep(std::move(key), std::move(symbol));
    else
        return Kept<Record>().Keep(std::move(key), MatrixOf(*symbol));
}

template <class Record>
int Check(Record* data, int symbology, const char* name, Encoder<Record> encode) {
    if (!data) return BadData;
    int code = 0;
    MakeSymbol(*data, symbology, name, encode, code);
    return code;
}

}  // namespace

void SetEncoderTrace(EncoderTrace trace) { Trace() = std::move(trace); }

bool CanMakeQRModel(int model) { return model == 2; }

bool CanMakeDataMatrixEcc(int ecc) { return ecc == DataMatrixEcc200; }

bool CanMakeAztecSymbolCount(int symbolCount) { return symbolCount == 1; }

int TestQRData(sQRData* data) { return Check(data, BARCODE_QRCODE, QRName, EncodeQR); }

int DLLQR(sQRData* data, HGLOBAL* block) {
    if (!block) return Failed;
    *block = 0;
    if (!data) return BadData;
    int code = 0;
    const TMatrix* symbol = MakeSymbol(*data, BARCODE_QRCODE, QRName, EncodeQR, code);
    if (!symbol) return code;
    if (symbol->Width != symbol->Rows || symbol->Width > QRMaxModules)
        return Refuse(Failed, Format("QR Code: unexpected symbol of %d by %d modules", symbol->Width, symbol->Rows));
    return PackMatrix(*symbol, 4, QRRowBytes, false, block, QRName,
                      [](uint8_t* bytes, const TMatrix& s) { PutInt32(bytes, s.Width); });
}

int TestAztecData(sAztecData* data) { return Check(data, BARCODE_AZTEC, AztecName, EncodeAztec); }

int DLLAztec(sAztecData* data, HGLOBAL* block) {
    if (!block) return Failed;
    *block = 0;
    if (!data) return BadData;
    int code = 0;
    const TMatrix* symbol = MakeSymbol(*data, BARCODE_AZTEC, AztecName, EncodeAztec, code);
    if (!symbol) return code;
    return PackMatrix(*symbol, 8, PackedRowBytes(*symbol), true, block, AztecName,
                      [](uint8_t* bytes, const TMatrix& s) {
                          PutInt32(bytes, s.Width);
                          PutInt32(bytes + 4, s.Rows);
                      });
}

int TestDataMatrixData(sDataMatrixData* data) {
    return Check(data, BARCODE_DATAMATRIX, DataMatrixName, EncodeDataMatrix);
}

int DLLDMatrix(sDataMatrixData* data, HGLOBAL* block) {
    if (!block) return Failed;
    *block = 0;
    if (!data) return BadData;
    int code = 0;
    const TMatrix* symbol = MakeSymbol(*data, BARCODE_DATAMATRIX, DataMatrixName, EncodeDataMatrix, code);
    if (!symbol) return code;
    return PackMatrix(*symbol, 4, PackedRowBytes(*symbol), true, block, DataMatrixName,
                      [](uint8_t* bytes, const TMatrix& s) {
                          PutInt16(bytes, s.Rows);
                          PutInt16(bytes + 2, s.Width);
                      });
}

int TestPDF417Data(sPDF417Data* data) { return Check(data, BARCODE_PDF417, PDF417Name, EncodePDF417); }

int DLLPDF417(sPDF417Data* data, HGLOBAL* block) {
    if (!block) return Failed;
    *block = 0;
    if (!data) return BadData;
    int code = 0;
    const TMatrix* symbol = MakeSymbol(*data, BARCODE_PDF417, PDF417Name, EncodePDF417, code);
    if (!symbol) return code;
    return PackMatrix(*symbol, 4, PackedRowBytes(*symbol), true, block, PDF417Name,
                      [](uint8_t* bytes, const TMatrix& s) {
                          PutInt16(bytes, s.Width);
                          PutInt16(bytes + 2, s.Rows);
                      });
}

int TestMaxi3Data(sMaxiCodeData* data) { return Check(data, BARCODE_MAXICODE, MaxiCodeName, EncodeMaxiCode); }

int DLLMaxiCode(sMaxiCodeData* data, HGLOBAL* block) { return DrawMaxiCode(data, block, MaxiCodeScale200); }

int DLLMaxiCode300(sMaxiCodeData* data, HGLOBAL* block) { return DrawMaxiCode(data, block, MaxiCodeScale300); }
