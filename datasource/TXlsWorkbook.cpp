/*
 * Reads a binary workbook in two ways that are joined by sheet name. The constructor opens it with
 * libfreexl for the names and cells, then loads the raw workbook stream and looks up where each
 * sheet's records start. ReadSheet takes the cell values from libfreexl and afterwards walks the
 * sheet's records to add boolean and error cells again as text. sheetNames_ and sheetOffsets_ run
 * parallel, so one index serves both and libfreexl's own sheet number.
 */
#include "TXlsWorkbook.h"

#include "EDatabaseError.h"
#include "cell_text.h"

#include "platform/TCompoundFile.h"
#include "platform/TStorage.h"
#include "platform/TStorageStream.h"
#include "platform/codepage.h"

#include <QDate>
#include <QString>

#include <freexl.h>

#include <cstdio>
#include <limits>
#include <map>

namespace {

// BIFF record types.
constexpr uint16_t kBof = 0x0809;
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kBoundSheet = 0x0085;
constexpr uint16_t kBoolErr = 0x0205;
constexpr uint16_t kFormula = 0x0006;
constexpr uint16_t kBiff8 = 0x0600;
// Marks a sheet whose start in the stream was not found; ReadSheet then leaves out the second
// pass.
constexpr uint32_t kNoOffset = std::numeric_limits<uint32_t>::max();

std::string ansiFromUtf8(const char* text) { return platform::UnicodeToAnsi(QString::fromUtf8(text ? text : "")); }

// Little-endian, and the caller checks that both bytes exist. The casts to unsigned char matter
// where char is signed: a byte 0xFF would otherwise widen to -1 and set the high bits too.
uint16_t u16(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
}

uint32_t u32(const std::string& bytes, size_t at) { return u16(bytes, at) | static_cast<uint32_t>(u16(bytes, at + 2)) << 16; }

// Walks the records from `offset` to the substream's end, calling `visit` with each
// record's type, the position of its data and the data's length.
template <class Visit>
void walkRecords(const std::string& stream, size_t offset, Visit visit) {
    // A record is a four-byte header, type and length, followed by its data: one at 0 with length
    // 16 puts the next at 20.
    while (offset + 4 <= stream.size()) {
        const uint16_t type = u16(stream, offset);
        const uint16_t length = u16(stream, offset + 2);
        const size_t data = offset + 4;
        // A record that runs past the stream ends the walk, so a visitor may read anything within
        // the length it is given without checking the stream's size.
        if (data + length > stream.size()) return;
        if (type == kEof) return;
        visit(type, data, length);
        offset = data + length;
    }
}

// A sheet's name in a BOUNDSHEET record, as UTF-8.
std::string boundSheetName(const std::string& stream, size_t data, uint16_t length, bool biff8) {
    // The data holds the sheet's offset (4 bytes), flags (2), the count of characters (1) and the
    // name. In BIFF8 a flag byte comes before the name, so its characters start at 8 instead of 7.
    if (length < 8) return {};
    const size_t count = static_cast<unsigned char>(stream[data + 6]);
    QString name;
    if (!biff8) {
        for (size_t i = 0; i < count && data + 7 + i < data + length; ++i)
            name += QChar(static_cast<unsigned char>(stream[data + 7 + i]));
        return name.toStdString();
    }
    // Bit 0 set means two bytes for each character; clear means one byte, the low half of the code
    // unit.
    const bool wide = stream[data + 7] & 0x01;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = data + 8 + (wide ? 2 * i : i);
        // The count comes from the file, so the name stops at the record's end even when the count
        // promises more.
        if (at + (wide ? 2 : 1) > data + length) break;
        name += QChar(wide ? u16(stream, at) : static_cast<unsigned char>(stream[at]));
    }
    return name.toStdString();
}

// BIFF8 files name the stream "Workbook", older ones "Book". An empty result is no error: no
// offsets are found then, and the cells stay as libfreexl gives them.
std::string readWorkbookStream(const std::string& nativePath) {
    std::unique_ptr<platform::TCompoundFile> file;
    if (platform::TCompoundFile::Open(nativePath, platform::StgMode::Read, file) != platform::StgResult::Ok) return {};
    std::string bytes;
    for (const char* name : {"Workbook", "Book"}) {
        std::shared_ptr<platform::TStorageStream> stream;
        if (file->Root()->OpenStream(name, stream) == platform::StgResult::Ok &&
            stream->ReadAll(bytes) == platform::StgResult::Ok)
            return bytes;
    }
    return {};
}

}  // namespace

