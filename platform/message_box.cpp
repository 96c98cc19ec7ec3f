#include "message_box.h"

#include "message_service.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>

namespace platform {
namespace {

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

// A box is at least as wide as its caption needs beside the frame's icon and buttons,
// as the system's own boxes are: the window manager would cut the caption short.
void fitCaption(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const int decorations = 4 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int wanted = QFontMetrics(box.font()).horizontalAdvance(box.windowTitle()) + decorations;
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

int showBox(const QString& text, const QString& title, unsigned style, QWidget* parent) {
    QMessageBox box(qtIcon(style), title, text, QMessageBox::NoButton, parent);
    QMessageBox::StandardButtons set;
    for (int id : MessageButtons(style)) set |= qtButton(id);
    box.setStandardButtons(set);
    box.setDefaultButton(qtButton(DefaultAnswer(style)));
    fitCaption(box);
    const int answer = box.exec();
    for (int id : MessageButtons(style))
        if (answer == qtButton(id)) return id;
    return DefaultAnswer(style);
}

int showButtons(const QString& text, const QString& title, unsigned icon, const std::vector<MessageButton>& buttons,
                int defaultAnswer) {
    QMessageBox box(qtIcon(icon), title, text);
    std::vector<std::pair<QAbstractButton*, int>> made;
    for (const MessageButton& b : buttons) {
        QPushButton* button = box.addButton(b.Caption, QMessageBox::AcceptRole);
        made.emplace_back(button, b.Answer);
        if (b.Answer == defaultAnswer) box.setDefaultButton(button);
    }
    fitCaption(box);
    box.exec();
    for (const auto& [button, answer] : made)
        if (box.clickedButton() == button) return answer;
    return defaultAnswer;
}

}  // namespace

void InstallMessageBoxes() {
    SetMessageShower(showBox);
    SetButtonsShower(showButtons);
}

}  // namespace platform
