/*
 * Lets the widget carry out an edit first and judges the result afterwards: key, paste and
 * input-method events go through Guarded, which compares the text before and after, asks the
 * length, the code page and the validator, and keeps, rewrites or takes back the change. The
 * widget holds Unicode with one character per break, while GetText, the validator and the
 * positions count bytes with CR LF, so texts and carets are converted on the way.
 */
#include "dialogs/TVordEdit.h"

#include "platform/codepage.h"
#include "platform/refused_input.h"
#include "variables/TValidator.h"

#include <QKeyEvent>
#include <QTextBlock>

#include <algorithm>
#include <cstring>

namespace {

std::string ToCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Line breaks of the model (CR LF, or a lone CR or LF) as the widget's one break.
QString ToWidgetText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return platform::AnsiToUnicode(out);
}

}  // namespace

TVordEdit::TVordEdit(TWindow* parent, int resourceId, int textLimit)
    : QPlainTextEdit(parent), TControl(this, resourceId), textLimit_(textLimit) {
    setTabChangesFocus(true);
}

TVordEdit::~TVordEdit() = default;

void TVordEdit::SetValidator(std::unique_ptr<TValidator> validator) { validator_ = std::move(validator); }

std::string TVordEdit::GetText() const { return ToCrLf(platform::UnicodeToAnsi(toPlainText())); }

void TVordEdit::SetText(const std::string& text) {
    // The limit includes the terminating zero, so 11 keeps 10 bytes; a limit of 1 or less cuts
    // nothing.
    const size_t limit = textLimit_ > 1 ? size_t(textLimit_ - 1) : text.size();
    setPlainText(ToWidgetText(text.substr(0, std::min(text.size(), limit))));
}

// Adds one for each break before the position: in "ab", break, "cd", widget position 3 is byte 4.
int TVordEdit::ToBytePosition(int position) const {
    const QString text = toPlainText();
    return position + int(text.left(position).count(QChar('\n')));
}

// Returns the first character that ends beyond the byte position, so a position between CR and LF
// lands before the break (byte 3 of that text gives 2) and one past the end gives the end.
int TVordEdit::FromBytePosition(int position) const {
    const QString text = toPlainText();
    int bytes = 0;
    for (int i = 0; i < text.size(); ++i) {
        bytes += text[i] == QChar('\n') ? 2 : 1;
        if (bytes > position) return i;
    }
    return int(text.size());
}

void TVordEdit::GetSelection(int& start, int& end) const {
    const QTextCursor cursor = textCursor();
    start = ToBytePosition(cursor.selectionStart());
    end = ToBytePosition(cursor.selectionEnd());
}

// Only noted here: Guarded places the caret once the validator's text is in the widget.
void TVordEdit::SetCaret(int position) { pendingCaret_ = position; }

void TVordEdit::Guarded(const std::function<void()>& change) {
    const QString before = toPlainText();
    const QTextCursor oldCursor = textCursor();
    const int anchor = oldCursor.anchor(), caret = oldCursor.position();
    pendingCaret_ = -1;
    change();
    // Caret moves and other events that change no text end here, unchecked.
    if (toPlainText() == before) return;
    const std::string typed = GetText();
    std::string checked = typed;
    // A character the code page cannot hold is refused like a filtered one.
    bool accepted = platform::FirstNotInAnsi(toPlainText()) < 0 &&
                    (textLimit_ <= 1 || int(typed.size()) <= textLimit_ - 1);
    if (accepted && validator_) accepted = validator_->IsValidInput(checked, false);
    // The length is tested again because the validator may have lengthened the text.
    if (accepted && (textLimit_ <= 1 || int(checked.size()) <= textLimit_ - 1)) {
        if (checked != typed) {
            // setPlainText puts the caret at the start, so its place is kept in bytes first,
            // unless the validator names another.
            const int keep = ToBytePosition(textCursor().position());
            setPlainText(ToWidgetText(checked));
            QTextCursor cursor = textCursor();
            cursor.setPosition(FromBytePosition(pendingCaret_ >= 0 ? pendingCaret_ : keep));
            setTextCursor(cursor);
        } else if (pendingCaret_ >= 0) {
            QTextCursor cursor = textCursor();
            cursor.setPosition(FromBytePosition(pendingCaret_));
            setTextCursor(cursor);
        }
        ensureCursorVisible();
        return;
    }
    // Without the blocked signals, taking the change back would itself be announced as a change.
    const bool signalsWereBlocked = blockSignals(true);
    setPlainText(before);
    blockSignals(signalsWereBlocked);
    QTextCursor cursor = textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(caret, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    platform::ShowRefusedInput(*this, platform::AnsiToUnicode(validator_ ? validator_->RefusalText(typed) : ""));
}

void TVordEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        return;
    }
    Guarded([&] { QPlainTextEdit::keyPressEvent(event); });
}

void TVordEdit::insertFromMimeData(const QMimeData* source) {
    Guarded([&] { QPlainTextEdit::insertFromMimeData(source); });
}

void TVordEdit::inputMethodEvent(QInputMethodEvent* event) {
    Guarded([&] { QPlainTextEdit::inputMethodEvent(event); });
}

unsigned TVordEdit::Transfer(void* buffer, TTransferDirection direction) {
    if (textLimit_ <= 0) return 0;
    auto* field = static_cast<char*>(buffer);
    if (direction == tdGetData) {
        const std::string text = GetText();
        const size_t n = std::min<size_t>(text.size(), size_t(textLimit_ - 1));
        std::memcpy(field, text.data(), n);
        field[n] = '\0';
    } else if (direction == tdSetData) {
        // The length is bounded so that a full field without a zero is not read past its end.
        SetText(std::string(field, strnlen(field, size_t(textLimit_ - 1))));
    }
    return unsigned(textLimit_);
}
