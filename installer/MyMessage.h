#pragma once
// The installer's message boxes. A text is translated through the dictionary, its #Name
// macros are replaced, and only then are its arguments filled in (so a "#" in a path
// shows as it is); the box shows through the message service with the script's title
// as caption and its buttons translated.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

// One argument of a message: a text or an integer.
using TMessageArg = std::variant<std::string, int64_t>;
using TMessageArgs = std::vector<TMessageArg>;

// A format directive without a matching argument.
class EFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// %s, %d, %u, %x with flags "-" and "0", a width and a precision; "%%" is "%".
std::string FormatMessageText(const std::string& format, const TMessageArgs& args);

class MyMessage {
public:
    // Dialog kinds.
    static constexpr int mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4;
    // Buttons, as bits of a button set.
    static constexpr uint32_t mbYes = 1u << 0, mbNo = 1u << 1, mbOK = 1u << 2, mbCancel = 1u << 3,
                              mbAbort = 1u << 4, mbRetry = 1u << 5, mbIgnore = 1u << 6, mbAll = 1u << 7,
                              mbNoToAll = 1u << 8, mbYesToAll = 1u << 9, mbHelp = 1u << 10;
    // Modal results.
    static constexpr int mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
                         mrAll = 8, mrNoToAll = 9, mrYesToAll = 10;

    static MyMessage Create(const std::string& text, uint32_t buttons, int kind, const TMessageArgs& args = {});
    static MyMessage CreateQuestion(const std::string& text, const TMessageArgs& args = {});
    static MyMessage CreateError(const std::string& text, const TMessageArgs& args = {});
    static MyMessage CreateInfo(const std::string& text, const TMessageArgs& args = {});

    // Shows the box modally; the modal result. Nobody at the screen, the box answers Cancel
    // when it has it, else No when it offers Retry (so that no question repeats for ever),
    // else its first button.
    int Execute() const;
    int DefaultResult() const;
    // The button that has the focus and answers for nobody at the screen.
    MyMessage& SetDefaultResult(int result) {
        default_ = result;
        return *this;
    }

    const std::string& Text() const { return text_; }
    int Kind() const { return kind_; }
    uint32_t Buttons() const { return buttons_; }

private:
    std::string text_;
    int kind_ = mtInformation;
    uint32_t buttons_ = mbOK;
    int default_ = 0;
};

int AskQuestion(const std::string& text, const TMessageArgs& args = {});
void ShowError(const std::string& text, const TMessageArgs& args = {});
void ShowInfo(const std::string& text, const TMessageArgs& args = {});
