#pragma once
// An application identifier of EAN/UCC-128 (GS1-128) data, as APPI.DEF defines it,
// and the program-wide list of them that the EAN/UCC-128 function, the EAN wizard
// and the barcode dialog read.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TAppID {
public:
    // Attributes.
    static constexpr uint8_t FixedLength = 1;
    static constexpr uint8_t DigitsOnly = 2;
    static constexpr uint8_t MinimumLength = 4;
    // Group heads take the id of the identifier they copy plus this.
    static constexpr int GroupHeadOffset = 2000;
    static constexpr size_t MaxAppIDLength = 4;

    // Results of Load.
    enum { Malformed = -1, Missing = 0, Read = 1 };

    explicit TAppID(int id = 0) : ID(id) {}

    // Reads section "AI<n>" of `file`, or "<group><n>" of a group's members (which
    // marks the identifier a group member). Missing when the section has no "ID";
    // Malformed (reported to `problems`) when a value is not what its key needs: an
    // id outside 0 to 1999, a number that is no whole number, an AppID that is not 1
    // to 4 digits, a MaxLen below 1 or a MinLen outside 0 to MaxLen.
    int Load(const std::string& file, int n, const char* group, std::vector<std::string>* problems);

    int GetID() const { return ID; }
    const std::string& GetAppID() const { return AppID; }
    const std::string& GetDescription() const { return Description; }
    bool HasGroup() const { return !Group.empty(); }

    int ID = 0;
    std::string AppID;
    std::string Description;
    int MaxLen = 0;
    int MinLen = 0;
    uint8_t Attributes = 0;
    bool CheckDigit = false;
    std::string Group;
    std::vector<int> Members;  // ids of a group head's members
    bool GroupMember = false;
    bool UseMultiplier = false;
    bool UseLength = false;  // data length 2 × multiplier + 1; sets UseMultiplier too
};

// The program-wide list, in file order with each group head after the identifier
// it copies and the group's members after it.
std::vector<std::unique_ptr<TAppID>>& AppIDList();

// Empties the list and reads APPI.DEF from the system folder; 0, or 32761 when an
// identifier cannot be allocated. Sections are read from AI1 on until one is missing;
// malformed sections are skipped, traced and kept in AppIDProblems().
int LoadAppIDs();
int LoadAppIDs(const std::string& path);
// What the last load skipped, one sentence each.
const std::vector<std::string>& AppIDProblems();
void FreeAppIDs();

// The first identifier with that ID, or null.
TAppID* FindAppIdById(int id);
// The first identifier with that AppID (case-sensitive) that is no group member and
// whose ID is below 2000, or null.
TAppID* FindAppIdByText(const char* code);
