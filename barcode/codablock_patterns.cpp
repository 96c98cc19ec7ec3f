#include "codablock_patterns.h"

#include "code128_patterns.h"
#include "pattern_block.h"

#include <algorithm>

namespace {

enum class TCodeSet { A, B, C };

// The values that one data character takes, the bytes it uses and the set after it.
struct TCodablockStep {
    uint8_t values[4];
    int count = 0;
    int consumed = 0;
    TCodeSet set = TCodeSet::B;

    void Put(uint8_t value) { values[count++] = value; }
};

const uint8_t* Table(TCodeSet set) {
    return set == TCodeSet::A ? Code128Tables.a : Code128Tables.b;
}

// Row indicators and the symbol checks go as one value in code set C, and in A or B
// as the value of the character that AIM ISS-X-24 (tables D.2, D.3, F.1) assigns.
uint8_t SumValue(int k, TCodeSet set) {
    if (set == TCodeSet::C) return uint8_t(k);
    if (k < 32) return uint8_t(k + 64);
    if (k < 48) return uint8_t(k - 32);
    return uint8_t(k - 22);
}

// One encoding of the data; the digit runs and the look-ahead are worked out once and
// serve every layout tried.
class CodablockEncoder {
public:
    CodablockEncoder(const char* data, int length);

    int Encode(int columns, int rows, std::vector<uint8_t>& values);

private:
    unsigned char At(int p) const { return data_[p]; }
    uint8_t Pair(int p) const { return uint8_t((At(p) - '0') * 10 + (At(p + 1) - '0')); }
    TCodeSet RowStartSet() const;
    void PushRowIndicator(int row, int rows);
    bool EncodeCodablockChar(int free, TCodablockStep& step) const;
    void EncodeInOtherSet(int c, TCodablockStep& step) const;
    void PadCodablockRow(int n);
    void AppendSymbolChecks();
    void AppendRowCheck();

    const unsigned char* data_;
    int length_;
    // Digits from each position on (plain digits; one entry more for the end).
    std::vector<int> digits_;
    // From each position on, a byte 0 to 31 comes before any byte 96 to 127.
    std::vector<bool> controlFirst_;
    int k1_ = 0;
    int k2_ = 0;

