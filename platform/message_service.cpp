#include "message_service.h"

#include "attended.h"

#include "codepage.h"
#include "display.h"
#include "TOutwardText.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {
namespace {

bool forcedUnattended = false;
bool attendedForTests = false;
MessageSink sink;
TOutwardText origin;
MessageAnswerer answerer;
MessageShower shower;
ButtonsShower buttonsShower;

// What begins a line that the origin names ("orders.job:4: "); empty without one.
std::string originPrefix() { return origin.Empty() ? std::string() : VisibleText(origin.Text()) + ": "; }

// Writes out a text: each of its lines, with its control characters made visible and
// named by the origin, goes to the standard error with a line feed and to the sink with
// CR LF. The texts break their lines the Windows way.
void writeLines(std::string_view text) {
    std::string out, logged;
    for (size_t at = 0;;) {
        const size_t end = text.find('\n', at);
        std::string_view line = text.substr(at, end == std::string_view::npos ? end : end - at);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        const std::string shown = originPrefix() + VisibleText(line);
        out += shown + '\n';
        logged += shown;
        if (end == std::string_view::npos) break;
        logged += "\r\n";
        at = end + 1;
    }
    std::fputs(out.c_str(), stderr);
    if (sink) sink(logged);
}

// A message written out: its title, then its text on the same line, captioned once (a
// text that begins with its title, "Error: ...", stands alone).
void writeOut(const QString& title, const QString& text) {
    const std::string caption = title.toStdString();
    const std::string lines = text.toStdString();
    writeLines(!caption.empty() && lines.starts_with(caption + ":") ? lines : caption + ": " + lines);
}

}  // namespace

std::vector<int> MessageButtons(unsigned style) {
    switch (style & MB_TYPEMASK) {
        case MB_OKCANCEL: return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO: return {IDYES, IDNO};
        case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
        default: return {IDOK};
    }
}

int DefaultAnswer(unsigned style) {
    std::vector<int> set = MessageButtons(style);
    size_t index = (style & MB_DEFMASK) >> 8;
    return index < set.size() ? set[index] : set.front();
}

bool IsUnattended() {
    if (forcedUnattended) return true;
    if (attendedForTests) return false;
    return !AnybodyAtScreen();
}

void SetUnattended(bool unattended) { forcedUnattended = unattended; }

void SetAttendedForTests(bool attended) { attendedForTests = attended; }

void SetMessageSink(MessageSink s) { sink = std::move(s); }

void WriteNotice(const TOutwardText& text) { writeLines(text.Text()); }

TOutwardText SetMessageOrigin(TOutwardText o) { return std::exchange(origin, std::move(o)); }

QString ShownOrigin(const QString& title, const QString& text) {
    if (origin.Empty()) return {};
    writeOut(title, text);
    return QString::fromStdString(originPrefix());
}

void SetMessageAnswerer(MessageAnswerer a) { answerer = std::move(a); }

void SetMessageShower(MessageShower s) { shower = std::move(s); }

void SetButtonsShower(ButtonsShower s) { buttonsShower = std::move(s); }

int MessageBox(const std::string& text, const std::string& title, unsigned style, QWidget* parent) {
    return UnicodeMessageBox(AnsiToUnicode(text), AnsiToUnicode(title), style, parent);
}

int UnicodeMessageBox(const QString& text, const QString& title, unsigned style, QWidget* parent) {
    if (answerer) return answerer(UnicodeToAnsi(title), UnicodeToAnsi(text), style);
    if (IsUnattended() || !shower) {
        writeOut(title, text);
        return DefaultAnswer(style);
    }
    return shower(ShownOrigin(title, text) + text, title, style, parent);
}

int MessageBoxWithButtons(const QString& text, const QString& title, unsigned icon,
                          const std::vector<MessageButton>& buttons, int defaultAnswer) {
    auto offered = [&](int answer) {
        for (const MessageButton& b : buttons)
            if (b.Answer == answer) return true;
        return false;
    };
    if (answerer) {
        int answer = answerer(title.toStdString(), text.toStdString(), MB_USERBUTTONS | (icon & MB_ICONMASK));
        return offered(answer) ? answer : defaultAnswer;
    }
    if (IsUnattended() || !buttonsShower) {
        writeOut(title, text);
        return defaultAnswer;
    }
    return buttonsShower(ShownOrigin(title, text) + text, title, icon, buttons, defaultAnswer);
}

}  // namespace platform
