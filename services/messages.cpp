/*
 * Looks up texts by id, builds messages out of them and the error stack, and formats texts with
 * arguments. A message goes from its id to a title and a list of texts, then to the paged dialog,
 * a message box or the unattended output. The list is composed while the error stack is still
 * filled, and the stack is emptied before anything is shown. Module, main window and dialog runner
 * are shared state set from outside. Until the module is set, lookups fail and English texts stand
 * in.
 */
#include "messages.h"

#include "TLanguageModule.h"
#include "TVordError.h"
#include "controls/message_ids.h"

#include "platform/TOutwardText.h"
#include "platform/TXOwl.h"
#include "platform/codepage.h"
#include "platform/message_service.h"
#include "platform/numbers.h"

#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <optional>

using platform::TOutwardText;

namespace {

// Only the pointer is kept, so the module must live as long as it is registered here.
const TLanguageModule* languageModule = nullptr;
QWidget* mainWindow = nullptr;
// Empty until one is installed; showMessage then uses a message box instead of the dialog.
ErrorDialogRunner errorDialogRunner;

constexpr int kPrefixTextId = 10000;  // shown before the text of every higher id
constexpr int kNotInstalledId = 1063;
constexpr int kWarningTitleId = 7827, kQuestionTitleId = 7557, kDatabaseTitleId = 3500;
constexpr size_t kSpecLimit = 255;  // widths and precisions beyond this are cut

// Picks the caption by id range, both ends included: 5600 gives the warning title, 3699 the
// database title, and 3700 falls through to the general error title.
int titleIdFor(int id) {
    if (id >= 5500 && id <= 5999) return kWarningTitleId;
    if (id >= 6500 && id <= 6999) return kQuestionTitleId;
    if (id >= 3500 && id <= 3699) return kDatabaseTitleId;
    return ErrorTitleTextId;
}

// The English texts of the titles and the prefix, for the messages a start can show
// before the language module is loaded (a missing FORMATS.DEF).
std::string builtInTitle(int id) {
    switch (id) {
        case ErrorTitleTextId: return "Error";
        case kDatabaseTitleId: return "Database error";
        case kQuestionTitleId: return "Question";
        case kWarningTitleId: return "Warning";
        case kPrefixTextId: return "Error:";
        default: return LoadResString(id);
    }
}

// A title or the prefix: the language module's text, else its English text.
std::string titleText(int id) {
    std::string text;
    // A length of 0 means that `text` holds the "Unknown string" filler or nothing, so it must not
    // be shown as a title.
    return LoadResString(nullptr, id, text) == 0 ? builtInTitle(id) : text;
}

std::string builtInText(int id) {
    switch (id) {
        case kNotInstalledId:
            return "Application unproperly installed. Please install application from original disks.";
        case TextOutOfMemory: return "Out of memory";
        default: return "Unknown error: " + std::to_string(id);
    }
}

// The message list: the main text with the error stack's detail, then its entries,
// newest first. Each page that is shown alone repeats the detail under its entry; a list
// written out as one text (`oneText`) says it once.
std::vector<TOutwardText> composeMessageList(int id, bool oneText) {
    std::string text;
    if (LoadResString(nullptr, id, text) == 0) text = builtInText(id);
    // Strictly greater: 10001 becomes "Error: " and its text, while 10000 is the prefix itself and
    // gets none.
    if (id > kPrefixTextId) text = titleText(kPrefixTextId) + " " + text;

    TVordError& stack = ErrorStack();
    TOutwardText message = TOutwardText::FromModel(text);
    TOutwardText detail;
    stack.GetText(detail);
    // Without this test an empty detail would leave a blank line under the main text.
    if (!detail.Empty()) message += "\r\n" + detail;

    std::vector<TOutwardText> list{message};
    // Counts down from the last index; an empty stack adds nothing, so the list holds at least the
    // main text at its front.
    for (int i = stack.GetCount() - 1; i >= 0; --i) {
        TOutwardText entry;
        if (oneText)
            stack.GetEntryOwnText(entry, i);
        else
            stack.GetEntryText(entry, i);
        list.push_back(entry);
    }
    return list;
}

// The line break goes in only once something has been written, so an empty first item leaves no
// blank line at the top.
QString joinList(const std::vector<TOutwardText>& list) {
    std::string all;
    for (const TOutwardText& item : list) {
        if (!all.empty()) all += "\r\n";
        all += item.Text();
    }
    return QString::fromStdString(all);
}

// Reads one conversion's flags, width, precision and length after a '%'; returns
// the position after it and the conversion character (0 when there is none).
struct Conversion {
    std::string flags;
    size_t width = 0;
    // Kept apart from 0 because "%.0s" cuts a text to nothing, while "%s" leaves it whole.
    std::optional<size_t> precision;
    char type = 0;
    size_t end = 0;
};

size_t readCount(std::string_view format, size_t& pos) {
    size_t value = 0;
    while (pos < format.size() && format[pos] >= '0' && format[pos] <= '9') {
        // Clamped at every digit, so a long run of digits cannot overflow: "1000" goes 1, 10, 100,
        // 255. The remaining digits are still consumed and do not turn up in the output.
        value = std::min(kSpecLimit, value * 10 + static_cast<size_t>(format[pos] - '0'));
        ++pos;
    }
    return value;
}

// Reads the parts in the order printf has them, each one optional. "%-8.3ld" gives flags "-",
// width 8, precision 3 and type 'd'; the 'l' is skipped, since formatOne passes numbers as 64-bit
// whatever the text says.
Conversion readConversion(std::string_view format, size_t pos) {
    Conversion c;
    while (pos < format.size() && std::string_view("-+ 0#").find(format[pos]) != std::string_view::npos)
        c.flags += format[pos++];
    c.width = readCount(format, pos);
    if (pos < format.size() && format[pos] == '.') {
        ++pos;
        // A point without digits gives precision 0, as in C.
        c.precision = readCount(format, pos);
    }
    while (pos < format.size() && std::string_view("hlLqjzt").find(format[pos]) != std::string_view::npos) ++pos;
    if (pos < format.size() && std::string_view("sdiuxXc").find(format[pos]) != std::string_view::npos)
        c.type = format[pos++];
    // Set also when no conversion character was found, so that FormatText can copy what was read
    // and go on after it.
    c.end = pos;
    return c;
}

// Fills with spaces up to the width, on the right with the flag '-', else on the left; a longer
// text is not cut.
std::string pad(std::string text, const Conversion& c) {
    if (text.size() >= c.width) return text;
    const std::string fill(c.width - text.size(), ' ');
    return c.flags.find('-') != std::string::npos ? text + fill : fill + text;
}

// Turns one argument into text for one conversion; a null `arg` leaves `text` empty and `number`
// 0. For %s a number is written in decimal, and for the other conversions a text is parsed as a
// number.
std::string formatOne(const Conversion& c, const TextArg* arg) {
    std::string_view text;
    int64_t number = 0;
    bool isText = false;
    if (arg) {
        if (const auto* s = std::get_if<std::string_view>(&arg->value())) {
            text = *s;
            isText = true;
        } else {
            number = std::get<int64_t>(arg->value());
        }
    }
    if (c.type == 's') {
        std::string out = isText ? std::string(text) : (arg ? std::to_string(number) : std::string());
        // The precision cuts before the width pads: "%5.2s" with "abc" gives three spaces and
        // "ab".
        if (c.precision && out.size() > *c.precision) out.resize(*c.precision);
        return pad(std::move(out), c);
    }
    if (isText) number = platform::ParseInteger(text);
    if (c.type == 'c') return pad(std::string(1, static_cast<char>(number)), c);
    // Only the flags that C defines for the conversion, so the call stays well-defined.
    const std::string_view allowed = c.type == 'd' || c.type == 'i' ? "-+ 0" : (c.type == 'u' ? "-0" : "-0#");
    std::string spec = "%";
    for (char flag : c.flags)
        if (allowed.find(flag) != std::string_view::npos) spec += flag;
    // A width of 0 written here reads as the flag 0, which changes nothing when no width follows.
    spec += std::to_string(c.width);
    if (c.precision) spec += "." + std::to_string(*c.precision);
    // Width and precision are each at most 255, so the longest number with its sign or "0x" fits.
    char buffer[2 * kSpecLimit + 32];
    if (c.type == 'd' || c.type == 'i') {
        // The specification is built here from checked parts and never taken from the text, so its
        // length modifier always matches the argument passed.
        std::snprintf(buffer, sizeof buffer, (spec + "lld").c_str(), static_cast<long long>(number));
    } else {
        spec += c.type == 'u' ? "llu" : (c.type == 'x' ? "llx" : "llX");
        std::snprintf(buffer, sizeof buffer, spec.c_str(), static_cast<unsigned long long>(number));
    }
    return buffer;
}

}  // namespace

