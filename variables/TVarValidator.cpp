#include "variables/TVarValidator.h"

#include <algorithm>

namespace {

const char* const CrLf = "\r\n";

}  // namespace

TVarValidator::TVarValidator(TValidatorEdit* edit, int lines, int lineLength, bool wordWrap, const TCharSet& allowed)
    : TFilterValidator(allowed), lines_(lines), lineLength_(lineLength), wordWrap_(wordWrap), edit_(edit) {
    Options |= voFill;
}

std::vector<TVarValidator::Line> TVarValidator::SplitLines(const std::string& text) {
    std::vector<Line> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(CrLf, start);
        if (end == std::string::npos) {
            lines.push_back({start, text.size() - start});
            return lines;
        }
        lines.push_back({start, end - start});
        start = end + 2;
    }
}

bool TVarValidator::IsValidInput(std::string& text, bool suppressFill) {
    if (!TFilterValidator::IsValidInput(text, suppressFill)) return false;
    std::vector<Line> lines = SplitLines(text);
    if (static_cast<int>(lines.size()) > lines_) return false;

    std::string work = text;
    // A line length below 1 cannot be wrapped to; such a value only limits lines.
    if (lineLength_ >= 1) {
        const size_t length = static_cast<size_t>(lineLength_);
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line line = lines[i];
            if (line.length <= length) continue;
            int selStart = 0, selEnd = 0;
            if (edit_) edit_->GetSelection(selStart, selEnd);

            size_t cut = length;
            size_t caretShift = 0;
            if (wordWrap_) {
                for (size_t k = length - 1; k >= 1; --k) {
                    if (work[line.start + k] == ' ') {
                        cut = k + 1;
                        caretShift = length - k - 1;
                        break;
                    }
                }
            }
            const std::string rest = work.substr(line.start + cut, line.length - cut);
            std::string rewritten = work.substr(0, line.start + cut) + CrLf + rest;
            if (i + 1 < lines.size()) rewritten += work.substr(lines[i + 1].start);

            const long long caretAt = line.start + length;
            const bool moveCaret = edit_ && selStart == selEnd && selStart > caretAt;
            const long long caretDistance = selStart - caretAt;

            std::vector<Line> split = SplitLines(rewritten);
            if (static_cast<int>(split.size()) > lines_) return false;
            work = std::move(rewritten);
            lines = std::move(split);
            if (moveCaret && i + 1 < lines.size()) {
                edit_->SetCaret(static_cast<int>(lines[i + 1].start + caretDistance + caretShift));
            }
        }
    }

    if (work != text) {
        const long long limit = static_cast<long long>(lines_) * (lineLength_ + 2) - 2;
        if (limit >= 0 && static_cast<long long>(work.size()) > limit) work.resize(static_cast<size_t>(limit));
        text = work;
    }
    lastText_ = text;
    return true;
}
