#pragma once
// The validator of variable values with lines: it refuses characters outside the
// format and more lines than allowed, and wraps a line that grows past its length
// while the operator types, moving the rest (and the caret) to the next line.
#include "variables/TFilterValidator.h"

#include <vector>

// What the validator reads and sets of an edit that hosts it.
class TValidatorEdit {
public:
    virtual ~TValidatorEdit() = default;
    virtual void GetSelection(int& start, int& end) const = 0;
    // Where the caret belongs after the keystroke; the edit may apply it.
    virtual void SetCaret(int position) = 0;
};

class TVarValidator : public TFilterValidator {
public:
    struct Line {
        size_t start;
        size_t length;
    };

    // edit may be null (the in-place text editor checks a plain buffer).
    TVarValidator(TValidatorEdit* edit, int lines, int lineLength, bool wordWrap, const TCharSet& allowed);

    bool IsValidInput(std::string& text, bool suppressFill) override;

    static std::vector<Line> SplitLines(const std::string& text);
    const std::string& GetLastText() const { return lastText_; }

private:
    int lines_;
    int lineLength_;
    bool wordWrap_;
    TValidatorEdit* edit_;
    std::string lastText_;
};
