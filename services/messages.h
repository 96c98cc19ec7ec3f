#pragma once
// Texts by id from the language module, and messages shown by id.
#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

class QWidget;
class TLanguageModule;
namespace platform {
class TOutwardText;
}

// The program's language module (owned by the main frame); null until it is loaded.
void SetLanguageModule(const TLanguageModule* module);
const TLanguageModule* GetLanguageModule();
// The application's main window, the owner of messages shown without a parent.
void SetMainWindow(QWidget* window);
QWidget* GetMainWindow();

// Loads text `id` of `module` (null: the language module) into `out` and returns
// its length; a missing or empty text gives "Unknown string %d." and 0.
int LoadResString(const TLanguageModule* module, int id, std::string& out);
// The text alone, for callers that do not ask whether it exists.
std::string LoadResString(int id);

// The title of an error's message: of the ids outside the ranges with titles of their own,
// and of every failure.
constexpr int ErrorTitleTextId = 1002;

// Shows message `id` (style 0: MB_ICONEXCLAMATION) with the title of its id range,
// the error stack's detail and entries, and empties the error stack. With the
// default style and an owner, the paged error dialog shows the whole list and the
// result is 1 (IDOK); otherwise a message box shows the main text and its answer is
// returned. With nobody at the screen the title and the whole list go to the
// standard error and the trace log, and the box's default answer is returned.
int ShowMessageById(QWidget* parent, int id, unsigned style = 0);
// The same, captioned as an error whatever the id's range: a message whose id is a
// warning's, shown for a failure.
int ShowFailureById(QWidget* parent, int id);

// Runs the paged error dialog modally: owner, pages (main text first), help context
// (0: no help), caption (Windows-1252). The workspace installs it at start-up.
using ErrorDialogRunner = std::function<void(QWidget* parent, const std::vector<platform::TOutwardText>& pages,
                                             int helpContext, const std::string& title)>;
void SetErrorDialogRunner(ErrorDialogRunner runner);

// The text of a failure, for a message or a note: the text of the id a TXOwl carries,
// from the language module; of any other failure its own text, which the program's
// failures write in UTF-8.
platform::TOutwardText FailureText(const std::exception& failure);

// One argument of FormatText: a text or a whole number.
class TextArg {
public:
    TextArg(std::string_view text) : value_(text) {}
    TextArg(const char* text) : value_(std::string_view(text ? text : "")) {}
    TextArg(const std::string& text) : value_(std::string_view(text)) {}
    template <typename T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
    TextArg(T number) : value_(static_cast<int64_t>(number)) {}

    const std::variant<std::string_view, int64_t>& value() const { return value_; }

private:
    std::variant<std::string_view, int64_t> value_;
};

// printf-style formatting of a text from the language module, safe whatever the
// text holds: %s, %d, %i, %u, %x, %X and %c (with flags, width, precision and
// length modifiers) take the arguments in order, converting a number to a text or a
// text to a number where the kinds differ; a missing argument counts as empty or 0;
// "%%" gives "%"; any other '%' sequence is copied as it stands.
std::string FormatText(std::string_view format, std::initializer_list<TextArg> args);
