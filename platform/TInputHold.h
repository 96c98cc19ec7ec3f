#pragma once
// What a person types, clicks, drops or turns the wheel of is held back in every window
// of the program while something runs that the input must not reach, as a modal dialog
// holds it, but for what the hold is told to let through.
#include <QObject>
#include <QPointer>

class QEvent;
class QWidget;

namespace platform {

class TInputHold : public QObject {
public:
    // Holds all input from now until the hold ends, but for all input of `open` (a dialog
    // that runs meanwhile) and the looking over of `viewed`: the wheel anywhere on it
    // (Ctrl+wheel zooms) and the pointer on its scroll bars. Neither `viewed` nor a window
    // holding it closes meanwhile; without one, the close of any window is taken, as it is
    // no input.
    explicit TInputHold(const QWidget* open = nullptr, const QWidget* viewed = nullptr);
    ~TInputHold() override;
    TInputHold(const TInputHold&) = delete;
    TInputHold& operator=(const TInputHold&) = delete;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    bool LetThrough(const QObject* receiver, const QEvent& event) const;
    bool IsLookOver(const QObject* receiver, const QEvent& event) const;

    QPointer<const QWidget> Open;
    QPointer<const QWidget> Viewed;
};

}  // namespace platform
