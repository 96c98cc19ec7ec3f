#pragma once
// Texts that leave the program (the standard output and error, the trace log, the texts
// of exceptions and of messages) are UTF-8; texts of the model (names of variables and
// objects, values, label contents) are Windows-1252. An outward text is a type of its
// own, so that a model text cannot reach the outside unconverted: a std::string where an
// outward text is wanted does not compile, and each piece says which kind it is.
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

class TOutwardText {
public:
    TOutwardText() = default;
    // Text written in the program's source, which is UTF-8.
    template <size_t N>
    TOutwardText(const char (&literal)[N]) : text_(literal) {}
    // A record's buffer is no literal: its maker says which kind it holds.
    template <size_t N>
    TOutwardText(char (&)[N]) = delete;

    // A text that is UTF-8 already: a path of this system, a system's reason, a number,
    // a text of a job file decoded once where it was read.
    static TOutwardText Utf8(std::string text);
    // A text of the model, in Windows-1252.
    static TOutwardText FromModel(std::string_view ansi);

    TOutwardText& operator+=(const TOutwardText& more) {
        text_ += more.text_;
        return *this;
    }
    friend TOutwardText operator+(TOutwardText text, const TOutwardText& more) {
        text += more;
        return text;
    }
    bool operator==(const TOutwardText&) const = default;

    // The UTF-8 bytes.
    const std::string& Text() const { return text_; }
    bool Empty() const { return text_.empty(); }

private:
    std::string text_;
};

// The UTF-8 text with its control characters written out ("\x1b", "\u009b"), line feeds
// (also as CR LF) and tabs kept: what the standard output and error and the logs take of
// a text from outside (a job's line, a file's name), so that it cannot drive the terminal
// or cut the text short.
std::string VisibleText(std::string_view utf8);

// A failure whose text is an outward text: what() is UTF-8, as it stands.
class TOutwardError : public std::runtime_error {
public:
    explicit TOutwardError(const TOutwardText& text) : std::runtime_error(text.Text()) {}
};

}  // namespace platform
