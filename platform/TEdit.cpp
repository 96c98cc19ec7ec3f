#include "TEdit.h"

#include "TDialog.h"
#include "codepage.h"
#include "refused_input.h"

#include <QValidator>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// Lets through only what the validator allows to be typed, and keeps the last text it
// refused, so that the refusal can be told.
class InputFilter : public QValidator {
public:
    InputFilter(QObject* parent, const platform::TValidator* validator) : QValidator(parent), validator_(validator) {}
    State validate(QString& input, int&) const override {
        const std::string text = platform::UnicodeToAnsi(input);
        if (validator_->IsValidInput(text)) {
            refused_.reset();
            return Acceptable;
        }
        refused_ = text;
        return Invalid;
    }
    // Why the last refused text was refused; empty when the edit refused it for its length.
    std::string TakeRefusal() const {
        std::string reason = refused_ ? validator_->RefusalText(*refused_) : std::string();
        refused_.reset();
        return reason;
    }

private:
    const platform::TValidator* validator_;
    mutable std::optional<std::string> refused_;
};

}  // namespace

TEdit::TEdit(TWindow* parent, int id, unsigned textLimit)
    : QLineEdit(parent), TControl(this, id), textLimit_(textLimit) {
    if (textLimit_ > 1) setMaxLength(static_cast<int>(textLimit_ - 1));
    TellRefusals();
}

TEdit::TEdit(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h, unsigned textLimit,
             bool multiline)
    : QLineEdit(platform::AnsiToUnicode(text), parent), TControl(this, id, QRect(x, y, w, h)), textLimit_(textLimit),
      multiline_(multiline) {
    if (textLimit_ > 1) setMaxLength(static_cast<int>(textLimit_ - 1));
    if (multiline_) setAlignment(Qt::AlignLeft | Qt::AlignTop);
    TellRefusals();
}

void TEdit::TellRefusals() {
    connect(this, &QLineEdit::inputRejected, this, [this] {
        const auto* filter = dynamic_cast<const InputFilter*>(validator());
        const std::string reason = filter ? filter->TakeRefusal() : std::string();
        platform::ShowRefusedInput(*this, platform::AnsiToUnicode(reason));
    });
}

TEdit::~TEdit() { setValidator(nullptr); }

void TEdit::SetValidator(platform::TValidator* validator) {
    setValidator(nullptr);
    validator_.reset(validator);
    if (validator_) setValidator(new InputFilter(this, validator_.get()));
}

bool TEdit::IsValid(bool reportError) {
    if (!validator_) return true;
    const std::string text = GetText();
    return reportError ? validator_->Valid(text.c_str(), this) : validator_->IsValid(text.c_str());
}

std::string TEdit::GetText() const { return platform::UnicodeToAnsi(text()); }

void TEdit::SetText(const std::string& text) { setText(platform::AnsiToUnicode(text)); }

bool TEdit::CanClose() {
    if (!isEnabled() || IsValid(true)) return true;
    TDialog::FocusControl(this);
    return false;
}

unsigned TEdit::Transfer(void* buffer, TTransferDirection direction) {
    const std::string current = GetText();
    if (validator_ && validator_->HasOption(platform::TValidator::voTransfer)) {
        std::string text = current;
        const unsigned size = validator_->Transfer(text, buffer, direction);
        if (size != 0) {
            if (direction == tdSetData) SetText(text);
            return size;
        }
    }
    if (textLimit_ == 0) return 0;
    auto* field = static_cast<char*>(buffer);
    if (direction == tdGetData) {
        const size_t n = std::min<size_t>(current.size(), textLimit_ - 1);
        std::memcpy(field, current.data(), n);
        field[n] = '\0';
    } else if (direction == tdSetData) {
        SetText(std::string(field, strnlen(field, textLimit_ - 1)));
    }
    return textLimit_;
}
