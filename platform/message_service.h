#pragma once
// The one place that decides how a message box is shown. With a person at the
// screen it is a modal box (shown by the shower the widget part installs); in a run
// with nobody there (a job file, no display, tests) it never blocks: the message goes
// to the standard error and to the registered sink (the trace log), in UTF-8, and the
// box takes its default answer. Notices that have no box (what a job did, a warning)
// are written out the same way, and so every written line names where it came from
// while something says so (a job file's line); a box shown then names it too, and is
// written out as well.
#include "TOutwardText.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace platform {

// Button sets, icons and default buttons, with the values the stored settings use.
inline constexpr unsigned MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3,
                          MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5, MB_TYPEMASK = 0xF;
inline constexpr unsigned MB_ICONHAND = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONASTERISK = 0x40,
                          MB_ICONMASK = 0xF0;
inline constexpr unsigned MB_DEFBUTTON1 = 0x000, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200, MB_DEFMASK = 0xF00;
inline constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

// Text and title are Windows-1252, as the model holds them; a shown box belongs to
// `parent` when one is given. Returns the IDxxx of the answer.
int MessageBox(const std::string& text, const std::string& title, unsigned style, QWidget* parent = nullptr);
// The same for texts that come in Unicode from outside the model (a job file's message);
// a test's answerer sees them in Windows-1252.
int UnicodeMessageBox(const QString& text, const QString& title, unsigned style, QWidget* parent = nullptr);

// A box with the caller's own buttons, in order: each an answer and its caption. Texts are
// Unicode. Unattended, it takes `defaultAnswer`; a test's answerer sees the texts in
// UTF-8 and the style MB_USERBUTTONS with the icon, and an answer that is none of the
// buttons counts as the default.
inline constexpr unsigned MB_USERBUTTONS = 0xE;
struct MessageButton {
    int Answer;
    QString Caption;
};
int MessageBoxWithButtons(const QString& text, const QString& title, unsigned icon,
                          const std::vector<MessageButton>& buttons, int defaultAnswer);

// The answer an unattended box takes: the button the style names as default.
int DefaultAnswer(unsigned style);
// The buttons of the style's button set, in their order.
std::vector<int> MessageButtons(unsigned style);

// Unattended when set so, or when nobody is at the screen (display.h: AnybodyAtScreen).
bool IsUnattended();
void SetUnattended(bool unattended);

// Receives every message and notice as it is written out, in UTF-8, its lines ended by
// CR LF and none after the last; the trace log registers here.
using MessageSink = std::function<void(const std::string& written)>;
void SetMessageSink(MessageSink sink);

// Writes a notice with nobody to answer it, whoever is at the screen, as a message is
// written: to the standard error and the sink.
void WriteNotice(const TOutwardText& text);

// Where the messages written out come from now ("orders.job:4"): every line written
// begins with it and ": " until it is set again; empty, the lines stand alone. Returns
// the origin it replaces, for the caller to put back.
TOutwardText SetMessageOrigin(TOutwardText origin);

// Every road that shows a message to the person at the screen asks here first. While an
// origin is set, the message is written out as well (a job run at a display leaves its
// reasons on the standard error as one with nobody there does), and what the box's text
// begins with is returned: the origin as a written line names it ("orders.job:4: ").
// Without an origin nothing is written and the answer is empty.
QString ShownOrigin(const QString& title, const QString& text);

// Shows a box to the person at the screen and returns the answer; set by the widget
// part (InstallMessageBoxes). Without one a box is handled as if nobody were there.
using MessageShower = std::function<int(const QString& text, const QString& title, unsigned style, QWidget* parent)>;
void SetMessageShower(MessageShower shower);

// Shows a box with the caller's own buttons (MessageBoxWithButtons) to the person at the
// screen; set by the widget part as well.
using ButtonsShower = std::function<int(const QString& text, const QString& title, unsigned icon,
                                        const std::vector<MessageButton>& buttons, int defaultAnswer)>;
void SetButtonsShower(ButtonsShower shower);

// Tests answer boxes through this instead of a person; null restores the default behaviour.
using MessageAnswerer = std::function<int(const std::string& title, const std::string& text, unsigned style)>;
void SetMessageAnswerer(MessageAnswerer answerer);

}  // namespace platform
