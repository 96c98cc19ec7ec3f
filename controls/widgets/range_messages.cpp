/*
 * Supplies the steps of an out-of-range message: OwnerText looks up a text by id, FormatRange
 * replaces its conversions with the bounds, and ShowRangeMessage displays a finished text. None of
 * them calls another, so the caller chains them.
 */
#include "range_messages.h"

#include "platform/TModule.h"
#include "platform/codepage.h"
#include "platform/message_service.h"

#include <QCoreApplication>
#include <QWidget>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

std::string FormatRange(const std::string& format, double min, double max) {
    const double bounds[] = {min, max};
    int next = 0;
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // %[flags][width][.precision][l]conversion
        size_t end = i + 1;
        while (end < format.size() && std::string_view("-+ #0").find(format[end]) != std::string_view::npos) ++end;
        while (end < format.size() && format[end] >= '0' && format[end] <= '9') ++end;
        if (end < format.size() && format[end] == '.') {
            ++end;
            while (end < format.size() && format[end] >= '0' && format[end] <= '9') ++end;
        }
        if (end < format.size() && format[end] == 'l') ++end;
        // When the text ends before a conversion letter, or more than 12 characters precede it,
        // just the '%' is copied and the rest follows as plain text.
        if (end >= format.size() || end - i > 12) {
            out += format[i];
            continue;
        }
        const char conversion = format[end];
        std::string flags = format.substr(i, end - i);
        // The 'l' goes because "lld" is appended to match the long long argument: "%5ld" becomes
        // "%5lld".
        if (!flags.empty() && flags.back() == 'l') flags.pop_back();
        // A third or later conversion is given 0.
        const double value = next < 2 ? bounds[next] : 0.0;
        char buffer[64];
        if (conversion == 'd' || conversion == 'i' || conversion == 'u') {
            // Infinity and NaN have no integer value, so they print as 0.
            const long long whole = std::isfinite(value) ? static_cast<long long>(value) : 0;
            std::snprintf(buffer, sizeof buffer, (flags + "lld").c_str(), whole);
        } else if (conversion == 'f' || conversion == 'g' || conversion == 'e') {
            std::snprintf(buffer, sizeof buffer, (flags + conversion).c_str(), value);
        } else {
            // An unknown letter uses up no bound; the next valid conversion still gets it.
            out += format[i];
            continue;
        }
        out += buffer;
        ++next;
        i = end;
    }
    return out;
}

std::string OwnerText(TWindow* owner, int id) {
    const TModule* module = TModule::GetWindowModule(owner);
    if (const std::string* text = module ? module->GetString(id) : nullptr) return *text;
    return "Unknown string " + std::to_string(id) + ".";
}

void ShowRangeMessage(TWindow*, const std::string& text) {
    platform::MessageBox(text, platform::UnicodeToAnsi(QCoreApplication::applicationName()),
                         platform::MB_ICONEXCLAMATION);
}
