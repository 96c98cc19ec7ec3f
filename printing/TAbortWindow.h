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
    QString PageText() const;

private:
    QLabel* page_;
};
