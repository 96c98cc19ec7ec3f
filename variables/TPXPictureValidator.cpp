#include "variables/TPXPictureValidator.h"

#include <cstdint>
#include <functional>
#include <vector>

struct TPXPictureValidator::Node {
    enum Kind { Literal, Digit, Letter, UpperLetter, AnyChar, UpperAny, Sequence, Alternatives, Optional, Repeat };
    Kind kind = Sequence;
    char ch = 0;
    int count = -1;  // Repeat: -1 any number of times
    std::vector<Node> children;
};

namespace {

using Node = TPXPictureValidator::Node;

// Letters of Windows-1252: ASCII, the accented letters and the few others it places
// below 0xC0.
bool IsLetter(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    if (c >= 0xC0) return c != 0xD7 && c != 0xF7;
    return c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F;
}

unsigned char ToUpper(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    if (c >= 0xE0 && c != 0xF7 && c != 0xFF) return static_cast<unsigned char>(c - 32);
    if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<unsigned char>(c - 16);
    if (c == 0xFF) return 0x9F;
    return c;
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    // The whole picture as alternatives; false on a syntax error.
    bool Parse(Node& root) {
        if (!ParseAlternatives(root, '\0')) return false;
        return pos_ == text_.size();
    }

private:
    bool ParseAlternatives(Node& alternatives, char close) {
        alternatives.kind = Node::Alternatives;
        while (true) {
            Node sequence;
            sequence.kind = Node::Sequence;
            while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != ']' && text_[pos_] != '}') {
                Node item;
                if (!ParseItem(item)) return false;
                sequence.children.push_back(std::move(item));
            }
            alternatives.children.push_back(std::move(sequence));
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (close == '\0') return pos_ == text_.size();
            if (pos_ < text_.size() && text_[pos_] == close) {
                ++pos_;
                return true;
            }
            return false;
        }
    }

    bool ParseItem(Node& item) {
        if (++depth_ > MaxDepth) return false;
        const bool ok = ParseItemBody(item);
        --depth_;
        return ok;
    }

    bool ParseItemBody(Node& item) {
        const char c = text_[pos_++];
        switch (c) {
        case '#': item.kind = Node::Digit; return true;
        case '?': item.kind = Node::Letter; return true;
        case '&': item.kind = Node::UpperLetter; return true;
        case '@': item.kind = Node::AnyChar; return true;
        case '!': item.kind = Node::UpperAny; return true;
        case ';':
            if (pos_ >= text_.size()) return false;
            item.kind = Node::Literal;
            item.ch = text_[pos_++];
            return true;
        case '[': {
            item.kind = Node::Optional;
            Node inner;
            if (!ParseAlternatives(inner, ']')) return false;
            item.children.push_back(std::move(inner));
            return true;
        }
        case '{':
            return ParseAlternatives(item, '}');
        case '*': {
            item.kind = Node::Repeat;
            int count = -1;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
                count = (count < 0 ? 0 : count) * 10 + (text_[pos_++] - '0');
                if (count > MaxRepeat) return false;
            }
            if (pos_ >= text_.size() || text_[pos_] == ',' || text_[pos_] == ']' || text_[pos_] == '}') return false;
            Node inner;
            if (!ParseItem(inner)) return false;
            item.count = count;
            item.children.push_back(std::move(inner));
            return true;
        }
        case ']':
        case '}':
        case ',':
            return false;
        default:
            item.kind = Node::Literal;
            item.ch = c;
            return true;
        }
    }

    static constexpr int MaxDepth = 200;
    static constexpr int MaxRepeat = 4096;
    std::string_view text_;
    size_t pos_ = 0;
    int depth_ = 0;
};

// A backtracking search over every way the picture can take the input. A path that
// takes the whole input and can end there makes the text complete; a path that runs
// out of input inside the picture makes it incomplete and notes what it needs next.
class Matcher {
public:
    explicit Matcher(const std::string& input) : input_(input) {}

    using Cont = std::function<void(size_t, std::string&)>;

    void Run(const Node& root) {
        std::string out;
        Match(root, 0, out, [this](size_t pos, std::string& text) {
            if (pos == input_.size()) {
                complete_ = true;
                completeText_ = text;
            }
        });
    }

    bool complete_ = false;
    bool incomplete_ = false;
    bool exhausted_ = false;
    std::string completeText_;
    std::string incompleteText_;
    // What the incomplete paths need next: one literal each, or anything else.
    std::vector<const Node*> needs_;

private:
    bool Stop() {
        if (++steps_ > MaxSteps) exhausted_ = true;
        return complete_ || exhausted_;
    }

    void NeedMore(const Node& node, const std::string& text) {
        if (!incomplete_) incompleteText_ = text;
        incomplete_ = true;
        needs_.push_back(&node);
    }

    void Match(const Node& node, size_t pos, std::string& out, const Cont& k) {
        if (Stop()) return;
        // Every step of a path nests the calls of the next one, so a long input in a
        // deeply nested picture nests deep: the search ends at a depth that every stack
        // holds, however large the calls' frames are.
        if (depth_ == MaxDepth) {
            exhausted_ = true;
            return;
        }
        ++depth_;
        MatchNode(node, pos, out, k);
        --depth_;
    }

