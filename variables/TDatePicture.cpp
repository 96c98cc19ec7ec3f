#include "variables/TDatePicture.h"

#include "variables/TDateValidator.h"
#include "variables/TIntlSettings.h"
#include "variables/TVarStep.h"
#include "variables/clock.h"
#include "variables/modes.h"

#include <QDate>

#include <algorithm>
#include <cctype>

namespace {

int Direction(int incrementType) {
    if (incrementType == 1 || incrementType == 3) return 1;
    if (incrementType == 2) return -1;
    return 0;
}

int DayOfYear(int day, int month, int year) {
    const QDate date(year, month, day);
    return date.isValid() ? date.dayOfYear() : 0;
}

// Lowers the day until the date exists (31 January plus a month is 28 February).
void ClampDay(int& day, int month, int year) {
    while (day > 1 && !TDatePicture::IsValidDate(day, month, year)) --day;
}

}  // namespace

TDatePicture::TDatePicture() : TPicture(Date) {
    TIntlSettings intl(TIntlSettings::FromWinIni);
    intl.GetDatePicture(text_);
}

TIntlSettings TDatePicture::Settings() const {
    TIntlSettings intl(TIntlSettings::BuiltIn);
    intl.NormalizeDatePicture(text_);
    return intl;
}

void TDatePicture::ReadDate(const std::string& value, int& day, int& month, int& year) const {
    Settings().ParseDate(value, day, month, year);
}

void TDatePicture::Parse(const std::string& value) {
    ReadDate(value, day_, month_, year_);
    parsed_ = true;
    partsText_ = value;
}

bool TDatePicture::IsValidDate(int day, int month, int year) {
    return year >= 1 && year <= 9999 && QDate(year, month, day).isValid();
}

int TDatePicture::WeekNumber(int day, int month, int year) {
    if (!IsValidDate(day, month, year)) return 0;
    const int w = QDate(year, 1, 1).dayOfWeek();
    const int doy = DayOfYear(day, month, year);
    int offset;
    if (1 >= w) {
        const int diff = 1 - w;
        offset = diff > 3 ? 13 - diff : 6 - diff;
    } else {
        const int diff = w - 1;
        offset = diff > 3 ? diff - 1 : diff + 6;
    }
    return (doy + offset) / 7;
}

void TDatePicture::WriteDate(std::string& out, int day, int month, int year) const {
    Settings().FormatDate(out, day, month, year, DayOfYear(day, month, year), WeekNumber(day, month, year));
}

void TDatePicture::WriteParts(std::string& out) {
    WriteDate(out, day_, month_, year_);
    partsText_ = out;
}

void TDatePicture::AllocHistory(int labels) { AllocPartsHistory(labels); }

void TDatePicture::SaveState(int index) { SaveParts(index, day_, month_, year_); }

// The next sheet goes on from the whole date, the century a YY picture does not show included.
void TDatePicture::RestoreState(int index) { RestoreParts(index, day_, month_, year_); }

bool TDatePicture::IsValidText(const std::string& value) const {
    int day = 0, month = 0, year = 0;
    ReadDate(value, day, month, year);
    return IsValidDate(day, month, year);
}

