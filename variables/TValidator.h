#pragma once
// The class library's validators, widget-free: they check a text held in a plain
// buffer, so the same objects serve an edit control (which hosts them) and the
// in-place text editor. A refused keystroke leaves the caller's previous text.
#include <string>

// The window that hosts a validator (an edit control, the in-place text editor): it
// shows the validator's message over itself.
class TValidatorOwner {
public:
    virtual ~TValidatorOwner() = default;
    virtual int ShowMessage(int textId, unsigned style) = 0;
};

class TValidator {
public:
    // Option bits: voFill lets IsValidInput complete the text it checks.
    static constexpr unsigned voFill = 0x0001;
    static constexpr unsigned voTransfer = 0x0002;
    static constexpr unsigned voOnAppend = 0x0004;

    virtual ~TValidator() = default;

    // Tells the user that the whole text was refused; the base tells nothing.
    virtual void Error(TValidatorOwner* owner);
    // A text being typed; may rewrite `text` in place (fill, case). False refuses it.
    virtual bool IsValidInput(std::string& text, bool suppressFill);
    // A finished text.
    virtual bool IsValid(const std::string& text);
    // IsValid, and Error when it fails.
    bool Valid(const std::string& text, TValidatorOwner* owner);
    // Why IsValidInput refused the typed `text`, told beside the field; empty when there
    // is nothing to tell.
    virtual std::string RefusalText(const std::string& text) const;

    unsigned Options = 0;

protected:
    // Shows message `id` on the owner; without one, task-modal with no window.
    static void ShowError(TValidatorOwner* owner, int id);
};
