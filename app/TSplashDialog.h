#pragma once
// The splash window: a borderless window in the middle of the screen with the
// program's picture (bitmap 12001) and one line of progress text under it, shown
// while the designer starts without arguments and not silently.
#include <QDialog>
#include <QRect>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class TSplashDialog : public QDialog {
public:
    static constexpr int ResourceId = 22022;
    static constexpr int PictureId = 22006;
    static constexpr int PictureBitmap = 12001;
    static constexpr int FrameButtonId = 101;
    static constexpr int StatusLineId = 102;

    // Places in pixels for a screen of the given size.
    struct TGeometry {
        QRect Dialog, Picture, FrameButton, StatusLine;
    };
    static TGeometry Layout(QSize screen);

    TSplashDialog(QWidget* parent, int resourceId);

    // Shows prefix followed by text (Windows-1252) in the status line and paints at once.
    void ShowStatus(const std::string& prefix, const std::string& text);
    std::string GetStatus() const;

    void SetupWindow();

private:
    QPushButton* FrameButton;
    QLabel* Picture;
    QLineEdit* StatusLine;
};
