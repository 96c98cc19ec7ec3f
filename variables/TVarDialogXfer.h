#pragma once
// The variable dialog's transfer record: what TVar::FillDialog puts into the dialog
// and TVar::ReadDialog takes back. The dialog builds its controls over it.
#include <string>
#include <vector>

class TFormat;

// A list control's contents: the entries, a value per entry (a kind, a type, ...),
// the selected entry (-1: none) and the text of its edit part.
struct TComboData {
    std::vector<std::string> Items;
    std::vector<int> Values;
    int Selected = -1;
    std::string Text;

    void Add(const std::string& item, int value) {
        Items.push_back(item);
        Values.push_back(value);
    }
    void SelectValue(int value);
    // The selected entry's value, or `fallback` when nothing is selected.
    int SelectedValue(int fallback) const;
};

struct TVarDialogXfer {
    std::string Name;
    std::string Description;
    int LineLength = 0;
    int LineCount = 1;
    bool Multiline = false;
    bool Wordwrap = false;
    bool BreakLines = false;
    bool NoWrapping = false;
    bool FixedLength = false;
    bool Quantity = false;
    // Set by the dialog before FillDialog: -1 offers the kind with text 7527.
    int OfferKind4 = 0;
    TComboData Kinds;
    bool KindLocked = false;
    TComboData Formats;
    std::vector<TFormat*> FormatList;  // parallel to Formats.Items
    TComboData Justification;
    char PadCharacter = ' ';
    bool HasMinValue = false;
    std::string MinValue;
    bool HasMaxValue = false;
    std::string MaxValue;
    std::string Prefix;
    std::string Suffix;

    // Counters: direction 0 none, 1 up, 2 down (3 print the next step, dates only).
    int NumberDirection = 0;
    int NumberCount = 1;
    int NumberStep = 1;
    bool RollOver = false;
    int DateDirection = 0;
    int DateCount = 1;
    int Days = 1, Months = 0, Years = 0;
    int TimeDirection = 0;
    int TimeCount = 1;
    int Seconds = 0, Minutes = 0, Hours = 1;

    TComboData PictureTypes;
    TComboData InputPictures;
    TComboData OutputPictures;
    std::string CurrencySymbol;
    TComboData Placement;
    std::string Value;

    // Prompt items (prompted variables). The default type is a choice of none (0),
    // offered (1) and fixed (2); the prompt types are listed in the order 1, 0, 2 and
    // PromptTypeChoice is the position in that list.
    static constexpr int PromptTypeOrder[3] = {1, 0, 2};
    int DefaultType = 0;
    std::string DefaultValue;
    bool Dynamic = false;
    bool Required = false;
    std::string Prompt;
    int PromptTypeChoice = 1;
    int Lifetime = 1;
};
