#pragma once
// The messages and questions that reading a label and binding it to a printer raise.
// The model does not show them itself: it asks the policy its owner gave it. A label
// document answers through the message service and tells the document manager when
// an open failed after its reason was shown; a label without an owner's policy uses
// the message service alone (which answers by itself when nobody is at the screen).
#include <string>

class TLabel;

class TLabelQuestions {
public:
    virtual ~TLabelQuestions() = default;

    // Message `id` about `label` (style 0: an exclamation with OK), over the label's
    // window when it has one; returns the answer (IDOK, IDYES...).
    virtual int Ask(const TLabel& label, int messageId, unsigned style = 0);
    // A question whose text is made by the caller.
    virtual int AskText(const std::string& text, const std::string& title, unsigned style);
    // Reading was refused after its reason was shown: the opener need not show another.
    virtual void ReasonShown() {}

    // The policy of labels whose owner gave none.
    static TLabelQuestions& Default();
};
