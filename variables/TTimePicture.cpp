#include "variables/TTimePicture.h"

#include "variables/TIntlSettings.h"
#include "variables/TTimeValidator.h"
#include "variables/TVarStep.h"
#include "variables/clock.h"
#include "variables/modes.h"

#include <QTime>

#include <algorithm>
#include <cctype>

namespace {

int Direction(int incrementType) {
    if (incrementType == 1 || incrementType == 3) return 1;
    if (incrementType == 2) return -1;
    return 0;
}

// a mod m into 0 to m - 1, and the carry a / m rounded toward minus infinity.
long long FloorMod(long long a, long long m, long long& carry) {
    carry = a / m;
    long long r = a % m;
    if (r < 0) {
        r += m;
        --carry;
    }
    return r;
}

bool IsHms(char c) {
    switch (c) {
    case 'H': case 'M': case 'S': case 'h': case 'm': case 's':
        return true;
    default:
        return false;
    }
}

}  // namespace

TTimePicture::TTimePicture() : TPicture(Time) {
    TIntlSettings intl(TIntlSettings::FromWinIni);
    intl.BuildTimePicture(text_, true);
    if (text_.find(':') != std::string::npos) return;
    // Another separator in WIN.INI: the picture language knows only ':'.
    int depth = 0;
    for (char& c : text_) {
        if (c == '{') ++depth;
        if (depth == 0 && !IsHms(c)) c = ':';
        if (c == '}' && depth > 0) --depth;
    }
}

bool TTimePicture::AmPmTexts(const std::string& picture, std::string& am, std::string& pm) {
    am.clear();
    pm.clear();
    const size_t open = picture.find('{');
    if (open == std::string::npos) return false;
    const size_t close = picture.find('}', open);
    if (close == std::string::npos) return false;
    const std::string inner = picture.substr(open + 1, close - open - 1);
    const size_t comma = inner.find(',');
    if (comma == std::string::npos) return false;
    am = inner.substr(0, std::min<size_t>(comma, 4));
    pm = inner.substr(comma + 1, 4);
    return true;
}

TIntlSettings TTimePicture::Settings() const {
    TIntlSettings intl(TIntlSettings::BuiltIn);
    std::string am, pm;
    AmPmTexts(text_, am, pm);
    const bool twentyFour = text_.find('h') == std::string::npos;
    const bool leadingZero = text_.find("hh") != std::string::npos || text_.find("HH") != std::string::npos;
    const bool seconds = text_.find_first_of("sS") != std::string::npos;
    intl.SetTimeFormat(twentyFour, ":", am, pm, leadingZero, seconds);
    return intl;
}

bool TTimePicture::ReadTime(const std::string& value, int& hour, int& minute, int& second) const {
    hour = minute = second = 0;
    return Settings().ParseTime(value, hour, minute, second) == 0;
}

void TTimePicture::Parse(const std::string& value) {
    ReadTime(value, hour_, minute_, second_);
    parsed_ = true;
    partsText_ = value;
}

void TTimePicture::WriteParts(std::string& out) {
    Settings().FormatTime(out, hour_, minute_, second_);
    partsText_ = out;
}

void TTimePicture::AllocHistory(int labels) { AllocPartsHistory(labels); }

void TTimePicture::SaveState(int index) { SaveParts(index, hour_, minute_, second_); }

// The next sheet goes on from the whole time, seconds the picture does not show included.
void TTimePicture::RestoreState(int index) { RestoreParts(index, hour_, minute_, second_); }

bool TTimePicture::IsValidText(const std::string& value) const {
    int hour = 0, minute = 0, second = 0;
    return ReadTime(value, hour, minute, second) && QTime::isValid(hour, minute, second);
}

