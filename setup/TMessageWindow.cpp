/*
 * Shows a text in a captioned window while the program is busy with other work. The constructor
 * measures the text, takes the size from ClientSize, centres the window and paints it before
 * returning. Each paint event measures the text again and draws it in the rectangle TextRect
 * derives from the current size.
 */
#include "TMessageWindow.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>

TMessageWindow::TMessageWindow(const QString& text) : text_(text) {
    setObjectName("BVINSTCLASS");
    setWindowTitle(QStringLiteral("BV Install"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    const QFontMetrics metrics(font());
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->size() : QSize(1024, 768);
    resize(ClientSize(metrics.horizontalAdvance(text_), metrics.height(), screenSize));
    move((screenSize.width() - width()) / 2, (screenSize.height() - height()) / 2);
    show();
    // Painted at once: the launcher goes on to copy files without running an event loop, so a
    // merely scheduled paint would wait.
    repaint();
    QApplication::processEvents();
}

QSize TMessageWindow::ClientSize(int textWidth, int textHeight, const QSize& screen) {
    int width = std::max(textWidth * 5 / 4, screen.width() / 3);
    int lines = 1;
    if (width > screen.width()) {
        const int wide = width;
        width = screen.width() * 4 / 5;
        lines = wide / width + 1;
    }
    const int height = std::clamp((lines + 4) * textHeight, screen.height() / 8, screen.height());
    return {width, height};
}

QRect TMessageWindow::TextRect(const QSize& client, int textWidth, int textHeight) {
    // A client 341 wide gives 29 and 311.
    const int left = client.width() / 10 - 5;
    const int right = client.width() * 9 / 10 + 5;
    const int top = 2 * textHeight - 1;
    // Room below the top for every line the text wraps into, and one more.
    const int bottom = (textWidth / std::max(1, right - left) + 3) * textHeight;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void TMessageWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(painter.font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(TextRect(size(), metrics.horizontalAdvance(text_), metrics.height()),
                     Qt::AlignHCenter | Qt::TextWordWrap, text_);
}
