#pragma once
// What the EAN/UCC-128 wizard composes, owned by the barcode dialog that runs it: the
// chosen identifiers in order, their variables, the separators and the texts.
#include "variables/TVars.h"

#include <array>
#include <string>

class TAppIDData;
class TLabel;

class TEanWizData {
public:
    static constexpr int MaxEntries = 512;

    explicit TEanWizData(TLabel* label);
    // Deletes every entry and every variable of Vars.
    ~TEanWizData();
    TEanWizData(const TEanWizData&) = delete;
    TEanWizData& operator=(const TEanWizData&) = delete;

    TLabel* Label;
    TVars Vars;
    // The slots after the last entry are null.
    std::array<TAppIDData*, MaxEntries> Entries{};
    int EntryCount = 0;
    char LeftSeparator = '(';  // 0: none
    char RightSeparator = ')';
    // The data parts alone, in order: fixed values or placeholders.
    std::string SampleData;
    // The human-readable contents.
    std::string Text;
    // The entries must include identifier "00".
    bool Sscc = false;

    // What the composition holds: the separators and each entry with its variable's
    // record, so that a run of the wizard can tell whether it changed anything.
    std::string Record() const;
};
