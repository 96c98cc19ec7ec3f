#pragma once
// The class library's picture validator (Paradox picture syntax):
//   #  a digit            ?  a letter          &  a letter, made upper-case
//   @  any character      !  any character, made upper-case
//   ;c the character c itself       *n x  n times x       * x  x any number of times
//   [..] optional         {..} a group        ,  separates alternatives
// Every other character stands for itself (typed in either case, stored as in the
// picture). With automatic fill, characters that the picture forces next are
// appended while the text is incomplete.
#include "variables/TValidator.h"

#include <memory>
#include <string>
#include <string_view>

class TPXPictureValidator : public TValidator {
public:
    enum TPicResult { prComplete, prIncomplete, prEmpty, prError, prSyntax };

    TPXPictureValidator(std::string_view picture, bool autoFill);
    ~TPXPictureValidator() override;

    bool IsValidInput(std::string& text, bool suppressFill) override;
    bool IsValid(const std::string& text) override;

    // Checks `input` against the picture; with autoFill, completes it in place where
    // the picture forces the next characters. Rewrites case as the picture says.
    TPicResult Picture(std::string& input, bool autoFill) const;
    bool SyntaxCheck() const { return root_ != nullptr; }
    const std::string& PictureText() const { return picture_; }

    struct Node;
    static constexpr size_t MaxInput = 1024;

private:
    std::string picture_;
    bool autoFill_;
    std::unique_ptr<Node> root_;
};