void SetLanguageModule(const TLanguageModule* module) { languageModule = module; }
const TLanguageModule* GetLanguageModule() { return languageModule; }
void SetMainWindow(QWidget* window) { mainWindow = window; }
QWidget* GetMainWindow() { return mainWindow; }
void SetErrorDialogRunner(ErrorDialogRunner runner) { errorDialogRunner = std::move(runner); }

int LoadResString(const TLanguageModule* module, int id, std::string& out) {
    // Still null when no module is registered; the lookup then ends in the filler text below.
    if (!module) module = languageModule;
    if (const std::string* text = module ? module->GetString(id) : nullptr) {
        out = *text;
        return static_cast<int>(out.size());
    }
    char fallback[48];
    std::snprintf(fallback, sizeof fallback, "Unknown string %d.", id);
    out = fallback;
    return 0;
}

std::string LoadResString(int id) {
    std::string text;
    LoadResString(nullptr, id, text);
    return text;
}

namespace {

// Common road of ShowMessageById and ShowFailureById, which differ only in the title. It settles
// style and owner, composes the texts, empties the error stack and then shows the result.
int showMessage(QWidget* parent, int id, unsigned style, int titleId) {
    if (style == 0) style = platform::MB_ICONEXCLAMATION;
    if (!parent) parent = mainWindow;
    const std::string title = titleText(titleId);
    // Tested after the defaults are filled in, so an explicit MB_ICONEXCLAMATION counts like style
    // 0, and the main window counts as an owner.
    const bool dialogPath = style == platform::MB_ICONEXCLAMATION && parent;
    const bool unattended = platform::IsUnattended();
    const bool pages = dialogPath && !unattended && errorDialogRunner;
    // Pages repeat the detail under each entry because each is seen alone; the other roads may
    // join the list into one text, which needs it once.
    std::vector<TOutwardText> list = composeMessageList(id, !pages);
    // The pages' own road asks as a box does, with the text a box would write out.
    if (pages) {
        const QString written = joinList(composeMessageList(id, true));
        const QString origin = platform::ShownOrigin(platform::AnsiToUnicode(title), written);
        list.front() = TOutwardText::Utf8(origin.toStdString()) + list.front();
    }
    TVordError& stack = ErrorStack();
    // Must be asked before the stack is cleared; an id the stack does not know gives 0, no help.
    const int helpContext = stack.IsKnownId(id) ? id : 0;
    // The list already holds its own texts. Clearing before the modal call keeps errors that are
    // pushed while the message is open from being wiped with the old ones.
    stack.Clear();

    if (pages) {
        errorDialogRunner(parent, list, helpContext, title);
        return platform::IDOK;
    }
    // Written out, or shown in a box in place of the dialog, every page goes along;
    // an ordinary box shows the main text alone.
    const QString text = unattended || dialogPath ? joinList(list) : QString::fromStdString(list.front().Text());
    const int answer = platform::UnicodeMessageBox(text, platform::AnsiToUnicode(title), style, parent);
    // With the default style and an owner the result is IDOK whichever way the message was shown,
    // so callers see no difference when no dialog runner is installed.
    return dialogPath ? platform::IDOK : answer;
}

}  // namespace

