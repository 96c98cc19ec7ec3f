/*
 * Builds the records sent to the suite's printer drivers and reads the answer to the font query.
 * The query's length follows from the driver version, and the answer's length then tells the
 * reader where the fields lie, so a record must come back at the length it was sent. Texts go into
 * zeroed fields and are cut to fit.
 */
#include "own_driver_records.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kEscape = 27;
constexpr size_t kMaxTitle = 15;

// Copies at most size - 1 bytes, so that the zero the record was cleared with stays.
template <size_t N>
void PutText(char (&field)[N], std::string_view text) {
    std::copy_n(text.begin(), std::min(text.size(), N - 1), field);
}

// The download job's names: ESC ESC "#003" and the job number.
template <size_t N>
void PutDownloadName(char (&field)[N], int job) {
    // Job 3999 gives ESC ESC "#003999", nine characters and the closing zero, which fits the
    // shortest field of 16.
    std::snprintf(field, N, "%c%c#%06d", kEscape, kEscape, job);
}

// The font query's sizes by the driver's interface version, and where its fields after
// the face name begin.
constexpr size_t kShortFontQuery = 26, kMiddleFontQuery = 68, kLongFontQuery = 128;
constexpr size_t kLongFaceShift = 48;  // the 32-byte face and its zero byte push the fields on
constexpr size_t kScreenFaceBytes = 15;

// The format id thus lies at 20 in the two shorter records and at 68 in the longest.
size_t FontQueryShift(size_t length) { return length == kLongFontQuery ? kLongFaceShift : 0; }

void PutWord(std::vector<uint8_t>& record, size_t offset, int value) {
    // There is no range check here, so the caller must keep both bytes inside the record.
    const auto word = static_cast<int16_t>(value);
    std::memcpy(record.data() + offset, &word, sizeof word);
}

int GetWord(const std::vector<uint8_t>& record, size_t offset) {
    int16_t word = 0;
    // A word beyond the record's end reads as 0.
    if (offset + sizeof word <= record.size()) std::memcpy(&word, record.data() + offset, sizeof word);
    return word;
}

}  // namespace

std::vector<uint8_t> MakeFontQuery(int driverVersion, std::string_view face) {
    const size_t length = driverVersion <= 2 ? kShortFontQuery : driverVersion <= 4 ? kMiddleFontQuery : kLongFontQuery;
    const size_t faceField = length == kLongFontQuery ? 32 : 16;
    std::vector<uint8_t> record(length, 0);
    PutWord(record, 0, int(length));
    // A face of 16 characters fills the short field without a closing zero. In the longest record
    // the byte after the 32 stays zero.
    std::copy_n(face.begin(), std::min(face.size(), faceField), record.begin() + 4);
    PutWord(record, 20 + FontQueryShift(length), -1);
    return record;
}

TDriverFontInfo ReadFontAnswer(const std::vector<uint8_t>& record) {
    TDriverFontInfo info;
    const size_t k = FontQueryShift(record.size());
    info.FormatId = GetWord(record, 20 + k);
    info.Flags = GetWord(record, 22 + k);
    info.InternalLeading = GetWord(record, 24 + k);
    if (record.size() < kMiddleFontQuery) {
        // The 26-byte record ends before the spacing words, so the flag that promises them is
        // taken out.
        info.Flags &= ~TDriverFontInfo::GivesSpacing;
        return info;
    }
    info.SpacingMin = GetWord(record, 26 + k);
    info.SpacingMax = GetWord(record, 28 + k);
    const auto* screen = reinterpret_cast<const char*>(record.data() + 30 + k);
    // The name may fill all 15 bytes without a zero, so the search for its end stops there.
    info.ScreenFace.assign(screen, strnlen(screen, kScreenFaceBytes));
    return info;
}

TJobHeader MakeJobHeader(bool downloadMode, std::string_view labelFile) {
    TJobHeader header;
    if (downloadMode) {
        PutDownloadName(header.Title, 3999);
        PutDownloadName(header.Second, 3998);
        PutDownloadName(header.Third, 3997);
        return header;
    }
    // Both kinds of slash count: "labels\box.lbl" gives "box.lbl", and a path ending in a slash
    // gives "NEWLABEL".
    const size_t slash = labelFile.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? labelFile : labelFile.substr(slash + 1);
    PutText(header.Title, name.empty() ? std::string_view("NEWLABEL") : name.substr(0, kMaxTitle));
    return header;
}

TVariableRecord MakeVariableRecord(const TPromptedVariable& variable) {
    TVariableRecord record;
    record.Length = static_cast<int16_t>(variable.Length);
    // The two numberings differ: centred is 3 in the variable and 2 in the record, and right (2)
    // is sent as 0.
    record.Justification = variable.Justification == 1 ? 1 : variable.Justification == 3 ? 2 : 0;
    record.PadCharacter = variable.PadCharacter;
    record.VariableId = static_cast<int16_t>(variable.Id);
    PutText(record.Name, variable.Name);
    PutText(record.DefaultValue, variable.DefaultValue);
    PutText(record.Prompt, variable.Prompt.empty() ? variable.Name : variable.Prompt);
    PutText(record.Prefix, variable.Prefix);
    PutText(record.Suffix, variable.Suffix);
    return record;
}
