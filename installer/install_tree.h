#pragma once
// The install tree: the installer's model of the product. Items (components the user
// selects) hold sub-items or file lists; file lists hold files. On it the installer keeps
// the selection, the install type, every destination and every file's copy decision.
#include "file_stamps.h"
#include "install_script.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

inline constexpr int NODE_ITEM = 0;
inline constexpr int NODE_FILE = 1;
inline constexpr int NODE_FILELIST = 2;

struct TItemNode;
struct TFileListNode;
struct TFileNode;

struct TInstallNode {
    explicit TInstallNode(int kind) : Kind(kind) {}
    virtual ~TInstallNode() = default;
    TInstallNode(const TInstallNode&) = delete;
    TInstallNode& operator=(const TInstallNode&) = delete;

    TInstallNode* Add(std::unique_ptr<TInstallNode> child);

    int Kind;
    TInstallNode* Parent = nullptr;
    std::vector<std::unique_ptr<TInstallNode>> Children;
};

struct TItemNode : TInstallNode {
    TItemNode() : TInstallNode(NODE_ITEM) {}

    int Index = 0;
    std::string Section, Name, Description;
    std::string Source, Destination, ServerFolder;
    std::string Languages;
    int32_t Version = -1;
    int32_t VersionDivisor = 0;
    std::string Required;
    bool OwnDestination = false;
    std::vector<TInstallAction> Actions;
    int64_t BytesNeeded = 0;
    int64_t BytesTotal = -1;
    int64_t BytesToCopy = -1;
    int32_t LeafCount = 1;
    int32_t SelectedCount = 0;
    bool HasNetDestination = false;
    bool OptionalLocal = false;
    bool Examined = false;
    bool Selected = false;
    bool Minimum = false;
    bool Typical = false;
    bool ExistingLocation = false;
};

struct TFileListNode : TInstallNode {
    TFileListNode() : TInstallNode(NODE_FILELIST) {}

    std::string Section, Destination, ServerFolder, Languages;
    bool HasNetDestination = false;
    bool OptionalLocal = false;
    std::vector<TInstallAction> Actions;
};

struct TFileNode : TInstallNode {
    TFileNode() : TInstallNode(NODE_FILE) {}

    std::string Name;         // field 0: the name on the distribution
    std::string SecondName;   // field 1: the name at the destination, when given
    TFileStamp FileTime;      // field 2
    int32_t Field3 = -2;
    int64_t Size = -2;        // field 4
    TFileStamp Stamp;         // field 5
    int32_t DiskNumber = 0;   // field 6
    bool Compress = true;
    bool Decompress = true;
    uint32_t Attributes = 0;
    int VersionCheck = 0;
    int OverWrite = 2;
    bool Backup = false;
    std::string VersionText;  // field 13
    int32_t Disk = 0;         // field 14: the disk whose pass copies the file
    uint32_t Platforms = 0;
    std::string Group, Caption;
    int32_t ShortcutValue = 0;
    std::string Languages;    // field 19
    bool Copy = true;
    int64_t BytesNeeded = -1;

    const std::string& DestinationName() const { return SecondName.empty() ? Name : SecondName; }
};

TItemNode* AsItem(TInstallNode* node);
TFileListNode* AsFileList(TInstallNode* node);
TFileNode* AsFile(TInstallNode* node);
// Every node below `node` in depth-first order, `node` first.
void WalkTree(TInstallNode* node, const std::function<void(TInstallNode*)>& visit);

// It has a parent and that parent is not the root.
bool IsNested(const TInstallNode* node);
bool HasItemChildren(const TInstallNode* node);
// The item whose parent is the root, at or above the node; none for the root.
TItemNode* TopLevelItem(TInstallNode* node);
// 0 none selected, 1 all, 2 some.
int GetItemCheckState(const TItemNode* item);
std::string GetItemSelectedText(const TItemNode* item);
std::string GetItemSizeText(const TItemNode* item);
const std::string& GetItemDescription(const TItemNode* item);
int CountItems();
using TActionVisitor = std::function<bool(TItemNode* item, const TInstallAction& action)>;
// Every action of the node, then of every item below it; true when a call returned true.
bool ForEachAction(TItemNode* node, const TActionVisitor& visit);

void SetItemChecked(TItemNode* item, bool mark);
int CheckItem(TItemNode* item, bool mark);
void SetInstallType(int type);
// Items with a language list follow the language marks. The sizes stay as they were: the
// pages compute them again under the wait form.
void SelectByLanguages();
// Some code of the ";"-list is marked for installation.
bool IsLanguageInstalled(const std::string& list);

std::string GetItemDestPath(TInstallNode* node);
std::string GetItemSourcePath(TInstallNode* node);
bool IsLocalNode(TInstallNode* node);
bool SetDestinationDir(const std::string& path, bool fullScan);
const std::string& GetDestinationDir();
bool SetItemDestination(TItemNode* item, const std::string& path, bool fullScan, bool keepNetworkItems);
bool HasExistingLocation(TInstallNode* node);
bool IsExistingUnderMain();
// For every REGINSTALLTEST and INIINSTALLTEST action: the item's destination taken from
// an existing installation.
void DetectExistingLocations();

// The match of a section name: a prefix match without regard to case; without `exact`
// a "*" ends the pattern, and the name must hold at least one character more.
bool MatchesPattern(const std::string& name, const std::string& pattern, bool exact);
TItemNode* FindItem(const std::string& pattern, TInstallNode* after, bool exact);
TFileListNode* FindFileList(const std::string& pattern, TInstallNode* after, bool exact);
TFileNode* FindFileByName(const std::string& name);
bool IsPatternSelected(const std::string& pattern);
std::string ItemNamesForPattern(const std::string& pattern);
bool CheckRequiredItems(std::string& itemName, std::string& missingNames);
bool CheckRequiredBy(TItemNode* item, std::string& name, std::string& otherName);

void RecalcItemSizes(TItemNode* item, bool fullScan);
// Decides whether one file is copied and the space it needs; true when the existing
// file was examined on disk.
bool DecideFileCopy(TFileNode* file, const TFileListNode* list, const std::string& destFolder, bool fullScan,
                    int64_t unit);
std::string FormatSize(int64_t bytes);

struct TDiskSummary {
    int ItemsToInstall = 0;
    int ItemsToRemove = 0;
    int64_t FreeBytes = 0;
    int64_t BytesNeeded = 0;
    std::string Root;
};
TDiskSummary GetDiskSummary(TInstallNode* node);
