#pragma once
// The framework's edit object: a line of text with a limit, an optional validator
// that filters what is typed and checks the text at the close check, and a transfer
// of the text (or, when the validator carries the value, of the value).
#include "TControl.h"
#include "TValidator.h"
#include "TWindow.h"

#include <QLineEdit>

#include <memory>
#include <string>

class TEdit : public QLineEdit, public TControl {
    Q_OBJECT

public:
    // `textLimit` counts the terminating zero of the transfer buffer, as the framework's does.
    TEdit(TWindow* parent, int id, unsigned textLimit);
    // A multi-line edit shows its text from the top left rather than centred on one line.
    TEdit(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h, unsigned textLimit,
          bool multiline = false);
    ~TEdit() override;

    // Takes the validator (null: none).
    void SetValidator(platform::TValidator* validator);
    platform::TValidator* GetValidator() const { return validator_.get(); }
    // The validator's check of the text; with `reportError` a refusal tells the user.
    bool IsValid(bool reportError);

    std::string GetText() const;
    void SetText(const std::string& text);
    unsigned GetTextLimit() const { return textLimit_; }
    bool IsMultiLine() const { return multiline_; }

    bool CanClose() override;
    unsigned Transfer(void* buffer, TTransferDirection direction) override;

private:
    // A keystroke the validator or the text limit refuses beeps, and the validator's
    // reason shows beside the edit.
    void TellRefusals();

    unsigned textLimit_;
    bool multiline_ = false;
    std::unique_ptr<platform::TValidator> validator_;
};
