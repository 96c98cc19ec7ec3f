#include "message_service.h"

#include "codepage.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

bool forcedUnattended = false;
MessageSink sink;
MessageAnswerer answerer;

std::vector<int> buttons(unsigned style) {
    switch (style & MB_TYPEMASK) {
        case MB_OKCANCEL: return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO: return {IDYES, IDNO};
        case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
        default: return {IDOK};
    }
}

QMessageBox::StandardButton qtButton(int id) {
    switch (id) {
        case IDCANCEL: return QMessageBox::Cancel;
        case IDABORT: return QMessageBox::Abort;
        case IDRETRY: return QMessageBox::Retry;
        case IDIGNORE: return QMessageBox::Ignore;
        case IDYES: return QMessageBox::Yes;
        case IDNO: return QMessageBox::No;
        default: return QMessageBox::Ok;
    }
}

QMessageBox::Icon qtIcon(unsigned style) {
    switch (style & MB_ICONMASK) {
        case MB_ICONHAND: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONEXCLAMATION: return QMessageBox::Warning;
        case MB_ICONASTERISK: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

}  // namespace

int DefaultAnswer(unsigned style) {
    std::vector<int> set = buttons(style);
    size_t index = (style & MB_DEFMASK) >> 8;
    return index < set.size() ? set[index] : set.front();
}

bool IsUnattended() {
    if (forcedUnattended) return true;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
    const QString platformName = QGuiApplication::platformName();
    return platformName == "offscreen" || platformName == "minimal";
}

void SetUnattended(bool unattended) { forcedUnattended = unattended; }

void SetMessageSink(MessageSink s) { sink = std::move(s); }

void SetMessageAnswerer(MessageAnswerer a) { answerer = std::move(a); }

int MessageBox(const std::string& text, const std::string& title, unsigned style) {
    if (answerer) return answerer(title, text, style);
    if (IsUnattended()) {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        if (sink) sink(title, text);
        return DefaultAnswer(style);
    }
    QMessageBox box(qtIcon(style), AnsiToUnicode(title), AnsiToUnicode(text));
    QMessageBox::StandardButtons set;
    for (int id : buttons(style)) set |= qtButton(id);
    box.setStandardButtons(set);
    box.setDefaultButton(qtButton(DefaultAnswer(style)));
    int answer = box.exec();
    for (int id : buttons(style))
        if (answer == qtButton(id)) return id;
    return DefaultAnswer(style);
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
    if (IsUnattended()) {
        std::fprintf(stderr, "%s: %s\n", title.toUtf8().constData(), text.toUtf8().constData());
        if (sink) sink(UnicodeToAnsi(title), UnicodeToAnsi(text));
        return defaultAnswer;
    }
    QMessageBox box(qtIcon(icon), title, text);
    QAbstractButton* chosenDefault = nullptr;
    std::vector<std::pair<QAbstractButton*, int>> made;
    for (const MessageButton& b : buttons) {
        QPushButton* button = box.addButton(b.Caption, QMessageBox::AcceptRole);
        made.emplace_back(button, b.Answer);
        if (b.Answer == defaultAnswer) chosenDefault = button;
    }
    if (auto* push = qobject_cast<QPushButton*>(chosenDefault)) box.setDefaultButton(push);
    box.exec();
    for (const auto& [button, answer] : made)
        if (box.clickedButton() == button) return answer;
    return defaultAnswer;
}

}  // namespace platform
