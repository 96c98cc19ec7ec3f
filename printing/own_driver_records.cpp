#include "own_driver_records.h"

#include <algorithm>
#include <cstdio>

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
    std::snprintf(field, N, "%c%c#%06d", kEscape, kEscape, job);
}

}  // namespace

TJobHeader MakeJobHeader(bool downloadMode, std::string_view labelFile) {
    TJobHeader header;
    if (downloadMode) {
        PutDownloadName(header.Title, 3999);
        PutDownloadName(header.Second, 3998);
        PutDownloadName(header.Third, 3997);
        return header;
    }
    const size_t slash = labelFile.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? labelFile : labelFile.substr(slash + 1);
    PutText(header.Title, name.empty() ? std::string_view("NEWLABEL") : name.substr(0, kMaxTitle));
    return header;
}

TVariableRecord MakeVariableRecord(const TPromptedVariable& variable) {
    TVariableRecord record;
    record.Length = static_cast<int16_t>(variable.Length);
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
