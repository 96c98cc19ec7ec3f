/*
 * Keeps one main item and up to ten further entries about a failure, and turns them into text only
 * when asked. The Set methods fill the main item and the Push methods add entries; the Get methods
 * send both through itemText. A variable is held as a bare pointer and its name is asked for when
 * the text is built, so it has to stay valid until then or until Clear.
 */
#include "TVordError.h"

#include "messages.h"

#include "platform/TOutwardText.h"

#include <algorithm>
#include <utility>

using platform::TOutwardText;

namespace {

TVordError::VarInfoReader varInfoReader = nullptr;

constexpr size_t kFormatLimit = 99;   // text 1095 is cut to this many characters
constexpr size_t kPromptLimit = 254;  // and the prompt text to this many

}  // namespace

void TVordError::SetVarInfoReader(VarInfoReader reader) { varInfoReader = reader; }

void TVordError::SetSubject(const TVar* variable) {
    subject_ = variable;
    kind_ = Variable;
}

void TVordError::SetMessageId(int id) {
    messageId_ = id;
    kind_ = MessageId;
}

// The order of the setters matters: a later SetSubject or SetMessageId changes the kind but leaves
// this text, which then becomes the extra text under the main item. Called last, it replaces the
// main item instead.
void TVordError::SetMessage(const std::string& text) {
    kind_ = Text;
    text_ = text;
    textOutward_ = false;
}

void TVordError::SetOutwardMessage(const TOutwardText& text) {
    // SetMessage resets the outward flag, so the flag is set after it.
    SetMessage(text.Text());
    textOutward_ = true;
}

bool TVordError::push(Entry entry) {
    // A full stack drops the new entry and keeps the ten oldest, those nearest the failure.
    if (entryCount_ >= MaxEntries) return false;
    entries_[static_cast<size_t>(entryCount_++)] = std::move(entry);
    return true;
}

void TVordError::PushObject(const TVar* variable) { push({Variable, variable, 0, {}}); }

void TVordError::PushNumber(int id) { push({MessageId, nullptr, id, {}}); }

void TVordError::PushString(const std::string& text) { push({Text, nullptr, 0, text}); }

void TVordError::PushOutward(const platform::TOutwardText& text) { push({Text, nullptr, 0, text.Text(), true}); }

void TVordError::PushPath(std::string_view path, std::string_view reason) {
    std::string text(path);
    if (!reason.empty()) text.append(": ").append(reason);
    PushOutward(platform::TOutwardText::Utf8(std::move(text)));
}

TOutwardText TVordError::itemText(const Entry& item, bool quotePrompt) const {
    switch (item.kind) {
        case Variable: {
            std::string format = LoadResString(VariableTextId);
            if (format.size() > kFormatLimit) format.resize(kFormatLimit);
            // Without a reader the name is empty, and the format is filled with nothing.
            const TVarErrorInfo info = varInfoReader ? varInfoReader(item.item) : TVarErrorInfo{};
            // A prompt that asks nothing names no variable: its name does.
            if (quotePrompt && info.prompted && !info.promptText.empty())
                return TOutwardText::FromModel(
                    FormatText(format, {"\"" + info.promptText.substr(0, kPromptLimit) + "\""}));
            return TOutwardText::FromModel(FormatText(format, {info.name}));
        }
        case MessageId: return TOutwardText::FromModel(LoadResString(item.number));
        case Text: return item.outward ? TOutwardText::Utf8(item.text) : TOutwardText::FromModel(item.text);
        default: return {};
    }
}

void TVordError::appendExtraText(TOutwardText& out) const {
    // With kind Text, text_ is already the main item and would otherwise appear twice.
    if (!text_.empty() && kind_ != Text)
        out += "\r\n" + (textOutward_ ? TOutwardText::Utf8(text_) : TOutwardText::FromModel(text_));
}

void TVordError::GetText(TOutwardText& out) const {
    out = itemText({kind_, subject_, messageId_, text_, textOutward_}, true);
    appendExtraText(out);
}

void TVordError::GetEntryText(TOutwardText& out, int index) const {
    GetEntryOwnText(out, index);
    // An index out of range stays wholly empty, without the extra text.
    if (index >= 0 && index < entryCount_) appendExtraText(out);
}

void TVordError::GetEntryOwnText(TOutwardText& out, int index) const {
    out = {};
    if (index < 0 || index >= entryCount_) return;
    out = itemText(entries_[static_cast<size_t>(index)], false);
}

void TVordError::Clear() {
    subject_ = nullptr;
    kind_ = None;
    messageId_ = 0;
    text_.clear();
    textOutward_ = false;
    for (int i = 0; i < entryCount_; ++i) entries_[static_cast<size_t>(i)] = Entry{};
    entryCount_ = 0;
}

void TVordError::AddKnownId(int id) {
    if (knownIdCount_ < MaxKnownIds) knownIds_[static_cast<size_t>(knownIdCount_++)] = id;
}

bool TVordError::IsKnownId(int id) const {
    // Just the filled part is searched; the unused slots hold 0 and would make id 0 look known.
    return std::find(knownIds_.begin(), knownIds_.begin() + knownIdCount_, id) != knownIds_.begin() + knownIdCount_;
}

TVordError& ErrorStack() {
    static TVordError stack;
    return stack;
}
