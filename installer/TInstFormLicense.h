#pragma once
// Page 4: the licence of the set-up's language, to be agreed to.
#include "TInstForm.h"

#include <string>

class QPlainTextEdit;

class TInstFormLicense : public TInstForm {
    Q_OBJECT

public:
    explicit TInstFormLicense(QWidget* parent = nullptr);

    bool PageApplies() override;

    QPlainTextEdit* MemoText;

protected:
    void FormShow() override;
};

// A read-only memo below the header of a page that shows a text file.
QPlainTextEdit* MakeTextMemo(QWidget* panel);
// The memo emptied, then filled with the text file when it exists: UTF-8, or Windows-1252
// when it is not valid UTF-8.
void ShowTextFile(QPlainTextEdit* memo, const std::string& path);
