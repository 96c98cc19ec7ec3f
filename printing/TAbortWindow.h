#pragma once
// The window a print job shows while it prints: the job's title, the page being
// printed, and a button that stops the job. It never waits for the operator; the
// printer object makes one only when somebody is at the screen.
#include <QDialog>

#include <functional>
#include <string>

class QLabel;

class TAbortWindow : public QDialog {
public:
    // `onAbort` runs when the operator stops the job.
    TAbortWindow(QWidget* parent, const std::string& jobTitle, std::function<void()> onAbort);

    void ShowPage(int page);
    // One look of the wait for the print's target to take it (a FIFO that nobody reads
    // yet): the window says so, paints and takes the Cancel click meanwhile.
    void WaitALook();
    QString PageText() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    QLabel* page_;
};