bool TDatePicture::IsValidPicture(std::string& picture, bool strict) const {
    if (!strict) return true;
    std::transform(picture.begin(), picture.end(), picture.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    char separator = 0;
    int separators = 0;
    std::string headed;
    size_t i = 0;
    while (true) {
        // One stretch: a letter repeated, up to its limit.
        if (i >= picture.size()) return false;
        const char letter = picture[i];
        int limit;
        switch (letter) {
        case 'D': case 'M': case 'W': limit = 2; break;
        case 'Y': limit = 4; break;
        case 'J': limit = 3; break;
        default: return false;
        }
        if (headed.find(letter) != std::string::npos) return false;
        headed += letter;
        int run = 0;
        while (i < picture.size() && picture[i] == letter) {
            ++run;
            ++i;
        }
        if (run > limit) return false;
        if (i == picture.size()) break;
        const char c = picture[i++];
        if (c != '.' && c != '/' && c != '-') return false;
        if (separator != 0 && c != separator) return false;
        separator = c;
        if (++separators > 3) return false;
    }
    return headed.find('D') != std::string::npos && headed.find('M') != std::string::npos &&
           headed.find('Y') != std::string::npos;
}

int TDatePicture::GetSampleText(std::string& out) {
    if (!IsDataPreviewMode()) {
        out = text_;
        return 0;
    }
    const QDate today = ClockToday();
    TIntlSettings intl = Settings();
    intl.FormatDate(out, today.day(), today.month(), today.year(), today.dayOfYear(),
                    WeekNumber(today.day(), today.month(), today.year()));
    return 0;
}

int TDatePicture::Compare(const std::string& a, const std::string& b) {
    int da = 0, ma = 0, ya = 0, db = 0, mb = 0, yb = 0;
    ReadDate(a, da, ma, ya);
    ReadDate(b, db, mb, yb);
    const std::array<int, 3> left{ya, ma, da}, right{yb, mb, db};
    if (left == right) return 0;
    return left > right ? 1 : -1;
}

int TDatePicture::Step(std::string& value, const TVarStep& step, int incrementType) {
    if (!HoldsValue(value)) Parse(value);
    const int d = Direction(incrementType);
    if (step.StepYear > 0) {
        year_ = std::clamp(year_ + d * std::min(step.StepYear, 9999), 1, 9999);
        ClampDay(day_, month_, year_);
    }
    if (step.StepMon > 0) {
        // Months counted from year 0 so that the carry into the year is one division.
        long long months = static_cast<long long>(year_) * 12 + (month_ - 1) + static_cast<long long>(d) * step.StepMon;
        months = std::clamp(months, 12LL, 9999LL * 12 + 11);
        year_ = static_cast<int>(months / 12);
        month_ = static_cast<int>(months % 12) + 1;
        ClampDay(day_, month_, year_);
    }
    if (step.StepDay > 0 && IsValidDate(day_, month_, year_)) {
        const QDate moved = QDate(year_, month_, day_).addDays(static_cast<qint64>(d) * step.StepDay);
        if (IsValidDate(moved.day(), moved.month(), moved.year())) {
            day_ = moved.day();
            month_ = moved.month();
            year_ = moved.year();
        }
    }
    WriteParts(value);
    return 0;
}

int TDatePicture::SetFromClock(std::string& out, const QDateTime& when) {
    const QDate date = when.date();
    day_ = date.day();
    month_ = date.month();
    year_ = date.year();
    parsed_ = true;
    WriteParts(out);
    return 0;
}

int TDatePicture::ParseInput(const std::string& text, std::string& out) {
    Parse(text);
    WriteParts(out);
    return 0;
}

int TDatePicture::StoredForm(const std::string& text, std::string& out) const {
    int day = 0, month = 0, year = 0;
    ReadDate(text, day, month, year);
    WriteDate(out, day, month, year);
    return 0;
}

int TDatePicture::Format(const std::string& value, std::string& out, TPicture* input) {
    // The input's parts when they stand for this value (a given or counted century);
    // any other value is read as the input reads it (this picture reads it when the
    // input cannot read a date), and the input's parts stay as they are.
    const TDatePicture* source = dynamic_cast<TDatePicture*>(input);
    if (source && source->HoldsValue(value)) {
        day_ = source->day_;
        month_ = source->month_;
        year_ = source->year_;
    } else {
        (source ? source : this)->ReadDate(value, day_, month_, year_);
    }
    WriteParts(out);
    return 0;
}

std::unique_ptr<TValidator> TDatePicture::MakeEditValidator() const {
    return std::make_unique<TDateValidator>(this);
}

int TDatePicture::GetMaxTextLength() const { return Settings().GetMaxDateLength(); }
