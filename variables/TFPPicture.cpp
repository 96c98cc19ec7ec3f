#include "variables/TFPPicture.h"

#include "variables/TCharSet.h"
#include "variables/TIntlSettings.h"
#include "variables/TVarStep.h"
#include "variables/TVordFilterValidator.h"
#include "variables/modes.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// Integer places beyond these do not fit a double.
constexpr long MaxIntegerPlaces = 308;

int Direction(int incrementType) {
    if (incrementType == 1 || incrementType == 3) return 1;
    if (incrementType == 2) return -1;
    return 0;
}

}  // namespace

TFPPicture::TFPPicture() : TFPPicture(Number) {
    TIntlSettings intl(TIntlSettings::FromWinIni);
    std::string thousands, decimal;
    int decimals = 0, leadingZero = 0;
    intl.GetNumberFormat(thousands, decimal, decimals, leadingZero);
    const std::string group(3, leadingZero ? '9' : '#');
    text_ = group + thousands + group + thousands + group + decimal + std::string(std::max(decimals, 0), group[0]);
}

TFPPicture::TFPPicture(int type) : TPicture(type) {}

TIntlSettings TFPPicture::Settings() const {
    TIntlSettings intl(TIntlSettings::BuiltIn);
    const size_t points = std::count(text_.begin(), text_.end(), '.');
    const size_t commas = std::count(text_.begin(), text_.end(), ',');
    std::string thousands, decimal;
    if (points > 0 && commas > 0) {
        const bool pointLater = text_.rfind('.') > text_.rfind(',');
        decimal = pointLater ? "." : ",";
        thousands = pointLater ? "," : ".";
    } else if (points > 0 || commas > 0) {
        const std::string only = points > 0 ? "." : ",";
        if (points + commas == 1) {
            decimal = only;
        } else {
            thousands = only;
        }
    } else {
        decimal = ".";
    }
    int decimals = 0;
    if (!decimal.empty()) {
        const size_t at = text_.rfind(decimal[0]);
        if (at != std::string::npos) decimals = static_cast<int>(text_.size() - at - 1);
    }
    intl.SetNumberFormat(thousands, decimal, decimals, text_.find('9') != std::string::npos);
    return intl;
}

double TFPPicture::ReadNumber(const std::string& value) const {
    double x = 0;
    Settings().ParseNumber(value, x);
    return x;
}

double TFPPicture::ReadValue(const std::string& value) const { return ReadNumber(value); }

void TFPPicture::Parse(const std::string& value) {
    number_ = ReadValue(value);
    parsed_ = true;
}

void TFPPicture::SetFromNumber(std::string& out, double x) const { Settings().FormatNumber(out, x, -1, true); }

std::string TFPPicture::AllowedChars() const { return "0123456789,.-"; }

bool TFPPicture::SeparatorsInOrder(const std::string& value) const {
    // A picture with '.' only tests ',' as its decimal separator and the other way
    // round: a missing character counts as standing after every position.
    const size_t lastComma = text_.rfind(',');
    const size_t lastPoint = text_.rfind('.');
    const char decimal = lastComma < lastPoint ? '.' : ',';
    const char thousands = decimal == '.' ? ',' : '.';
    // Where the picture groups its thousands, a thousands separator stands between digits
    // and before a group of exactly three: "1,23" or "12,5" is a decimal comma typed under
    // a decimal point, never 123 or 125.
    const bool grouped = lastComma != std::string::npos && lastPoint != std::string::npos;
    const auto digit = [&value](size_t i) {
        return i < value.size() && std::isdigit(static_cast<unsigned char>(value[i]));
    };
    for (size_t i = grouped ? value.find(thousands) : std::string::npos; i != std::string::npos;
         i = value.find(thousands, i + 1))
        if (i == 0 || !digit(i - 1) || !digit(i + 1) || !digit(i + 2) || !digit(i + 3) || digit(i + 4)) return false;
    const size_t d = value.rfind(decimal);
    const size_t t = value.rfind(thousands);
    if (d == std::string::npos || t == std::string::npos) return true;
    return d > t;
}

bool TFPPicture::IsValidText(const std::string& value) const {
    return TCharSet(AllowedChars()).HasAll(value) && SeparatorsInOrder(value);
}

bool TFPPicture::IsValidPicture(std::string& picture, bool) const {
    if (picture.find_first_not_of("9#,.") != std::string::npos) return false;
    const size_t lastComma = picture.rfind(',');
    const size_t lastPoint = picture.rfind('.');
    if (lastComma == std::string::npos || lastPoint == std::string::npos) return true;
    const char decimal = lastPoint > lastComma ? '.' : ',';
    return std::count(picture.begin(), picture.end(), decimal) == 1;
}

int TFPPicture::GetSampleText(std::string& out) {
    if (!IsDataPreviewMode()) {
        out = text_;
        return 0;
    }
    SetFromNumber(out, 12345.67);
    return 0;
}

int TFPPicture::Compare(const std::string& a, const std::string& b) {
    const double x = ReadValue(a);
    const double y = ReadValue(b);
    if (x == y) return 0;
    return x > y ? 1 : -1;
}

int TFPPicture::Step(std::string& value, const TVarStep& step, int incrementType) {
    Parse(value);
    number_ += Direction(incrementType) * static_cast<double>(step.StepInt);
    SetFromNumber(value, number_);
    return 0;
}

int TFPPicture::ParseInput(const std::string& text, std::string& out) {
    Parse(text);
    SetFromNumber(out, number_);
    return 0;
}

int TFPPicture::StoredForm(const std::string& text, std::string& out) const {
    SetFromNumber(out, ReadValue(text));
    return 0;
}

int TFPPicture::Format(const std::string& value, std::string& out, TPicture* input) {
    TFPPicture* source = dynamic_cast<TFPPicture*>(input);
    if (!source) source = this;
    source->Parse(value);
    number_ = source->number_;
    SetFromNumber(out, number_);
    return 0;
}

std::unique_ptr<TValidator> TFPPicture::MakeEditValidator() const {
    return std::make_unique<TVordFilterValidator>(TCharSet(AllowedChars()));
}

int TFPPicture::GetMaxTextLength() const {
    // A negative number with a digit in every integer place of the picture, written
    // with its separators, decimals and (for money) symbol. Twice a power of ten has
    // exactly that many digits as a double too.
    std::string thousands, decimal;
    int decimals = 0, leadingZero = 0;
    Settings().GetNumberFormat(thousands, decimal, decimals, leadingZero);
    const size_t point = decimal.empty() ? std::string::npos : text_.rfind(decimal[0]);
    const std::string integer = text_.substr(0, point);
    const long digits = std::count_if(integer.begin(), integer.end(), [](char c) { return c == '9' || c == '#'; });
    const long places = std::min(digits, MaxIntegerPlaces);
    const double widest = places > 0 ? -2 * std::pow(10.0, static_cast<double>(places - 1)) : -0.5;
    std::string out;
    SetFromNumber(out, widest);
    return static_cast<int>(out.size());
}