TOutwardText FailureText(const std::exception& failure) {
    // Module texts are in the model's encoding and other failures' texts in UTF-8, so the two need
    // different conversions.
    if (const auto* owl = dynamic_cast<const TXOwl*>(&failure))
        return TOutwardText::FromModel(LoadResString(owl->TextId()));
    return TOutwardText::Utf8(failure.what());
}

int ShowMessageById(QWidget* parent, int id, unsigned style) { return showMessage(parent, id, style, titleIdFor(id)); }

int ShowFailureById(QWidget* parent, int id) { return showMessage(parent, id, 0, ErrorTitleTextId); }

// Copies the text up to each '%', then handles what follows it. "%d of %s" with 3 and "A4" gives
// "3 of A4".
std::string FormatText(std::string_view format, std::initializer_list<TextArg> args) {
    std::string out;
    auto next = args.begin();
    size_t pos = 0;
    while (pos < format.size()) {
        const size_t percent = format.find('%', pos);
        // When no '%' is left, `percent` is npos and the length is cut to the rest of the text.
        out.append(format.substr(pos, percent - pos));
        if (percent == std::string_view::npos) break;
        if (percent + 1 < format.size() && format[percent + 1] == '%') {
            out += '%';
            pos = percent + 2;
            continue;
        }
        const Conversion c = readConversion(format, percent + 1);
        if (c.type == 0) {
            // An unknown sequence uses up no argument, so the conversions after it still get
            // theirs.
            out.append(format.substr(percent, c.end - percent));
        } else {
            // Once the arguments run out, each further conversion gets null; surplus arguments are
            // ignored.
            out += formatOne(c, next != args.end() ? next : nullptr);
            if (next != args.end()) ++next;
        }
        // Lies at least one past the '%', so the loop always moves on.
        pos = c.end;
    }
    return out;
}
