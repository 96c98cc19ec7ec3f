#pragma once
// The version-conflict dialog of the copy engine: Yes (6), No (7), Always (OK, 1) and
// Never (Cancel, 2). The source and destination paths are shortened to fit their labels.
#include "TFormList.h"

class QPushButton;

class TFormMismatch : public TFormList {
    Q_OBJECT

public:
    explicit TFormMismatch(QWidget* parent = nullptr);

    QPushButton* ButtonYes;
    QPushButton* ButtonNo;
    QPushButton* ButtonAlways;
    QPushButton* ButtonNever;

protected:
    void showEvent(QShowEvent* event) override;
};
