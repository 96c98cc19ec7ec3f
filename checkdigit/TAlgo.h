#pragma once
// The set of check-digit algorithms: the built-in rules, the operator's own rules
// kept in algo.def, and the rules of plug-in libraries named in the registry.
// An algorithm's id is its position in the set; ids shift whenever one is added or
// deleted, so callers keep the name and look the id up with GetID on every use.
#include "platform/TWindow.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TModule;
class TAlgoDialogProvider;

// Modulus values that select a rule other than the generic weighted sum.
inline constexpr int32_t kModulo43 = -1;
inline constexpr int32_t kCustom01 = -2;
inline constexpr int32_t kModulo11 = -3;
inline constexpr int32_t kTaiwanModulo11 = -4;
inline constexpr int32_t kTarnVessa = -5;
inline constexpr int32_t kMod36 = -6;
inline constexpr int32_t kTaiwanModulo10 = -7;
inline constexpr int32_t kPluginAlgorithm = -10;

inline constexpr int kMaxWeights = 32;
inline constexpr int kAlgoNameSize = 32;

// One algorithm of the set. Allocated with new and owned by the set once added.
struct tagAlgoStr {
    char Name[kAlgoNameSize] = {};  // zero-terminated, at most 31 characters
    std::string Description;
    int32_t Modulus = 0;  // > 0 user rule; kModulo43..kTaiwanModulo10 built-in; kPluginAlgorithm plug-in
    int32_t Weights[kMaxWeights] = {};  // active up to the first 0, used cyclically
    bool Products = false;     // add the products, else the decimal digits of each product
    bool Complements = false;  // the result is the modulus minus the remainder
    bool OneDigit = false;     // keep only the last character of the result
    tagAlgoStr* Next = nullptr;
};

// One algorithm name that a plug-in library introduced.
struct TAlgoModuleEntry {
    std::string Name;  // at most 31 characters
    void* Library;     // the library's handle, shared by its entries
    int Index;         // the name's position in the library's own list
};

class TAlgo {
public:
    TAlgo();
    ~TAlgo();
    TAlgo(const TAlgo&) = delete;
    TAlgo& operator=(const TAlgo&) = delete;

    // Reads <folder>/algo.def and adds the plug-in algorithms. A relative folder counts
    // from the program folder (an empty one is the program folder). Always true.
    bool Setup(const char* folder, TModule* resources);
    // The algo.def that Setup reads for `folder`.
    static std::string DefFilePathIn(const char* folder);

    // Check characters of `data` into `out` (room `outLength` bytes with the zero).
    // 0: no check character. `data` must be a writable copy: "Custom 01" writes into it.
    int Calc(int id, char* data, unsigned char* out, int outLength);

    int GetID(const std::string& name) const;  // -1 when no algorithm has the name
    bool GetName(int id, std::string& name) const;
    int GetCDLen(int id) const;  // characters appended: 1 or 2; 1 for an unknown id
    bool IsPredefined(int id) const;
    tagAlgoStr* GetStruct(int id) const;
    int GetCount() const { return count_; }

    int Add(int position, tagAlgoStr* record);  // position, or -1 (record not taken)
    bool Delete(int id);                        // also rewrites algo.def
    static bool DeleteStruct(tagAlgoStr* record);
    bool Reset();

    // The operator's dialogs, through the registered provider; without one New gives
    // -2, Edit and EditStr false, Manipulate -1.
    int New(TWindow* parent, int position);
    bool Edit(TWindow* parent, int id);
    bool EditStr(TWindow* parent, tagAlgoStr* record);
    int Manipulate(TWindow* parent, int selected);

    // Rebuilds the user and built-in part of the set from algo.def; always true.
    bool ReadDefFile();
    // Rewrites algo.def whole from the set, replacing the old file in one rename;
    // false when it could not be written (the old file is then unchanged).
    bool WriteDefFile();
    // Enters the first `count` ";"-separated names of `library` at the front of the
    // plug-in list, each cut to 31 characters; empty names are skipped. The entries do
    // not own `library`.
    void WriteModules(const char* names, void* library, int count);
    // Appends one plug-in record per plug-in list entry, in list order.
    void AddExternalModulesToInternal();

    const std::string& GetDefFilePath() const { return defFile_; }
    // What the last ReadDefFile could not take as it stood, one sentence each.
    const std::vector<std::string>& GetDefFileProblems() const { return problems_; }

    // The designer registers the dialogs here; null unregisters.
    static void SetDialogProvider(TAlgoDialogProvider* provider);
    static TAlgoDialogProvider* GetDialogProvider();

private:
    void LoadPlugins();
    void Append(tagAlgoStr* record);
    void ReadUserAlgorithm(int section, const std::string& name);
    void ReportSectionsAfterGap(int end);
    void Problem(std::string text);
    int CalcPlugin(const tagAlgoStr& record, char* data, unsigned char* out, int outLength) const;

    tagAlgoStr* first_ = nullptr;
    int count_ = 0;
    std::string defFile_;
    TModule* resources_ = nullptr;
    std::array<bool, 7> builtinEnabled_{};
    std::vector<TAlgoModuleEntry> modules_;  // front = the entry entered last
    std::vector<void*> libraries_;           // each plug-in library loaded, closed once each
    std::vector<std::string> problems_;
};
