// Feeds arbitrary picture texts and values to the pictures of every type, to the
// date, time and number parsers of the international settings, and to the picture
// validator. Input: one byte choosing the picture type, then the picture text and
// the value separated by the first NUL byte.
#include "variables/TIntlSettings.h"
#include "variables/TPXPictureValidator.h"
#include "variables/TPicture.h"
#include "variables/TVarStep.h"
#include "variables/TVarValidator.h"

#include <QDateTime>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// WIN.INI lives in the settings folder; a run keeps away from a person's settings
// and removes its own (empty) folder at the end.
struct SettingsFolder {
    std::string path = "/tmp/pictures-fuzz-" + std::to_string(::getpid());
    ~SettingsFolder() { ::rmdir(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static const SettingsFolder folder;
    setenv("BRIMVALE_SETTINGS_DIR", folder.path.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int type = data[0] % 8;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t split = rest.find('\0');
    std::string pictureText = rest.substr(0, split);
    const std::string value = split == std::string::npos ? std::string() : rest.substr(split + 1);

    auto picture = TPicture::Create(type);
    picture->SetText(pictureText);
    auto input = TPicture::Create(type);
    input->SetText(pictureText);
    picture->IsValidPicture(pictureText, true);
    picture->IsValidText(value);
    std::string out;
    picture->ParseInput(value, out);
    picture->Format(value, out, input.get());
    picture->Compare(value, out);
    picture->GetSampleText(out);
    TVarStep step;
    step.Init(type == TPicture::Time ? TVarStep::TimeKind : TVarStep::DateKind);
    step.StepInt = static_cast<int32_t>(value.size()) * 997;
    step.StepDay = static_cast<int32_t>(pictureText.size()) * 389;
    step.StepMon = static_cast<int32_t>(value.size()) * 13;
    step.StepYear = static_cast<int32_t>(pictureText.size());
    step.StepSec = static_cast<uint8_t>(value.size());
    std::string stepped = value;
    picture->Step(stepped, step, 1);
    picture->Step(stepped, step, 2);
    picture->SetFromClock(out, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)));
    if (auto validator = picture->MakeEditValidator()) {
        std::string typed = value;
        validator->IsValidInput(typed, false);
        validator->IsValid(value);
    }

    TIntlSettings intl;
    intl.NormalizeDatePicture(pictureText);
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    intl.ParseDate(value, day, month, year);
    intl.FormatDate(out, day, month, year, 400, 60);
    intl.SetTimeFormat(value.size() % 2, pictureText.substr(0, 3), value.substr(0, 5), pictureText, 1, 1);
    intl.ParseTime(value, hour, minute, second);
    intl.FormatTime(out, hour, minute, second);
    double x = 0;
    intl.SetNumberFormat(value.substr(0, 2), pictureText.substr(0, 2), static_cast<int>(value.size() % 20), 0);
    intl.ParseNumber(value, x);
    intl.FormatNumber(out, x, -1, true);

    TPXPictureValidator validator(pictureText, true);
    std::string typed = value;
    validator.Picture(typed, true);

    TCharSet all;
    all.AddRange(1, 255);
    TVarValidator lines(nullptr, static_cast<int>(pictureText.size() % 5), static_cast<int>(value.size() % 7), true, all);
    typed = value;
    lines.IsValidInput(typed, false);
    return 0;
}
