#pragma once
// The edit of variable values and text contents: several lines with a text limit,
// checked as they are typed by a validator of the variables (the variable's own,
// or a format's filter). Every keystroke, paste and input-method commit makes the
// new text first; a refused one leaves the old text and caret, beeps and says why
// beside the edit. The validator may rewrite the text (wrapping a line) and place the
// caret. Ctrl+Tab is swallowed.
// Texts are bytes in the label's code page with CR LF line breaks.
#include "platform/TControl.h"
#include "platform/TWindow.h"
#include "variables/TVarValidator.h"

#include <QPlainTextEdit>

#include <functional>
#include <memory>
#include <string>

class TValidator;

class TVordEdit : public QPlainTextEdit, public TControl, public TValidatorEdit {
    Q_OBJECT

public:
    // `textLimit` counts the terminating zero of the transfer field.
    TVordEdit(TWindow* parent, int resourceId, int textLimit);
    ~TVordEdit() override;

    // Takes the validator (null: none).
    void SetValidator(std::unique_ptr<TValidator> validator);
    TValidator* GetValidator() const { return validator_.get(); }

    std::string GetText() const;
    void SetText(const std::string& text);
    int GetTextLimit() const { return textLimit_; }
    // A new limit (with the terminating zero) for what is typed from now on.
    void SetTextLimit(int textLimit) { textLimit_ = textLimit; }

    // Byte positions in the CR LF text.
    void GetSelection(int& start, int& end) const override;
    void SetCaret(int position) override;

    unsigned Transfer(void* buffer, TTransferDirection direction) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // Runs `change` on the widget and keeps its result only when the validator takes it.
    void Guarded(const std::function<void()>& change);
    int ToBytePosition(int position) const;
    int FromBytePosition(int position) const;

    int textLimit_;
    std::unique_ptr<TValidator> validator_;
    int pendingCaret_ = -1;
};
