/*
 * Builds message boxes in two steps: a factory method fixes the finished text, the kind and the
 * button set, and Execute later turns these into a call of the message service. One button table
 * serves both the row of buttons and the fallback answer, so its order counts twice. The Ask and
 * Show helpers run both steps at once. Text and arguments that do not fit together raise
 * EFormatError while the message is built, before a box shows.
 */
#include "MyMessage.h"

#include "TDictionary.h"
#include "install_engine.h"
#include "install_macros.h"
#include "install_texts.h"

#include "platform/message_service.h"

#include <cstdio>

namespace {

// One directive: flags, width, precision and conversion, applied to one argument.
std::string formatOne(const std::string& spec, char conversion, const TMessageArg& arg) {
    // The caller has already cut the directive apart, so spec holds digits, "-" and "." at most.
    // With spec "05", conversion d and the number 42 the pattern becomes "%05lld" and the result
    // "00042".
    std::string format = "%" + spec;
    char buffer[512];
    if (conversion == 's') {
        const std::string* text = std::get_if<std::string>(&arg);
        if (!text) throw EFormatError("Format '%" + spec + "s' invalid or incompatible with argument");
        // The first call writes nothing and returns the length needed, so a long text is not bound
        // to the fixed buffer.
        int width = std::snprintf(nullptr, 0, (format + "s").c_str(), text->c_str());
        std::string out(static_cast<size_t>(width < 0 ? 0 : width), '\0');
        // The size is one above the string's length because snprintf also writes a closing zero,
        // which lands on the string's own terminator.
        std::snprintf(out.data(), out.size() + 1, (format + "s").c_str(), text->c_str());
        return out;
    }
    const int64_t* number = std::get_if<int64_t>(&arg);
    if (!number) throw EFormatError(std::string("Format '%") + spec + conversion + "' invalid or incompatible with argument");
    // The "ll" matches the cast to long long. Under u, x or X a negative number shows as its
    // unsigned 64-bit value, so -1 with x gives sixteen f.
    std::snprintf(buffer, sizeof buffer, (format + "ll" + conversion).c_str(), static_cast<long long>(*number));
    return buffer;
}

// Ties a bit of the button set to the modal result the button returns. The caption stays
// untranslated until Execute looks it up.
struct ButtonText {
    uint32_t button;
    int result;
    const char* caption;
};
// In the order the box shows them.
constexpr ButtonText kButtons[] = {
    {MyMessage::mbYes, MyMessage::mrYes, TextButtonYes},
    {MyMessage::mbNo, MyMessage::mrNo, TextButtonNo},
    {MyMessage::mbOK, MyMessage::mrOk, TextButtonOk},
    {MyMessage::mbCancel, MyMessage::mrCancel, TextButtonCancel},
    {MyMessage::mbAbort, MyMessage::mrAbort, TextButtonAbort},
    {MyMessage::mbRetry, MyMessage::mrRetry, TextButtonRetry},
    {MyMessage::mbIgnore, MyMessage::mrIgnore, TextButtonIgnore},
    {MyMessage::mbAll, MyMessage::mrAll, TextButtonAll},
    {MyMessage::mbNoToAll, MyMessage::mrNoToAll, TextButtonNoToAll},
    {MyMessage::mbYesToAll, MyMessage::mrYesToAll, TextButtonYesToAll},
};

// A custom or unknown kind gives 0, a box without an icon.
unsigned iconOf(int kind) {
    switch (kind) {
        case MyMessage::mtWarning: return platform::MB_ICONEXCLAMATION;
        case MyMessage::mtError: return platform::MB_ICONHAND;
        case MyMessage::mtInformation: return platform::MB_ICONASTERISK;
        case MyMessage::mtConfirmation: return platform::MB_ICONQUESTION;
        default: return 0;
    }
}

}  // namespace

// Arguments are matched by position, from left to right. Too few of them throw, while surplus ones
// are ignored.
std::string FormatMessageText(const std::string& format, const TMessageArgs& args) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        // In "%-8.3s" start points at "-" and i stops at "s", which leaves "-8.3" as the spec.
        size_t start = ++i;
        while (i < format.size() && std::string_view("-0123456789.").find(format[i]) != std::string_view::npos) ++i;
        if (i >= format.size()) throw EFormatError("Format '" + format + "' invalid");
        char conversion = format[i];
        // The test on start accepts a bare "%%" alone. "%5%" goes on to the conversion check and
        // throws there.
        if (conversion == '%' && i == start) {
            out += '%';
            continue;
        }
        if (std::string_view("sdux").find(conversion) == std::string_view::npos && conversion != 'X')
            throw EFormatError("Format '" + format + "' invalid");
        if (next >= args.size()) throw EFormatError("Format '" + format + "' invalid or incompatible with argument");
        out += formatOne(format.substr(start, i - start), conversion, args[next++]);
    }
    return out;
}

MyMessage MyMessage::Create(const std::string& text, uint32_t buttons, int kind, const TMessageArgs& args) {
    MyMessage message;
    // A translation has to keep its directives in the order of the original text, since the
    // arguments are filled in by position afterwards.
    message.text_ = FormatMessageText(ExpandMacros(Dictionary().Translate(text)), args);
    message.kind_ = kind;
    message.buttons_ = buttons;
    return message;
}

MyMessage MyMessage::CreateQuestion(const std::string& text, const TMessageArgs& args) {
    // The kind is warning, so a question shows the exclamation icon. Unless a default is set, its
    // default answer is Yes, as the set has neither Cancel nor Retry.
    return Create(text, mbYes | mbNo, mtWarning, args);
}

MyMessage MyMessage::CreateError(const std::string& text, const TMessageArgs& args) {
    return Create(text, mbOK, mtError, args);
}

MyMessage MyMessage::CreateInfo(const std::string& text, const TMessageArgs& args) {
    return Create(text, mbOK, mtInformation, args);
}

int MyMessage::DefaultResult() const {
    // No modal result has the value 0, so 0 can mean that no default was set.
    if (default_ != 0) return default_;
    if (buttons_ & mbCancel) return mrCancel;
    if ((buttons_ & mbRetry) && (buttons_ & mbNo)) return mrNo;
    // Abort, Retry and Ignore together reach this loop and give mrAbort, the first of them in the
    // table.
    for (const ButtonText& b : kButtons)
        if (buttons_ & b.button) return b.result;
    return mrOk;
}

int MyMessage::Execute() const {
    std::vector<platform::MessageButton> buttons;
    // A bit without a row in the table, such as mbHelp, adds no button.
    for (const ButtonText& b : kButtons)
        if (buttons_ & b.button) buttons.push_back({b.result, Dictionary().Translate(QString::fromUtf8(b.caption))});
    // A set that yields no button still needs a way out. This OK agrees with the mrOk that
    // DefaultResult falls back to.
    if (buttons.empty()) buttons.push_back({mrOk, Dictionary().Translate(QString::fromUtf8(TextButtonOk))});
    return platform::MessageBoxWithButtons(QString::fromStdString(text_), QString::fromStdString(GetScriptTitle()),
                                           iconOf(kind_), buttons, DefaultResult());
}

int AskQuestion(const std::string& text, const TMessageArgs& args) {
    return MyMessage::CreateQuestion(text, args).Execute();
}

// The result can be dropped because the box has nothing but an OK button.
void ShowError(const std::string& text, const TMessageArgs& args) { MyMessage::CreateError(text, args).Execute(); }

void ShowInfo(const std::string& text, const TMessageArgs& args) { MyMessage::CreateInfo(text, args).Execute(); }
