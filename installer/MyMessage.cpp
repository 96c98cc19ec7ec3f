#include "MyMessage.h"

#include "install_engine.h"

#include "platform/codepage.h"
#include "platform/message_service.h"

#include <cstdio>

namespace {

// One directive: flags, width, precision and conversion, applied to one argument.
std::string formatOne(const std::string& spec, char conversion, const TMessageArg& arg) {
    std::string format = "%" + spec;
    char buffer[512];
    if (conversion == 's') {
        const std::string* text = std::get_if<std::string>(&arg);
        if (!text) throw EFormatError("Format '%" + spec + "s' invalid or incompatible with argument");
        int width = std::snprintf(nullptr, 0, (format + "s").c_str(), text->c_str());
        std::string out(static_cast<size_t>(width < 0 ? 0 : width), '\0');
        std::snprintf(out.data(), out.size() + 1, (format + "s").c_str(), text->c_str());
        return out;
    }
    const int64_t* number = std::get_if<int64_t>(&arg);
    if (!number) throw EFormatError(std::string("Format '%") + spec + conversion + "' invalid or incompatible with argument");
    std::snprintf(buffer, sizeof buffer, (format + "ll" + conversion).c_str(), static_cast<long long>(*number));
    return buffer;
}

unsigned styleOf(const MyMessage& message) {
    unsigned icon = platform::MB_ICONASTERISK;
    if (message.Kind() == MyMessage::mtWarning) icon = platform::MB_ICONEXCLAMATION;
    if (message.Kind() == MyMessage::mtError) icon = platform::MB_ICONHAND;
    if (message.Kind() == MyMessage::mtConfirmation) icon = platform::MB_ICONQUESTION;
    unsigned buttons = message.Buttons() == (MyMessage::mbYes | MyMessage::mbNo) ? platform::MB_YESNO : platform::MB_OK;
    return icon | buttons;
}

}  // namespace

std::string FormatMessageText(const std::string& format, const TMessageArgs& args) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        size_t start = ++i;
        while (i < format.size() && std::string_view("-0123456789.").find(format[i]) != std::string_view::npos) ++i;
        if (i >= format.size()) throw EFormatError("Format '" + format + "' invalid");
        char conversion = format[i];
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
    message.text_ = FormatMessageText(text, args);
    message.kind_ = kind;
    message.buttons_ = buttons;
    return message;
}

MyMessage MyMessage::CreateQuestion(const std::string& text, const TMessageArgs& args) {
    return Create(text, mbYes | mbNo, mtWarning, args);
}

MyMessage MyMessage::CreateError(const std::string& text, const TMessageArgs& args) {
    return Create(text, mbOK, mtError, args);
}

MyMessage MyMessage::CreateInfo(const std::string& text, const TMessageArgs& args) {
    return Create(text, mbOK, mtInformation, args);
}

int MyMessage::Execute() const {
    return platform::MessageBox(platform::UnicodeToAnsi(QString::fromStdString(text_)),
                                platform::UnicodeToAnsi(QString::fromStdString(GetScriptTitle())), styleOf(*this));
}

int AskQuestion(const std::string& text, const TMessageArgs& args) {
    return MyMessage::CreateQuestion(text, args).Execute();
}

void ShowError(const std::string& text, const TMessageArgs& args) { MyMessage::CreateError(text, args).Execute(); }

void ShowInfo(const std::string& text, const TMessageArgs& args) { MyMessage::CreateInfo(text, args).Execute(); }
