#include "TSplashDialog.h"

#include "services/application_module.h"
#include "platform/TModule.h"
#include "platform/window_ids.h"
#include "registration.h"

#include "platform/codepage.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int kWidth = 404, kHeight = 424, kPicture = 400;

}  // namespace

TSplashDialog::TGeometry TSplashDialog::Layout(QSize screen) {
    // Integer division truncates toward zero, as the screen place requires.
    return {QRect((screen.width() - kWidth) / 2, (screen.height() - kHeight) / 2, kWidth, kHeight),
            QRect(2, 2, kPicture, kPicture), QRect(0, 0, kWidth, kHeight), QRect(2, 401, kPicture, 20)};
}

TSplashDialog::TSplashDialog(QWidget* parent, int resourceId)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QString::number(resourceId));
    FrameButton = new QPushButton(this);
    FrameButton->setEnabled(false);
    platform::SetWindowId(FrameButton, FrameButtonId);
    Picture = new QLabel(this);
    platform::SetWindowId(Picture, PictureId);
    Picture->setAlignment(Qt::AlignCenter);
    const QPixmap picture = ApplicationModule().LoadBitmap(PictureBitmap);
    if (picture.isNull())
        Picture->setText(QString::fromStdString(*AppReg().Lookup("appname")));
    else
        Picture->setPixmap(picture);
    StatusLine = new QLineEdit(this);
    platform::SetWindowId(StatusLine, StatusLineId);
    StatusLine->setReadOnly(true);
    StatusLine->setFocusPolicy(Qt::NoFocus);
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    StatusLine->setFont(font);
    SetupWindow();
}

void TSplashDialog::SetupWindow() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const TGeometry places = Layout(screen ? screen->geometry().size() : QSize(kWidth, kHeight));
    setGeometry(places.Dialog);
    FrameButton->setGeometry(places.FrameButton);
    Picture->setGeometry(places.Picture);
    StatusLine->setGeometry(places.StatusLine);
    Picture->raise();
    StatusLine->raise();
}

void TSplashDialog::ShowStatus(const std::string& prefix, const std::string& text) {
    StatusLine->setText(platform::AnsiToUnicode(prefix + text));
    repaint();
}

std::string TSplashDialog::GetStatus() const { return platform::UnicodeToAnsi(StatusLine->text()); }
