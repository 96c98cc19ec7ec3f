/*
 * Puts two arrow buttons inside a number edit and turns clicks and the Up and Down keys into
 * scroll codes. Scroll sends each line step followed by an end code to EvVScroll, which reads the
 * text, steps it, checks it, writes it back and notifies the dialog.
 */
#include "TExNumEdit.h"

#include "TDRangeValidator.h"

#include "platform/TDialog.h"
#include "platform/numbers.h"

#include <QKeyEvent>
#include <QToolButton>

#include <algorithm>
#include <cmath>

TExNumEdit::TExNumEdit(TWindow* parent, int id, int kind, double min, double max, double step, int decimals,
                       unsigned textLength, int errorId, const TModule* module)
    : TNumEdit(parent, id, kind, min, max, decimals, textLength, errorId, module), Step(step),
      up_(new QToolButton(this)), down_(new QToolButton(this)) {
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* arrow : {up_, down_}) {
        // Clicking an arrow leaves the keyboard focus in the edit.
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setAutoRaise(true);
    }
    connect(up_, &QToolButton::clicked, this, [this] { Scroll(SB_LINEUP); });
    connect(down_, &QToolButton::clicked, this, [this] { Scroll(SB_LINEDOWN); });
}

void TExNumEdit::Scroll(unsigned lineCode) {
    EvVScroll(lineCode, 0, this);
    EvVScroll(SB_ENDSCROLL, 0, this);
}

void TExNumEdit::EvVScroll(unsigned scrollCode, unsigned, QWidget*) {
    const std::string text = GetText();
    const auto* decimal = dynamic_cast<const TDRangeValidator*>(GetValidator());
    // The decimal validator reads its own separator, which the plain parser is not told about.
    const double old = IsWholeNumber() ? static_cast<double>(platform::ParseInteger(text))
                                       : (decimal ? decimal->GetFloat(text) : platform::ParseDouble(text));
    double value = old;
    if (scrollCode == SB_LINEUP) value += Step;
    if (scrollCode == SB_LINEDOWN) value -= Step;
    // The end code changes nothing, so it skips the rewrite and only notifies.
    if (value != old) {
        // Whole numbers lose the fraction of a step: 3 plus 1.5 is written as 4.
        const std::string stepped = IsWholeNumber() ? std::to_string(static_cast<int64_t>(std::trunc(value)))
                                                    : platform::FormatFixed(value, Decimals);
        platform::TValidator* validator = GetValidator();
        if (!validator || validator->IsValid(stepped.c_str())) {
            std::string shown = stepped;
            // Lets the validator write the value in its own form; a TDRangeValidator uses its
            // separator and the fewest decimals.
            if (validator && !IsWholeNumber()) validator->Transfer(shown, &value, tdSetData);
            SetText(shown);
        }
    }
    // Sent even when the validator refused the step.
    TDialog::SendNotification(this, StepNotification);
}

void TExNumEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        Scroll(event->key() == Qt::Key_Up ? SB_LINEUP : SB_LINEDOWN);
        return;
    }
    TNumEdit::keyPressEvent(event);
}

void TExNumEdit::resizeEvent(QResizeEvent* event) {
    TNumEdit::resizeEvent(event);
    // At height 24 the arrows are 16 wide; the upper covers rows 1 to 11, the lower 12 to 22,
    // leaving the border rows free.
    const int arrowWidth = std::max(12, height() * 2 / 3);
    const int half = height() / 2;
    up_->setGeometry(width() - arrowWidth - 1, 1, arrowWidth, half - 1);
    down_->setGeometry(width() - arrowWidth - 1, half, arrowWidth, height() - half - 1);
    // Keeps the text from running under the arrows.
    setTextMargins(0, 0, arrowWidth, 0);
}
