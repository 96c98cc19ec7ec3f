/*
 * Converts between an edit's text and a double, and keeps the value within two bounds. The
 * separator is read once, at construction, and steers both directions. IsValid judges a text,
 * Error corrects or reports a refused one, and Transfer moves the value through GetFloat and
 * SetFloat.
 */
#include "TDRangeValidator.h"

#include "range_messages.h"

#include "platform/numbers.h"
#include "platform/profile.h"

#include <QLineEdit>

#include <cmath>
#include <cstring>

namespace {

// "Value is not in the range %g to %g."
constexpr int kRangeText = 32524;

char decimalSeparator() {
    char separator[5];
    GetProfileString("Intl", "sDecimal", ".", separator, sizeof separator);
    // An empty setting falls back to the point.
    return separator[0] ? separator[0] : '.';
}

}  // namespace

TDRangeValidator::TDRangeValidator(double min, double max, int decimals, int errorId)
    : TFilterValidator("0-9,.+-"), min_(min), max_(max), decimals_(decimals), errorId_(errorId),
      separator_(decimalSeparator()) {
    // With both bounds 0, which means no range, '-' stays allowed here.
    if (min >= 0 && max > 0) Allow('-', false);
    SetOption(voTransfer);
}

void TDRangeValidator::SetRange(double min, double max) {
    min_ = min;
    max_ = max;
    Allow('-', min < 0);
}

double TDRangeValidator::GetFloat(const std::string& text) const {
    if (separator_ == '.') return platform::ParseDouble(text);
    std::string dotted = text;
    for (char& c : dotted)
        if (c == ',') c = '.';
    return platform::ParseDouble(dotted);
}

void TDRangeValidator::SetFloat(std::string& text, double value) const {
    int places = decimals_;
    // Drops trailing zero decimals from the right. With 3 decimals, 2.5 is tested as 250, then 25,
    // then 2.5; the last has a fraction, so one place stays and the text is "2.5".
    double scale = std::pow(10.0, places - 1);
    while (places > 0) {
        const double scaled = value * scale;
        if (scaled - std::floor(scaled) > 0.01) break;
        scale /= 10;
        --places;
    }
    text = platform::FormatFixed(value, places);
    if (separator_ == ',')
        for (char& c : text)
            if (c == '.') c = ',';
}

bool TDRangeValidator::IsValid(const char* text) const {
    if (!TFilterValidator::IsValid(text)) return false;
    if (min_ == 0 && max_ == 0) return true;
    // NaN fails both comparisons and is refused.
    const double value = GetFloat(text ? text : "");
    return value >= min_ && value <= max_;
}

void TDRangeValidator::Error(TWindow* owner) {
    if (auto* edit = qobject_cast<QLineEdit*>(owner)) {
        const double value = GetFloat(edit->text().left(255).toStdString());
        std::string text;
        // NaN compares false with both bounds, so it is sent to the lower one explicitly.
        if (value < min_ || std::isnan(value))
            SetFloat(text, min_);
        else if (value > max_)
            SetFloat(text, max_);
        else
            return;
        edit->setText(QString::fromStdString(text));
        return;
    }
    const std::string message = OwnerText(owner, errorId_ ? errorId_ : kRangeText);
    // A text without '%' has no place for the bounds and is shown as it stands.
    ShowRangeMessage(owner, message.find('%') != std::string::npos ? FormatRange(message, min_, max_) : message);
}

unsigned TDRangeValidator::Transfer(std::string& text, void* buffer, TTransferDirection direction) {
    double value = 0;
    if (direction == tdGetData) {
        value = GetFloat(text);
        std::memcpy(buffer, &value, sizeof value);
    } else if (direction == tdSetData) {
        std::memcpy(&value, buffer, sizeof value);
        SetFloat(text, value);
    }
    // Returned for every direction; one that is neither get nor set leaves text and buffer alone.
    return sizeof(double);
}
