#include "TLabelQuestions.h"

#include "TLabel.h"
#include "services/messages.h"
#include "platform/message_service.h"

int TLabelQuestions::Ask(const TLabel& label, int messageId, unsigned style) {
    return ShowMessageById(label.GetParentWidget(), messageId, style);
}

int TLabelQuestions::AskText(const std::string& text, const std::string& title, unsigned style) {
    return platform::MessageBox(text, title, style, GetMainWindow());
}

TLabelQuestions& TLabelQuestions::Default() {
    static TLabelQuestions questions;
    return questions;
}
