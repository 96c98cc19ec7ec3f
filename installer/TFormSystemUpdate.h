#pragma once
// "System update required": a file of the system is too old. The user may run the
// distribution's update program, go on anyway (when allowed) or leave the set-up.
#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

class TFormSystemUpdate : public QDialog {
    Q_OBJECT

public:
    explicit TFormSystemUpdate(QWidget* parent = nullptr);

    // `message` is a format whose "%s" takes the file name once the format is translated.
    void Setup(const std::string& message, const std::string& fileName, bool restart, const std::string& command,
               bool continueAllowed);
    // OK (the update ran), Yes (continue anyway) or Cancel (leave the set-up).
    int Execute();

    QLabel* LabelMsg;
    QLabel* LabelRun;
    QPushButton* ButtonRun;
    QPushButton* ButtonContinue;
    QPushButton* ButtonExit;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ButtonRunClick();

    std::string command_;
    std::string program_;
    bool restart_ = false;
};

// The update program of a command: its first word, when that is a file of the
// distribution's source folder; else empty.
std::string UpdateProgramOf(const std::string& command);