    void MatchNode(const Node& node, size_t pos, std::string& out, const Cont& k) {
        switch (node.kind) {
        case Node::Sequence:
            MatchSequence(node, 0, pos, out, k);
            return;
        case Node::Alternatives:
            for (const Node& alternative : node.children) {
                Match(alternative, pos, out, k);
                if (Stop()) return;
            }
            return;
        case Node::Optional:
            Match(node.children.front(), pos, out, k);
            if (!Stop()) k(pos, out);
            return;
        case Node::Repeat:
            MatchRepeat(node, 0, pos, out, k);
            return;
        default:
            MatchChar(node, pos, out, k);
            return;
        }
    }

    void MatchSequence(const Node& sequence, size_t index, size_t pos, std::string& out, const Cont& k) {
        if (index == sequence.children.size()) {
            k(pos, out);
            return;
        }
        Match(sequence.children[index], pos, out,
              [&, index](size_t next, std::string& text) { MatchSequence(sequence, index + 1, next, text, k); });
    }

    void MatchRepeat(const Node& repeat, int done, size_t pos, std::string& out, const Cont& k) {
        if (Stop()) return;
        if (repeat.count >= 0) {
            if (done == repeat.count) {
                k(pos, out);
                return;
            }
            // A turn that takes no input may as well be the last: the turns still to come
            // would take the input the other ways this one can go take.
            Match(repeat.children.front(), pos, out, [&, done, pos](size_t next, std::string& text) {
                MatchRepeat(repeat, next == pos ? repeat.count : done + 1, next, text, k);
            });
            return;
        }
        // Any number of times: one more (only when it takes input), or stop here.
        Match(repeat.children.front(), pos, out, [&, pos](size_t next, std::string& text) {
            if (next > pos) MatchRepeat(repeat, done + 1, next, text, k);
        });
        if (!Stop()) k(pos, out);
    }

    void MatchChar(const Node& node, size_t pos, std::string& out, const Cont& k) {
        if (pos == input_.size()) {
            NeedMore(node, out);
            return;
        }
        const unsigned char c = static_cast<unsigned char>(input_[pos]);
        unsigned char taken = c;
        switch (node.kind) {
        case Node::Literal:
            if (ToUpper(c) != ToUpper(static_cast<unsigned char>(node.ch))) return;
            taken = static_cast<unsigned char>(node.ch);
            break;
        case Node::Digit:
            if (c < '0' || c > '9') return;
            break;
        case Node::Letter:
            if (!IsLetter(c)) return;
            break;
        case Node::UpperLetter:
            if (!IsLetter(c)) return;
            taken = ToUpper(c);
            break;
        case Node::UpperAny:
            taken = ToUpper(c);
            break;
        default:
            break;
        }
        out.push_back(static_cast<char>(taken));
        k(pos + 1, out);
        out.pop_back();
    }

    static constexpr long MaxSteps = 200000;
    // The longest input nests about six searches a character in a picture of repeated
    // groups with optional parts; deeper pictures end with an error.
    static constexpr int MaxDepth = 8 * int(TPXPictureValidator::MaxInput);
    const std::string& input_;
    long steps_ = 0;
    int depth_ = 0;
};

}  // namespace

TPXPictureValidator::TPXPictureValidator(std::string_view picture, bool autoFill)
    : picture_(picture), autoFill_(autoFill) {
    auto root = std::make_unique<Node>();
    if (Parser(picture_).Parse(*root)) root_ = std::move(root);
    if (autoFill_) Options |= voFill;
}

TPXPictureValidator::~TPXPictureValidator() = default;

TPXPictureValidator::TPicResult TPXPictureValidator::Picture(std::string& input, bool autoFill) const {
    if (!root_) return prSyntax;
    if (input.empty()) return prEmpty;
    // The search recurses once per character; no typed value comes near this.
    if (input.size() > MaxInput) return prError;
    // Each fill appends one character the picture forces; a picture cannot force
    // more characters than it has.
    for (size_t fills = 0; fills <= picture_.size(); ++fills) {
        Matcher matcher(input);
        matcher.Run(*root_);
        if (matcher.exhausted_ && !matcher.complete_) return prError;
        if (matcher.complete_) {
            input = matcher.completeText_;
            return prComplete;
        }
        if (!matcher.incomplete_) return prError;
        input = matcher.incompleteText_;
        if (!autoFill) return prIncomplete;
        const Node* first = matcher.needs_.front();
        for (const Node* need : matcher.needs_) {
            if (need->kind != Node::Literal || need->ch != first->ch) return prIncomplete;
        }
        input.push_back(first->ch);
    }
    return prIncomplete;
}

bool TPXPictureValidator::IsValidInput(std::string& text, bool suppressFill) {
    // A picture we cannot read checks nothing rather than refusing every keystroke.
    if (!root_) return true;
    std::string checked = text;
    if (Picture(checked, autoFill_ && !suppressFill) == prError) return false;
    text = checked;
    return true;
}

bool TPXPictureValidator::IsValid(const std::string& text) {
    if (!root_) return true;
    std::string checked = text;
    const TPicResult result = Picture(checked, false);
    return result == prComplete || result == prEmpty;
}