    std::vector<uint8_t>* out_ = nullptr;
    int pos_ = 0;
    TCodeSet set_ = TCodeSet::B;
    size_t rowStart_ = 0;
};

CodablockEncoder::CodablockEncoder(const char* data, int length)
    : data_(reinterpret_cast<const unsigned char*>(data)),
      length_(length),
      digits_(static_cast<size_t>(length) + 1, 0),
      controlFirst_(static_cast<size_t>(length) + 1, false) {
    for (int p = length - 1; p >= 0; --p) {
        const unsigned char b = At(p);
        digits_[p] = (b >= '0' && b <= '9') ? digits_[p + 1] + 1 : 0;
        controlFirst_[p] = b < 32 || (!(b >= 96 && b <= 127) && controlFirst_[p + 1]);
    }
    CodablockSymbolChecks(data, length, &k1_, &k2_);
}

// A row starts in C for two digits or more (after a FNC1 as well), in A for a byte
// whose extended form is a control character or when a control character comes
// before any lower-case one, else in B.
TCodeSet CodablockEncoder::RowStartSet() const {
    const unsigned char b = At(pos_);
    if (digits_[pos_] >= 2 || (b == Fnc1Byte && digits_[pos_ + 1] >= 2)) return TCodeSet::C;
    if ((b >= 128 && b <= 160) || controlFirst_[pos_]) return TCodeSet::A;
    return TCodeSet::B;
}

// The first row counts the rows (rows - 2); row i >= 1 carries i + 42.
void CodablockEncoder::PushRowIndicator(int row, int rows) {
    out_->push_back(SumValue(row == 0 ? rows - 2 : row + 42, set_));
}

bool CodablockEncoder::EncodeCodablockChar(int free, TCodablockStep& step) const {
    if (pos_ >= length_) return false;
    step = TCodablockStep{};
    step.set = set_;
    step.consumed = 1;
    const unsigned char b = At(pos_);
    int d = digits_[pos_];
    if (set_ == TCodeSet::C) {
        if (b == Fnc1Byte) {
            step.Put(Code128Fnc1);
        } else if (d >= 2) {
            step.Put(Pair(pos_));
            step.consumed = 2;
        } else {
            // Leave C for the set the character (or its extended form) needs, or the
            // one that the look-ahead prefers.
            const int c = b & 0x7F;
            step.set = c < 32 ? TCodeSet::A : c >= 96 ? TCodeSet::B : controlFirst_[pos_] ? TCodeSet::A : TCodeSet::B;
            step.Put(Code128Tables.c[step.set == TCodeSet::A ? CodeAIndex : CodeBIndex]);
            if (b >= 128) step.Put(Table(step.set)[Fnc4Index]);
            step.Put(Table(step.set)[c]);
        }
        return true;
    }
    // Near the row's end a run of four digits or more cannot take C: digit by digit.
    if (d >= 4 && free < 3 && (free % 2 == 0 || d % 2 == 1)) d = 1;
    if (b == Fnc1Byte) {
        step.Put(Code128Fnc1);
    } else if (d % 2 == 1 || (d > 0 && length_ - pos_ < free)) {
        step.Put(Table(set_)[b]);
    } else if (d >= 4) {
        step.Put(Code128CodeC);
        step.Put(Pair(pos_));
        step.Put(Pair(pos_ + 2));
        step.consumed = 4;
        step.set = TCodeSet::C;
    } else {
        if (b >= 128) step.Put(Table(set_)[Fnc4Index]);
        const int c = b & 0x7F;
        if (Table(set_)[c] != Code128NotEncodable)
            step.Put(Table(set_)[c]);
        else
            EncodeInOtherSet(c, step);
    }
    return true;
}

// A character of the other of A and B: a change of set when the look-ahead (from the
// character on) wants that set, else a SHIFT for this one character.
void CodablockEncoder::EncodeInOtherSet(int c, TCodablockStep& step) const {
    const TCodeSet other = set_ == TCodeSet::A ? TCodeSet::B : TCodeSet::A;
    const TCodeSet wanted = controlFirst_[pos_] ? TCodeSet::A : TCodeSet::B;
    if (wanted == other) {
        step.Put(Table(set_)[other == TCodeSet::A ? CodeAIndex : CodeBIndex]);
        step.set = other;
    } else {
        step.Put(Code128Shift);
    }
    step.Put(Table(other)[c]);
}

// Free positions alternate CODE B and CODE C, starting with CODE B outside B.
void CodablockEncoder::PadCodablockRow(int n) {
    for (int i = 0; i < n; ++i) {
        const bool toC = set_ == TCodeSet::B;
        out_->push_back(toC ? Code128CodeC : Code128CodeB);
        set_ = toC ? TCodeSet::C : TCodeSet::B;
    }
}

void CodablockEncoder::AppendSymbolChecks() {
    out_->push_back(SumValue(k1_, set_));
    out_->push_back(SumValue(k2_, set_));
}

void CodablockEncoder::AppendRowCheck() {
    out_->push_back(Code128CheckValue(out_->data() + rowStart_, static_cast<int>(out_->size() - rowStart_)));
}

int CodablockEncoder::Encode(int columns, int rows, std::vector<uint8_t>& values) {
    if (columns < CodablockMinColumns) return CodablockColumnsTooFew;
    if (columns > CodablockMaxColumns) return CodablockColumnsTooMany;
    if (rows < CodablockMinRows) return CodablockRowsTooFew;
    if (rows > CodablockMaxRows) return CodablockRowsTooMany;
    values.clear();
    values.reserve(static_cast<size_t>(rows * CodablockValuesPerRow(columns)));
    out_ = &values;
    pos_ = 0;
    for (int row = 0; row < rows; ++row) {
        rowStart_ = values.size();
        values.push_back(Code128StartA);
        set_ = pos_ < length_ ? RowStartSet() : TCodeSet::B;
        // The selector as a character of code set A: SHIFT stands for A itself.
        values.push_back(set_ == TCodeSet::A ? Code128Shift : set_ == TCodeSet::B ? Code128CodeB : Code128CodeC);
        PushRowIndicator(row, rows);
        int free = columns;
        TCodablockStep step;
        while (EncodeCodablockChar(free, step) && step.count <= free) {
            values.insert(values.end(), step.values, step.values + step.count);
            free -= step.count;
            pos_ += step.consumed;
            set_ = step.set;
        }
        if (row < rows - 1) {
            PadCodablockRow(free);
        } else {
            if (free < 2) return CodablockDataDoesNotFit;
            PadCodablockRow(free - 2);
            AppendSymbolChecks();
        }
        AppendRowCheck();
    }
    return pos_ < length_ ? CodablockDataDoesNotFit : 0;
}

// The first count of rows (columns fixed) or columns (rows fixed) in the range that holds the data.
int FirstFit(CodablockEncoder& encoder, int* vary, int first, int last, int fixed, bool varyColumns,
             std::vector<uint8_t>& values) {
    int result = CodablockDataDoesNotFit;
    for (int n = first; n <= last; ++n) {
        *vary = n;
        result = varyColumns ? encoder.Encode(n, fixed, values) : encoder.Encode(fixed, n, values);
        if (result == 0) break;
    }
    return result;
}

}  // namespace

