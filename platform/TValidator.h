#pragma once
// The framework's validator of an edit's text: what may be typed, whether the text
// is valid at the close check, what the user is told when it is not, and how the
// text moves to and from a transfer field when the validator carries the value.
#include "TWindow.h"
#include "transfer.h"

#include <string>

// In the platform's namespace: the class library's own validators of texts
// (variables/) carry the same class names, and both live in one program.
namespace platform {

class TValidator {
public:
    // The validator moves the value to and from the transfer field.
    static constexpr unsigned voTransfer = 0x0002;

    virtual ~TValidator() = default;

    // Whether `text` may stand in the edit while the user types.
    virtual bool IsValidInput(const std::string& text) const;
    // Why IsValidInput refused the typed `text`, told beside the field; empty when there
    // is nothing to tell but the beep.
    virtual std::string RefusalText(const std::string& /*text*/) const { return {}; }
    // Whether the text is valid as a whole (the close check).
    virtual bool IsValid(const char* text) const;
    // Tells `owner` that its text is not valid.
    virtual void Error(TWindow* owner);
    // Moves the value between the text and `buffer`; the number of bytes of the
    // field, 0 when the validator does not transfer.
    virtual unsigned Transfer(std::string& text, void* buffer, TTransferDirection direction);

    // IsValid, and Error on `owner` when it is not.
    bool Valid(const char* text, TWindow* owner);

    bool HasOption(unsigned option) const { return (options_ & option) != 0; }
    void SetOption(unsigned option) { options_ |= option; }
    void UnsetOption(unsigned option) { options_ &= ~option; }

private:
    unsigned options_ = 0;
};

}  // namespace platform
