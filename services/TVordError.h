#pragma once
// The error stack: what a failing operation knows about a failure, collected on the
// way out of nested calls and shown (then emptied) by the next message by id. It
// also holds the message ids that have a help topic.
#include <array>
#include <string>
#include <string_view>

class TVar;
namespace platform {
class TOutwardText;
}

// What the error texts read of a variable.
struct TVarErrorInfo {
    std::string name;
    bool prompted = false;  // input type 1, or 6 (set from outside) with saved input type 1
    std::string promptText;
};

class TVordError {
public:
    static constexpr int MaxEntries = 10;
    static constexpr int MaxKnownIds = 200;
    // The text id of the format that names a variable (one string argument).
    static constexpr int VariableTextId = 1095;

    // The variables subsystem tells the error texts what a variable is called.
    using VarInfoReader = TVarErrorInfo (*)(const TVar* variable);
    static void SetVarInfoReader(VarInfoReader reader);

    TVordError() = default;

    void SetSubject(const TVar* variable);
    void SetMessageId(int id);
    void SetMessage(const std::string& text);
    // The same for a text from outside the model (paths, the names of a print), kept as
    // it is written.
    void SetOutwardMessage(const platform::TOutwardText& text);

    void PushObject(const TVar* variable);
    void PushNumber(int id);
    // A text of the model (Windows-1252).
    void PushString(const std::string& text);
    // A text from outside the model (a path, a job's line, a system's reason), kept as it
    // is written: the message that shows it writes it out in UTF-8.
    void PushOutward(const platform::TOutwardText& text);
    // A path (or a text naming paths), UTF-8 as file names are, and when given the
    // system's reason after it: "path: reason".
    void PushPath(std::string_view path, std::string_view reason = {});
    int GetCount() const { return entryCount_; }

    // The main item's text, then "\r\n" and the extra text when there is one; the texts
    // of a message, which leave the program.
    void GetText(platform::TOutwardText& out) const;
    // Entry `index` (0: the oldest), followed by the extra text like the main item.
    void GetEntryText(platform::TOutwardText& out, int index) const;
    // Entry `index` alone: the texts written out as one, which carry the extra text once,
    // under the main item.
    void GetEntryOwnText(platform::TOutwardText& out, int index) const;

    // Empties the stack; the known help ids stay.
    void Clear();

    void AddKnownId(int id);
    bool IsKnownId(int id) const;

private:
    enum Kind { None = 0, Variable = 1, MessageId = 3, Text = 4 };
    struct Entry {
        int kind = None;
        const TVar* item = nullptr;
        int number = 0;
        std::string text;
        bool outward = false;  // a text of kind 4 in UTF-8, not in the model's code page
    };

    platform::TOutwardText itemText(const Entry& item, bool quotePrompt) const;
    void appendExtraText(platform::TOutwardText& out) const;
    bool push(Entry entry);

    int kind_ = None;
    const TVar* subject_ = nullptr;
    int messageId_ = 0;
    std::string text_;
    bool textOutward_ = false;
    int entryCount_ = 0;
    std::array<Entry, MaxEntries> entries_{};
    int knownIdCount_ = 0;
    std::array<int, MaxKnownIds> knownIds_{};
};

// The program's one error stack.
TVordError& ErrorStack();
