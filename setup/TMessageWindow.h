#pragma once
// "BV Install": the launcher's only window, a caption and a centred, word-wrapped text
// while it copies the files.
#include <QString>
#include <QWidget>

class TMessageWindow : public QWidget {
    Q_OBJECT

public:
    // Sized from the text and the screen, centred, shown and painted.
    explicit TMessageWindow(const QString& text);

    // The client size for the text's width and height in pixels on a screen of `screen`.
    static QSize ClientSize(int textWidth, int textHeight, const QSize& screen);
    // Where the text is drawn in a client area of `client`.
    static QRect TextRect(const QSize& client, int textWidth, int textHeight);

    const QString& Text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};
