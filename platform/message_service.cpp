#include "message_service.h"

#include "attended.h"

#include "codepage.h"
#include "display.h"
#include "TOutwardText.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace platform {
namespace {

bool forcedUnattended = false;
bool attendedForTests = false;
MessageSink sink;
MessageAnswerer answerer;
MessageShower shower;
ButtonsShower buttonsShower;

// A message written out, in UTF-8 whatever code page its texts came in: its title, then
// its text on the same line, captioned once (a text that begins with its title,
// "Error: ...", stands alone). The texts break their lines the Windows way; the
// standard error takes plain line feeds; the sink gets the text with its own.
void writeOut(const QString& title, const QString& text) {
    const std::string caption = VisibleText(title.toStdString());
    std::string lines = text.toStdString();
    for (size_t at = lines.find("\r\n"); at != std::string::npos; at = lines.find("\r\n", at)) lines.erase(at, 1);
    lines = VisibleText(lines);
    if (!caption.empty() && lines.starts_with(caption + ":"))
        std::fprintf(stderr, "%s\n", lines.c_str());
    else
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), lines.c_str());
    if (sink) sink(caption, text.toStdString());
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
    return shower(text, title, style, parent);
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
    return buttonsShower(text, title, icon, buttons, defaultAnswer);
}

}  // namespace platform