bool TTimePicture::IsValidPicture(std::string& picture, bool strict) const {
    std::transform(picture.begin(), picture.end(), picture.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    int colons = 0;
    std::string headed;
    std::string stretch;
    const auto endStretch = [&]() {
        if (stretch.empty()) return true;
        if (stretch.size() > 2 || stretch.find_first_not_of(stretch[0]) != std::string::npos) return false;
        if (headed.find(stretch[0]) != std::string::npos) return false;
        headed += stretch[0];
        stretch.clear();
        return true;
    };
    size_t i = 0;
    while (i < picture.size()) {
        const char c = picture[i];
        if (c == '{') {
            int depth = 0;
            do {
                if (picture[i] == '{') ++depth;
                if (picture[i] == '}') --depth;
                ++i;
            } while (i < picture.size() && depth > 0);
            continue;
        }
        if (c == ':') {
            if (stretch.empty() || !endStretch()) return false;
            if (++colons > 3) return false;
        } else if (c == 'H' || c == 'M' || c == 'S') {
            stretch += c;
        } else {
            return false;
        }
        ++i;
    }
    if (!endStretch()) return false;
    if (!strict) return true;
    return headed.find('H') != std::string::npos && headed.find('M') != std::string::npos;
}

int TTimePicture::GetSampleText(std::string& out) {
    if (IsDataPreviewMode()) {
        const QTime now = ClockTime();
        Settings().FormatTime(out, now.hour(), now.minute(), now.second());
        return 0;
    }
    const size_t open = text_.find('{');
    if (open == std::string::npos) {
        out = text_;
        return 0;
    }
    const size_t end = text_.find_first_of(",}", open + 1);
    out = text_.substr(0, open) + text_.substr(open + 1, (end == std::string::npos ? text_.size() : end) - open - 1);
    return 0;
}

int TTimePicture::Compare(const std::string& a, const std::string& b) {
    int ha = 0, ma = 0, sa = 0, hb = 0, mb = 0, sb = 0;
    ReadTime(a, ha, ma, sa);
    ReadTime(b, hb, mb, sb);
    const std::array<int, 3> left{ha, ma, sa}, right{hb, mb, sb};
    if (left == right) return 0;
    return left > right ? 1 : -1;
}

int TTimePicture::Step(std::string& value, const TVarStep& step, int incrementType) {
    if (!HoldsValue(value)) Parse(value);
    const long long d = Direction(incrementType);
    long long carry = 0;
    long long seconds = second_;
    if (step.StepSec != 0) seconds += d * step.StepSec;
    second_ = static_cast<int>(FloorMod(seconds, 60, carry));
    long long minutes = minute_ + carry;
    if (step.StepMin != 0) minutes += d * step.StepMin;
    minute_ = static_cast<int>(FloorMod(minutes, 60, carry));
    long long hours = (hour_ + carry) % 24;
    if (step.StepHour != 0) hours += d * step.StepHour;
    hour_ = static_cast<int>(FloorMod(hours, 24, carry));
    WriteParts(value);
    return 0;
}

int TTimePicture::SetFromClock(std::string& out, const QDateTime& when) {
    const QTime time = when.time();
    hour_ = time.hour();
    minute_ = time.minute();
    second_ = time.second();
    parsed_ = true;
    WriteParts(out);
    return 0;
}

int TTimePicture::ParseInput(const std::string& text, std::string& out) {
    // Always the new text: parts cached from an earlier value must not replace it.
    Parse(text);
    WriteParts(out);
    return 0;
}

int TTimePicture::StoredForm(const std::string& text, std::string& out) const {
    int hour = 0, minute = 0, second = 0;
    ReadTime(text, hour, minute, second);
    Settings().FormatTime(out, hour, minute, second);
    return 0;
}

int TTimePicture::Format(const std::string& value, std::string& out, TPicture* input) {
    // The input's parts when they stand for this value (a counter's seconds); any
    // other value, a preview's or a default's, is read as the input reads it, and
    // the input's parts stay as they are.
    const TTimePicture* source = dynamic_cast<TTimePicture*>(input);
    if (source && source->HoldsValue(value)) {
        hour_ = source->hour_;
        minute_ = source->minute_;
        second_ = source->second_;
    } else {
        (source ? source : this)->ReadTime(value, hour_, minute_, second_);
    }
    WriteParts(out);
    return 0;
}

std::unique_ptr<TValidator> TTimePicture::MakeEditValidator() const {
    return std::make_unique<TTimeValidator>(this);
}

int TTimePicture::GetMaxTextLength() const {
    // Two-digit hours, before and after noon: the longer of the AM and PM texts.
    const TIntlSettings intl = Settings();
    std::string morning, evening;
    intl.FormatTime(morning, 10, 0, 0);
    intl.FormatTime(evening, 22, 0, 0);
    return static_cast<int>(std::max(morning.size(), evening.size()));
}
