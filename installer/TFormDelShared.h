#pragma once
// The question for one shared file that no program uses any more: Yes (6), No (7),
// All (OK, 1) and None (Cancel, 2), All being the default.
#include "TFormList.h"

class QPushButton;

class TFormDelShared : public TFormList {
    Q_OBJECT

public:
    explicit TFormDelShared(QWidget* parent = nullptr);

    // The path and the question, with the explanation in the memo.
    void Ask(const std::string& path);

    QPushButton* ButtonYes;
    QPushButton* ButtonNo;
    QPushButton* ButtonAll;
    QPushButton* ButtonNone;
};