void CodablockSymbolChecks(const char* data, int length, int* k1, int* k2) {
    int sum1 = 0;
    int sum2 = 0;
    for (int p = 0; p < length; ++p) {
        const int b = static_cast<unsigned char>(data[p]);
        sum1 = (sum1 + (p + 1) % 86 * b) % 86;
        sum2 = (sum2 + p % 86 * b) % 86;
    }
    *k1 = sum1;
    *k2 = sum2;
}

int EncodeCodablockRows(const char* data, int length, int columns, int rows, std::vector<uint8_t>& values) {
    CodablockEncoder encoder(data, length);
    return encoder.Encode(columns, rows, values);
}

int LayoutCodablock(const char* data, int length, int* columns, int* rows, std::vector<uint8_t>& values) {
    CodablockEncoder encoder(data, length);
    if (*columns && *rows) return encoder.Encode(*columns, *rows, values);
    if (*columns)
        return FirstFit(encoder, rows, CodablockMinRows, CodablockMaxRows, *columns, false, values);
    if (*rows)
        return FirstFit(encoder, columns, CodablockMinColumns, CodablockMaxColumns, *rows, true, values);
    // Both automatic: the rows from the length as plain Code 128, for the first column
    // count at least twice the rows; then as few columns from there as hold the data.
    // Beyond 62 columns by 31 rows (1,983 values) there is no such layout.
    const int n = static_cast<int>(EncodeCode128(data, length, Code128ModeAuto).size());
    for (int k = CodablockMinColumns; k <= CodablockMaxColumns; ++k) {
        const int r = std::max(CodablockMinRows, n / k);
        if (r <= CodablockMaxRows && k >= 2 * r) {
            *rows = r;
            return FirstFit(encoder, columns, k, CodablockMaxColumns, r, true, values);
        }
    }
    return CodablockDataDoesNotFit;
}

HGLOBAL MakeCodablockPattern(const uint8_t* values, int columns, int rows, int* modules) {
    *modules = CodablockModulesPerRow(columns);
    const int rowBytes = (*modules + 7) / 8;
    uint8_t* bits = nullptr;
    HGLOBAL block = NewLockedPatternBlock(static_cast<size_t>(rows * rowBytes), &bits);
    if (!block) return 0;
    const int perRow = CodablockValuesPerRow(columns);
    for (int r = 0; r < rows; ++r) DrawCode128Values(values + r * perRow, bits + r * rowBytes, perRow);
    GlobalUnlock(block);
    return block;
}
