/*
 * Shows a small frameless message box that does not block its caller, for the time the set-up is
 * busy.
 */
#include "TFormWait.h"

#include "TTranslator.h"
#include "wizard_pictures.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 422, kHeight = 72;

}  // namespace

TFormWait::TFormWait(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("Please wait..."));
    setFixedSize(kWidth, kHeight);
    setFont(InstallerFont());
    setCursor(Qt::WaitCursor);
    // The raised panel covers the whole window and stands in for the border a frameless window
    // lacks.
    auto* panel = new QFrame(this);
    panel->setGeometry(0, 0, kWidth, kHeight);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    LabelMsg = new QLabel(QStringLiteral("Setup is checking for installed components."), panel);
    LabelMsg->setObjectName("LabelMsg");
    LabelMsg->setAlignment(Qt::AlignCenter);
    LabelMsg->setWordWrap(true);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(LabelMsg);
    new TTranslator(this);
}

void TFormWait::ShowWait() {
    // Half the size, 211 by 36, is taken from the screen's centre to get the top left corner.
    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(kWidth / 2, kHeight / 2));
    show();
    // Paints now instead of through the event loop, which does not turn while the caller is busy.
    repaint();
}
