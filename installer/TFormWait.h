#pragma once
// "Please wait...": a borderless box in the middle of the screen while the set-up looks
// at the machine.
#include <QDialog>

class QLabel;

class TFormWait : public QDialog {
    Q_OBJECT

public:
    explicit TFormWait(QWidget* parent = nullptr);

    // Shows the box without blocking and paints it at once.
    void ShowWait();

    QLabel* LabelMsg;
};
