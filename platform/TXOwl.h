#pragma once
// The class library's exception: a failure that carries the id of the text that
// describes it, so that the catcher can show the text in the user's language.
#include <stdexcept>
#include <string>

class TXOwl : public std::runtime_error {
public:
    explicit TXOwl(int textId);
    TXOwl(int textId, const std::string& detail);

    int TextId() const noexcept { return textId_; }
    // What failed, for the catcher to show with the text (empty when none was given).
    const std::string& Detail() const noexcept { return detail_; }

private:
    int textId_;
    std::string detail_;
};