TXlsWorkbook::TXlsWorkbook(const std::string& nativePath) {
    if (const int result = freexl_open(nativePath.c_str(), &handle_); result != FREEXL_OK) {
        handle_ = nullptr;
        DatabaseError("The workbook cannot be read (libfreexl error " + std::to_string(result) + ").");
    }
    unsigned int value = 0;
    if (freexl_get_info(handle_, FREEXL_BIFF_DATEMODE, &value) == FREEXL_OK)
        date1904_ = value == FREEXL_BIFF_DATEMODE_1904;
    unsigned int count = 0;
    freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count);
    std::vector<std::string> utf8Names;
    // libfreexl takes sheet numbers as unsigned short, so the bound keeps the cast below from
    // wrapping round to an earlier sheet.
    for (unsigned int i = 0; i < count && i <= std::numeric_limits<unsigned short>::max(); ++i) {
        const char* name = nullptr;
        freexl_get_worksheet_name(handle_, static_cast<unsigned short>(i), &name);
        // The UTF-8 form is kept beside the Windows-1252 one because the lookup below compares
        // UTF-8, where no character is lost.
        utf8Names.emplace_back(name ? name : "");
        sheetNames_.push_back(ansiFromUtf8(name));
    }

    // Where each sheet's records begin, from the sheet list of the workbook's globals.
    stream_ = readWorkbookStream(nativePath);
    std::map<std::string, uint32_t> offsets;
    bool biff8 = true;
    walkRecords(stream_, 0, [&](uint16_t type, size_t data, uint16_t length) {
        // The BOF record comes first in the stream and decides how the sheet names after it are
        // decoded.
        if (type == kBof && length >= 2) biff8 = u16(stream_, data) == kBiff8;
        if (type == kBoundSheet && length >= 6)
            offsets.emplace(boundSheetName(stream_, data, length, biff8), u32(stream_, data));
    });
    // Matching by name rather than position keeps the offsets right when the record list also
    // holds sheets that are not worksheets. Pushing one entry for each name, found or not, keeps
    // the indexes parallel.
    for (const std::string& name : utf8Names) {
        const auto found = offsets.find(name);
        sheetOffsets_.push_back(found == offsets.end() ? kNoOffset : found->second);
    }
}

TXlsWorkbook::~TXlsWorkbook() {
    if (handle_) freexl_close(handle_);
}

TSheetCells TXlsWorkbook::ReadSheet(size_t index) {
    // The selection is state of the handle: the extent and cell calls below refer to the sheet
    // selected last.
    if (freexl_select_active_worksheet(handle_, static_cast<unsigned short>(index)) != FREEXL_OK)
        DatabaseError("The sheet cannot be selected.");
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle_, &rows, &columns) != FREEXL_OK)
        DatabaseError("The sheet's extent cannot be read.");
    TSheetCells cells;
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value{};
            if (freexl_get_cell_value(handle_, r, c, &value) != FREEXL_OK)
                DatabaseError("The cell in row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1) +
                              " cannot be read.");
            std::string text;
            switch (value.type) {
                case FREEXL_CELL_INT: text = NumberText(value.value.int_value); break;
                case FREEXL_CELL_DOUBLE: text = NumberText(value.value.double_value); break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT: text = value.value.text_value ? value.value.text_value : ""; break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME: {
                    // A field that sscanf does not reach keeps its default: a date alone gets
                    // midnight, a time alone stays on 1899-12-30, which is day 0.
                    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
                    const char* at = value.value.text_value ? value.value.text_value : "";
                    if (value.type != FREEXL_CELL_TIME)
                        std::sscanf(at, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second);
                    else
                        std::sscanf(at, "%d:%d:%d", &hour, &minute, &second);
                    // Days are counted from 1899-12-30, so 2024-01-01 gives 45292; a time of
                    // 13:30:15 gives 48615 seconds.
                    const int64_t days = QDate(1899, 12, 30).daysTo(QDate(year, month, day));
                    text = DateText(days, hour * 3600 + minute * 60 + second);
                    break;
                }
                default: break;
            }
            cells.Add(r + 1, c + 1, text);
        }
    // Runs after the loop, since it adds text for cells that the loop has already added as
    // numbers.
    if (sheetOffsets_[index] != kNoOffset) ReadBooleansAndErrors(sheetOffsets_[index], cells);
    return cells;
}

void TXlsWorkbook::ReadBooleansAndErrors(uint32_t offset, TSheetCells& cells) const {
    // The offset comes from the file, so it must point at a BOF record before anything is read
    // from there. The walk starts behind that record.
    if (offset + 4 > stream_.size() || u16(stream_, offset) != kBof) return;
    walkRecords(stream_, offset + 4 + u16(stream_, offset + 2), [&](uint16_t type, size_t data, uint16_t length) {
        if (type == kBoolErr && length >= 8) {
            // Records count rows and columns from 0, TSheetCells is given them from 1. Byte 6 is
            // the value and byte 7 tells an error code from a boolean.
            const auto row = static_cast<uint32_t>(u16(stream_, data) + 1);
            const auto column = static_cast<uint32_t>(u16(stream_, data + 2) + 1);
            const auto value = static_cast<uint8_t>(stream_[data + 6]);
            cells.Add(row, column, stream_[data + 7] ? ErrorText(value) : BooleanText(value != 0));
        } else if (type == kFormula && length >= 14 && u16(stream_, data + 12) == 0xFFFF) {
            // A formula whose cached result is a boolean (1) or an error (2).
            const auto row = static_cast<uint32_t>(u16(stream_, data) + 1);
            const auto column = static_cast<uint32_t>(u16(stream_, data + 2) + 1);
            const auto kind = static_cast<uint8_t>(stream_[data + 6]);
            const auto value = static_cast<uint8_t>(stream_[data + 8]);
            if (kind == 1) cells.Add(row, column, BooleanText(value != 0));
            if (kind == 2) cells.Add(row, column, ErrorText(value));
        }
    });
}
