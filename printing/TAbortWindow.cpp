#include "TAbortWindow.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/stop_request.h"

TAbortWindow::TAbortWindow(QWidget* parent, const std::string& jobTitle, std::function<void()> onAbort)
    : QDialog(parent), page_(new QLabel(this)) {
    setWindowTitle(QString::fromStdString(jobTitle));
    setModal(false);
    page_->setObjectName("104");
    auto* stop = new QPushButton(tr("Cancel"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromStdString(jobTitle), this));
    layout->addWidget(page_);
    layout->addWidget(stop);
    connect(stop, &QPushButton::clicked, this, [this, onAbort = std::move(onAbort)] {
        onAbort();
        hide();
    });
}

void TAbortWindow::ShowPage(int page) {
    page_->setText(tr("Printing page %1").arg(page));
    // The job runs on this thread: let the window paint and take the Cancel click.
    QApplication::processEvents();
}

void TAbortWindow::WaitALook() {
    page_->setText(tr("Waiting for the FIFO to be read"));
    QEventLoop look;
    QTimer::singleShot(platform::kStopLook, &look, &QEventLoop::quit);
    look.exec();
}

void TAbortWindow::changeEvent(QEvent* event) {
    // The print disables the window this one belongs to, and Qt disables it with it; it stays
    // usable, being the way to stop the print.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) setEnabled(true);
    QDialog::changeEvent(event);
}

QString TAbortWindow::PageText() const { return page_->text(); }
