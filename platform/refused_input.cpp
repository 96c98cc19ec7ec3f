#include "refused_input.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

namespace platform {
namespace {

// Long enough to be read; the next refusal shows its own reason at once.
constexpr int NoteMilliseconds = 6000;

// The note goes once its field loses the keyboard or is hidden: it lies over the next
// field, which is where the user goes on.
class TNoteCloser : public QObject {
public:
    explicit TNoteCloser(QWidget* note) : QObject(note), note_(note) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide) note_->hide();
        return false;
    }

private:
    QWidget* note_;
};

}  // namespace

void ShowRefusedInput(QWidget& field, const QString& reason) {
    QApplication::beep();
    if (reason.isEmpty()) return;
    // A tool tip would go with the release of the refused key: the note is a window of
    // its own that stays until its time is up.
    auto* note = field.findChild<QLabel*>(RefusalNoteName, Qt::FindDirectChildrenOnly);
    if (!note) {
        note = new QLabel(&field, Qt::ToolTip | Qt::WindowTransparentForInput);
        field.installEventFilter(new TNoteCloser(note));
        note->setObjectName(RefusalNoteName);
        note->setPalette(QToolTip::palette());
        note->setFrameShape(QFrame::Box);
        note->setMargin(3);
        auto* timer = new QTimer(note);
        timer->setSingleShot(true);
        timer->setInterval(NoteMilliseconds);
        QObject::connect(timer, &QTimer::timeout, note, &QWidget::hide);
    }
    note->setText(reason);
    note->adjustSize();
    note->move(field.mapToGlobal(QPoint(0, field.height())));
    note->show();
    // Clicks go through the note to what lies below. X11 takes this from a shown window
    // only when the flag changes, not from the flags the window was made or shown with.
    if (QWindow* window = note->windowHandle()) {
        window->setFlag(Qt::WindowTransparentForInput, false);
        window->setFlag(Qt::WindowTransparentForInput, true);
    }
    note->findChild<QTimer*>()->start();
}

}  // namespace platform
