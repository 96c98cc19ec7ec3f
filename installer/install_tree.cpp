/*
 * Works on the install tree, whose items hold sub-items or file lists, which in turn hold files.
 * Selection and sizes are settled at the leaf items and summed upwards: a change marks a subtree
 * or recomputes its leaves, then recounts the whole tree, because the ancestors' totals depend on
 * it. Changing a destination moves the dependent items and decides again, file by file, what to
 * copy, since that depends on what already lies in the target folder. Paths are found by climbing
 * from a node to its parents. Engine() supplies the shared state, such as setup mode, languages,
 * platform and main destination.
 */
#include "install_tree.h"

#include "MyMessage.h"
#include "file_version.h"
#include "install_engine.h"
#include "install_paths.h"
#include "install_texts.h"
#include "script_values.h"

#include "platform/codepage.h"
#include "platform/numbers.h"
#include "platform/profile.h"

#include <algorithm>
#include <cstdio>

namespace {

// The allocation unit of a drive that does not answer.
constexpr int64_t kUnknownUnit = 512;

// Ignores case; an empty prefix fits any name.
bool startsWithNoCase(const std::string& name, const std::string& prefix) {
    return name.size() >= prefix.size() && SameText(std::string_view(name).substr(0, prefix.size()), prefix);
}

// True for the check states 1 (fully selected) and 2 (partly selected).
bool selectedOrPartly(const TItemNode* item) { return GetItemCheckState(item) != 0; }

// A leaf is an item without sub-items; it may still have file lists as children.
bool isLeaf(const TItemNode* item) { return !HasItemChildren(item); }

// Selected counts and byte sums of the containers from their children: a leaf adds its
// bytes to its parent only when it is selected.
void recount(TItemNode* item) {
    // The byte sums of a leaf are left alone here, because computeLeaf has set them from its
    // files.
    if (isLeaf(item)) {
        item->SelectedCount = item->Selected ? 1 : 0;
        return;
    }
    // Totals are rebuilt from zero, so repeated recounts do not add up.
    item->SelectedCount = 0;
    item->BytesNeeded = item->BytesTotal = item->BytesToCopy = 0;
    for (const auto& child : item->Children) {
        TItemNode* sub = AsItem(child.get());
        if (!sub) continue;
        recount(sub);
        item->SelectedCount += sub->SelectedCount;
        // This skips the bytes of an unselected leaf only. A sub-container is added whole, since
        // its own sums already leave out its unselected leaves.
        if (isLeaf(sub) && !sub->Selected) continue;
        item->BytesNeeded += sub->BytesNeeded;
        item->BytesTotal += sub->BytesTotal;
        item->BytesToCopy += sub->BytesToCopy;
    }
}

// Does nothing while there is no tree.
void recountTree() {
    if (TItemNode* root = GetInstallTree()) recount(root);
}

// Sets the mark on the item itself and its descendants but leaves the counts stale; the caller
// must run recountTree afterwards.
void markBelow(TItemNode* item, bool mark) {
    WalkTree(item, [mark](TInstallNode* node) {
        if (TItemNode* sub = AsItem(node)) sub->Selected = mark;
    });
}

// Returns the first node in tree order that the conversion function accepts and whose Section
// matches. The search starts behind the node given as after, so passing the previous result back
// in steps through the matches. A node that is not in the tree as after yields null, because the
// search then never begins.
template <typename Node>
Node* findNode(Node* (*as)(TInstallNode*), const std::string& pattern, TInstallNode* after, bool exact) {
    Node* found = nullptr;
    bool passed = after == nullptr;
    if (TItemNode* root = GetInstallTree())
        WalkTree(root, [&](TInstallNode* node) {
            // WalkTree cannot be stopped, so later nodes are skipped once there is a result.
            if (found) return;
            if (!passed) {
                // The after node only opens the search and is not tested itself.
                passed = node == after;
                return;
            }
            if (Node* n = as(node); n && MatchesPattern(n->Section, pattern, exact)) found = n;
        });
    return found;
}

// The copy decision by version, then file time, then size.
void CompareFileDates(TFileNode* file, const TFileVersionInfo& existing, int64_t unit, bool reinstall,
                      std::string& reason) {
    // Starts from a refusal; the tests below can only turn it into a copy. An older installation
    // version keeps this result without a look at the file times.
    file->Copy = false;
    reason = "installation file is older than existing file.";
    int mode = file->VersionCheck;
    if (mode == VERSIONCHECK_VERSION) {
        if (file->VersionText.empty()) {
            // Without a version in the script there is nothing to compare, so the file time
            // decides.
            mode = VERSIONCHECK_DATE;
        } else {
            // The existing version comes first, so a negative result means the installation file
            // is newer. The time comparison below has the opposite order, and there a positive
            // result means newer.
            int c = VersionCompare(existing.Version, file->VersionText);
            if (c < 0 || (c == 0 && reinstall)) {
                file->Copy = true;
                reason = "newer version info";
            } else if (c == 0) {
                // Equal versions outside a reinstall are settled by the file time.
                mode = VERSIONCHECK_DATE;
            }
        }
    }
    if (mode == VERSIONCHECK_DATE && !file->Copy) {
        // A stamp set on the node takes precedence over the file's own time.
        TFileStamp stamp = file->Stamp.IsZero() ? file->FileTime : file->Stamp;
        int c = CompareFileStamps(stamp, StampFromFileTime(existing.Time));
        if (c > 0 || (c == 0 && reinstall)) {
            file->Copy = true;
            reason = "newer file time";
        } else if (c == 0 && existing.Size != file->Size) {
            file->Copy = true;
            reason = "same file time, SIZE DIFFERENT";
        }
    }
    // Without version control the sizes are compared in allocation units. With a unit of 4096,
    // sizes 4000 and 5000 round to 4096 and 8192 and lead to a copy, while 5000 and 8000 both
    // round to 8192 and count as equal. An empty installation file is copied regardless.
    if (file->VersionCheck == VERSIONCHECK_NONE &&
        (RoundUp(file->Size, unit) != RoundUp(existing.Size, unit) || file->Size == 0)) {
        file->Copy = true;
        reason = "no version or time control";
    }
}

// Sizes and copy decisions of one leaf's files.
void computeLeaf(TItemNode* item, bool fullScan) {
    TDiskSpace space;
    // Rounding uses the cluster size of the destination drive, so the sums reflect the space files
    // occupy there.
    int64_t unit = GetPathDiskSpace(false, GetItemDestPath(item), space)
                       ? space.SectorsPerCluster * space.BytesPerSector
                       : kUnknownUnit;
    // A drive reporting zero would leave RoundUp without a usable unit.
    if (unit < 1) unit = 1;
    int64_t needed = 0, total = 0, toCopy = 0;
    bool lists = false, emptyList = false, examined = false;
    for (const auto& child : item->Children) {
        TFileListNode* list = AsFileList(child.get());
        if (!list) continue;
        lists = true;
        if (list->Children.empty()) emptyList = true;
        std::string dest = GetItemDestPath(list);
        for (const auto& entry : list->Children) {
            TFileNode* file = AsFile(entry.get());
            if (!file) continue;
            // The decision must come first, because it sets the BytesNeeded and Copy values that
            // are added up next.
            if (DecideFileCopy(file, list, dest, fullScan, unit)) examined = true;
            needed += file->BytesNeeded;
            total += RoundUp(file->Size, unit);
            if (file->Copy) toCopy += file->BytesNeeded;
        }
    }
    item->BytesNeeded = needed;
    item->BytesTotal = total;
    item->BytesToCopy = toCopy;
    // Examined tells GetDiskSummary that this leaf may count as removed when unselected. It is set
    // once an existing file was read, or when the leaf has no file list or an empty one.
    if (!lists || emptyList || examined) item->Examined = true;
}

// Gives an item a new folder and takes along the items below it that lay under the old one.
// Returns false, changing nothing, if the item has no destination of its own or the path is
// invalid. With keepNetworkItems on a workstation, items that are not local keep their folder.
bool setDestination(TItemNode* item, const std::string& path, bool fullScan, bool keepNetworkItems, bool main) {
    if (!item->OwnDestination) return false;
    TInstallEngine& e = Engine();
    // Must be read before the item changes, since the loop below compares the sub-items with the
    // old folder.
    std::string old = main ? e.MainDestination : GetItemDestPath(item);
    std::string normalized = path;
    if (!IsValidPathName(normalized)) {
        ShowError(TextInvalidPath, {path});
        return false;
    }
    auto keeps = [&](TInstallNode* node) { return keepNetworkItems && e.Workstation && !IsLocalNode(node); };
    if (!keeps(item)) item->Destination = normalized;
    WalkTree(item, [&](TInstallNode* node) {
        TItemNode* sub = AsItem(node);
        std::string rest;
        if (!sub || sub == item || !sub->OwnDestination || keeps(sub)) return;
        // With old folder C:\App and new folder D:\App, a sub-item at C:\App\Data moves to
        // D:\App\Data. One that lies outside the old folder stays where it is.
        if (PathBelow(sub->Destination, old, rest)) sub->Destination = JoinPath(normalized, rest);
    });
    // Another folder may hold other existing files and use another cluster size, so the sizes and
    // copy decisions are made again.
    RecalcItemSizes(item, fullScan);
    if (main) e.MainDestination = normalized;
    return true;
}

// The folder a REGINSTALLTEST or INIINSTALLTEST action finds, or empty.
std::string existingFolder(TItemNode* item, const TInstallAction& action, const std::vector<std::string>& p) {
    std::string folder;
    if (action.Code == ACTION_REGINSTALLTEST && !p.empty()) {
        // The second parameter names the registry value; when it is missing or empty, DESTINATION
        // is read.
        std::string valueName = p.size() >= 2 && !p[1].empty() ? p[1] : "DESTINATION";
        if (!ReadRegistryString(p[0], valueName, folder)) return {};
        folder = ExpandScriptPath(folder);
        // The five-parameter form also checks the version of the file p[2] in the folder found,
        // and falls back to the folder p[3] if that version is too old.
        if (p.size() == 5) {
            TFileVersionInfo info;
            ReadFileVersion(folder, p[2], false, false, info);
            Engine().FoundVersion = info.Version;
            // Integer division drops the low digits from the comparison. With a divisor of 100,
            // versions 412 and 455 both become 4 and count as equal, while 399 becomes 3 and is
            // older. The lower bound of 1 prevents a division by zero.
            int64_t divisor = std::max<int64_t>(1, StrToIntDef(Trim(p[4]), 1));
            int32_t found = VersionToNumber(info.Version, 3);
            if (found >= 0 && found / divisor < item->Version / divisor) folder = ExpandScriptPath(p[3]);
        }
    } else if (action.Code == ACTION_INIINSTALLTEST && p.size() >= 2) {
        char buffer[1024];
        uint32_t n = GetProfileString(platform::UnicodeToAnsi(QString::fromStdString(p[0])).c_str(),
                                      platform::UnicodeToAnsi(QString::fromStdString(p[1])).c_str(), "", buffer,
                                      sizeof buffer);
        // Only the returned number of bytes is converted, so the rest of the buffer is not read.
        std::string value = platform::AnsiToUnicode(std::string_view(buffer, n)).toStdString();
        if (!value.empty()) folder = ExpandScriptPath(value);
    }
    return folder;
}

}  // namespace

// The tree takes ownership; the returned pointer stays valid as long as the child remains in
// Children. The child must not be null. Setting Parent here is what lets the path functions climb.
TInstallNode* TInstallNode::Add(std::unique_ptr<TInstallNode> child) {
    child->Parent = this;
    Children.push_back(std::move(child));
    return Children.back().get();
}

// The cast relies on Kind agreeing with the real class of the node. Null and other kinds give
// null, so callers can convert and test in one step.
TItemNode* AsItem(TInstallNode* node) {
    return node && node->Kind == NODE_ITEM ? static_cast<TItemNode*>(node) : nullptr;
}

TFileListNode* AsFileList(TInstallNode* node) {
    return node && node->Kind == NODE_FILELIST ? static_cast<TFileListNode*>(node) : nullptr;
}

TFileNode* AsFile(TInstallNode* node) {
    return node && node->Kind == NODE_FILE ? static_cast<TFileNode*>(node) : nullptr;
}

// Visits a parent before its children, and the children in order. The visitor must not add or
// remove children of a node being walked, as that would invalidate the loop over Children.
void WalkTree(TInstallNode* node, const std::function<void(TInstallNode*)>& visit) {
    if (!node) return;
    visit(node);
    for (const auto& child : node->Children) WalkTree(child.get(), visit);
}

// True from the second level below the root downwards; the root and its direct children are not
// nested.
bool IsNested(const TInstallNode* node) { return node && node->Parent && node->Parent->Parent; }

bool HasItemChildren(const TInstallNode* node) {
    return node && std::any_of(node->Children.begin(), node->Children.end(),
                               [](const auto& child) { return child->Kind == NODE_ITEM; });
}

// Climbs to the ancestor directly below the root. The root itself has no such ancestor and gives
// null.
TItemNode* TopLevelItem(TInstallNode* node) {
    while (node && IsNested(node)) node = node->Parent;
    return node && node->Parent ? AsItem(node) : nullptr;
}

// Returns 0 for none, 1 for fully and 2 for partly selected: 2 of 5 leaves give 2, and 5 of 5 give
// 1.
int GetItemCheckState(const TItemNode* item) {
    if (item->SelectedCount == 0) return 0;
    return item->SelectedCount < item->LeafCount ? 2 : 1;
}

// The lower bound of 1 makes an item with a LeafCount of 0 read "0/1" or "1/1".
std::string GetItemSelectedText(const TItemNode* item) {
    return std::to_string(item->SelectedCount) + "/" + std::to_string(std::max(item->LeafCount, 1));
}

// An unselected leaf shows zero although its BytesNeeded is kept, in line with recount, which
// leaves it out of the parent's sum.
std::string GetItemSizeText(const TItemNode* item) {
    return FormatSize(isLeaf(item) && !item->Selected ? 0 : item->BytesNeeded);
}

const std::string& GetItemDescription(const TItemNode* item) { return item->Description; }

int CountItems() {
    int count = 0;
    WalkTree(GetInstallTree(), [&](TInstallNode* node) {
        // The root has no parent and is not counted.
        if (AsItem(node) && node->Parent) ++count;
    });
    return count;
}

// Runs an item's own actions before those of its sub-items. A true result does not end the walk;
// it only makes the final result true.
bool ForEachAction(TItemNode* node, const TActionVisitor& visit) {
    bool any = false;
    for (const TInstallAction& action : node->Actions)
        if (visit(node, action)) any = true;
    for (const auto& child : node->Children)
        if (TItemNode* sub = AsItem(child.get()); sub && ForEachAction(sub, visit)) any = true;
    return any;
}

void SetItemChecked(TItemNode* item, bool mark) {
    markBelow(item, mark);
    recountTree();
}

// Returns the state after the recount, so the caller can show it directly.
int CheckItem(TItemNode* item, bool mark) {
    SetItemChecked(item, mark);
    return GetItemCheckState(item);
}

void SetInstallType(int type) {
    Engine().InstallType = type;
    TItemNode* root = GetInstallTree();
    // A custom install records the type and keeps the present selection.
    if (!root || type == INSTALLTYPE_CUSTOM) return;
    // The old selection is cleared first, so that only items of the chosen type remain marked.
    markBelow(root, false);
    WalkTree(root, [type](TInstallNode* node) {
        TItemNode* item = AsItem(node);
        if (!item) return;
        // A matching item marks its whole subtree, including sub-items that do not carry the
        // Typical or Minimum flag themselves.
        if (type == INSTALLTYPE_FULL || (type == INSTALLTYPE_TYPICAL && item->Typical) ||
            (type == INSTALLTYPE_MINIMUM && item->Minimum))
            markBelow(item, true);
    });
    recountTree();
}

void SelectByLanguages() {
    TItemNode* root = GetInstallTree();
    if (!root) return;
    WalkTree(root, [](TInstallNode* node) {
        TItemNode* item = AsItem(node);
        // Parents are visited first, so a sub-item with its own language list overrides the mark
        // from its parent. Items without a list keep their selection unless an ancestor has one.
        if (item && !item->Languages.empty()) markBelow(item, IsLanguageInstalled(item->Languages));
    });
    recountTree();
}

// One installed language from the list is enough. An empty list gives false, which is why the
// callers test for an empty list before asking.
bool IsLanguageInstalled(const std::string& list) {
    const TInstallEngine& e = Engine();
    for (const std::string& element : SplitList(list)) {
        std::string code = Trim(element);
        if (code.empty()) continue;
        // Codes and flags are parallel lists; the shorter one bounds the loop.
        for (size_t i = 0; i < e.LanguageCodes.size() && i < e.LanguageFlags.size(); ++i)
            if (SameText(e.LanguageCodes[i], code) && e.LanguageFlags[i] == "1") return true;
    }
    return false;
}

// Builds the folder from the node upwards, putting each parent's destination in front. It stops at
// an absolute path or at an item with its own destination. A file takes the folder of its list.
std::string GetItemDestPath(TInstallNode* node) {
    if (AsFile(node)) node = node->Parent;
    if (!node) return {};
    // On a workstation, items that are not local are not copied to this machine, so their source
    // folder serves as the destination.
    if (Engine().Workstation && !IsLocalNode(node)) return GetItemSourcePath(node);
    std::string path;
    for (TInstallNode* n = node; n; n = n->Parent) {
        TItemNode* item = AsItem(n);
        TFileListNode* list = AsFileList(n);
        path = JoinPath(item ? item->Destination : list ? list->Destination : std::string(), path);
        if (IsAbsolutePath(path) || (item && item->OwnDestination)) break;
    }
    return path;
}

std::string GetItemSourcePath(TInstallNode* node) {
    if (AsFile(node)) node = node->Parent;
    std::string path;
    if (TFileListNode* list = AsFileList(node)) {
        // On a workstation, the list's folder on the server forms the end of the path, and the
        // sources of the items above are put in front of it.
        if (Engine().Workstation) path = list->ServerFolder;
        node = list->Parent;
    }
    for (TInstallNode* n = node; n && !IsAbsolutePath(path); n = n->Parent)
        if (TItemNode* item = AsItem(n); item && !item->Source.empty()) path = JoinPath(item->Source, path);
    return path;
}

// Tells whether a node is installed on this machine when setup runs on a workstation. A net
// destination on the node or on an ancestor below the root makes it local; OptionalLocal counts
// only while the engine option is on. Null and the root count as local.
bool IsLocalNode(TInstallNode* node) {
    if (AsFile(node)) node = node->Parent;
    if (!node || !node->Parent) return true;
    bool optional = Engine().OptionalLocal;
    if (TFileListNode* list = AsFileList(node)) {
        if (list->HasNetDestination || (optional && list->OptionalLocal)) return true;
        node = list->Parent;
    }
    for (TInstallNode* n = node; n && n->Parent; n = n->Parent) {
        TItemNode* item = AsItem(n);
        if (item && (item->HasNetDestination || (optional && item->OptionalLocal))) return true;
    }
    return false;
}

// Moves the root and updates the engine's main destination; network items are not held back here.
bool SetDestinationDir(const std::string& path, bool fullScan) {
    TItemNode* root = GetInstallTree();
    return root && setDestination(root, path, fullScan, false, true);
}

const std::string& GetDestinationDir() { return Engine().MainDestination; }

bool SetItemDestination(TItemNode* item, const std::string& path, bool fullScan, bool keepNetworkItems) {
    return setDestination(item, path, fullScan, keepNetworkItems, false);
}

bool HasExistingLocation(TInstallNode* node) {
    TItemNode* top = TopLevelItem(node);
    return top && top->ExistingLocation;
}

bool IsExistingUnderMain() {
    TItemNode* root = GetInstallTree();
    if (!root) return false;
    std::string rest;
    for (const auto& child : root->Children) {
        TItemNode* item = AsItem(child.get());
        // Only the direct children of the root are tested, since DetectExistingLocations sets the
        // flag on top-level items.
        if (item && item->ExistingLocation && PathBelow(item->Destination, GetDestinationDir(), rest)) return true;
    }
    return false;
}

// Runs the install tests of the tree's actions and points an item at the folder where it was
// found. The top-level ancestor carries the ExistingLocation flag, even if the test belongs to a
// nested item.
void DetectExistingLocations() {
    TItemNode* root = GetInstallTree();
    if (!root) return;
    ForEachAction(root, [](TItemNode* item, const TInstallAction& action) {
        if (action.Code != ACTION_REGINSTALLTEST && action.Code != ACTION_INIINSTALLTEST) return false;
        TItemNode* top = TopLevelItem(item);
        if (top) top->ExistingLocation = false;
        std::vector<std::string> params;
        if (!ParseParam(action.Params, params)) return false;
        std::string folder = existingFolder(item, action, params);
        if (folder.empty()) return false;
        if (top) top->ExistingLocation = true;
        // A fast scan suffices here, and network items keep their destinations.
        SetItemDestination(item, folder, false, true);
        return false;
    });
}

// Without exact, a star ends the pattern and needs at least one more character: "App*" fits "App1"
// but not "App". With exact, a star is an ordinary character. In both cases a pattern without a
// star fits names that begin with it.
bool MatchesPattern(const std::string& name, const std::string& pattern, bool exact) {
    size_t star = pattern.find('*');
    if (!exact && star != std::string::npos) {
        std::string prefix = pattern.substr(0, star);
        return name.size() >= prefix.size() + 1 && startsWithNoCase(name, prefix);
    }
    return startsWithNoCase(name, pattern);
}

TItemNode* FindItem(const std::string& pattern, TInstallNode* after, bool exact) {
    return findNode<TItemNode>(AsItem, pattern, after, exact);
}

TFileListNode* FindFileList(const std::string& pattern, TInstallNode* after, bool exact) {
    return findNode<TFileListNode>(AsFileList, pattern, after, exact);
}

TFileNode* FindFileByName(const std::string& name) {
    TFileNode* found = nullptr;
    WalkTree(GetInstallTree(), [&](TInstallNode* node) {
        TFileNode* file = AsFile(node);
        // A file with a SecondName is found by that name only.
        if (!found && file && SameText(file->SecondName.empty() ? file->Name : file->SecondName, name)) found = file;
    });
    return found;
}

bool IsPatternSelected(const std::string& pattern) {
    bool selected = false;
    WalkTree(GetInstallTree(), [&](TInstallNode* node) {
        TItemNode* item = AsItem(node);
        if (item && item->SelectedCount > 0 && MatchesPattern(item->Section, pattern, false)) selected = true;
    });
    return selected;
}

std::string ItemNamesForPattern(const std::string& pattern) {
    std::string names;
    WalkTree(GetInstallTree(), [&](TInstallNode* node) {
        TItemNode* item = AsItem(node);
        if (!item || !MatchesPattern(item->Section, pattern, false)) return;
        if (!names.empty()) names += " or ";
        names += item->Name;
    });
    return names;
}

// Stops at the first selected item with an unmet requirement and fills both output strings; they
// stay untouched when the result is true. A pattern is met as soon as one matching item is at
// least partly selected.
bool CheckRequiredItems(std::string& itemName, std::string& missingNames) {
    bool ok = true;
    WalkTree(GetInstallTree(), [&](TInstallNode* node) {
        TItemNode* item = AsItem(node);
        std::vector<std::string> patterns;
        if (!ok || !item || !selectedOrPartly(item) || !ParseParam(item->Required, patterns)) return;
        for (const std::string& pattern : patterns) {
            if (IsPatternSelected(pattern)) continue;
            itemName = item->Name;
            missingNames = ItemNamesForPattern(pattern);
            ok = false;
            return;
        }
    });
    return ok;
}

// Answers the reverse question: whether a selected item names this one as required. Here name
// receives the dependent item and otherName the required one.
bool CheckRequiredBy(TItemNode* item, std::string& name, std::string& otherName) {
    bool ok = true;
    WalkTree(GetInstallTree(), [&](TInstallNode* node) {
        TItemNode* other = AsItem(node);
        std::vector<std::string> patterns;
        if (!ok || !other || !selectedOrPartly(other) || !ParseParam(other->Required, patterns)) return;
        for (const std::string& pattern : patterns) {
            // The exact match keeps a star from being expanded, so a requirement such as "App*"
            // does not tie down one particular item.
            if (!MatchesPattern(item->Section, pattern, true)) continue;
            name = other->Name;
            otherName = item->Name;
            ok = false;
            return;
        }
    });
    return ok;
}

void RecalcItemSizes(TItemNode* item, bool fullScan) {
    // The list keeps only the lines of the latest recalculation.
    Engine().CopyListLines.clear();
    WalkTree(item, [fullScan](TInstallNode* node) {
        if (TItemNode* sub = AsItem(node); sub && isLeaf(sub)) computeLeaf(sub, fullScan);
    });
    recountTree();
}

// Sets Copy and BytesNeeded for one file and returns true only if an existing file was read.
// Language rules come first, then the existing file, and the platform test last, so it can still
// cancel a copy.
bool DecideFileCopy(TFileNode* file, const TFileListNode* list, const std::string& destFolder, bool fullScan,
                    int64_t unit) {
    TInstallEngine& e = Engine();
    std::string line = JoinPath(destFolder, file->DestinationName()) + ": ";
    std::string reason = "UNKNOWN";
    bool examined = false;
    if (!file->Languages.empty() && !IsLanguageInstalled(file->Languages)) {
        file->Copy = false;
        file->BytesNeeded = 0;
        reason = "Not for installed languages (file)";
    } else if (!list->Languages.empty() && !IsLanguageInstalled(list->Languages)) {
        file->Copy = false;
        file->BytesNeeded = 0;
        reason = "Not for installed languages (fileList)";
    } else {
        TFileVersionInfo existing;
        // A fast scan leaves the disk alone and assumes a copy at full size.
        if (!fullScan) {
            file->BytesNeeded = file->Size;
            file->Copy = true;
            reason = "FAST SCAN";
        } else if (!ReadFileVersion(destFolder, file->DestinationName(), false, false, existing)) {
            file->BytesNeeded = file->Size;
            file->Copy = true;
            reason = "GetFileProperties failed";
        } else {
            examined = true;
            // Replacing a file needs only the difference. With a unit of 4096, 10000 new bytes
            // take 12288 and 5000 existing bytes take 8192, so 4096 more are needed.
            file->BytesNeeded = RoundUp(file->Size, unit) - RoundUp(existing.Size, unit);
            bool reinstall = e.SetupMode == SETUPMODE_REINSTALL;
            // OVERWRITE_NEVER holds even in a reinstall, so such files go to the branch below.
            if (file->OverWrite != OVERWRITE_NEVER && reinstall) {
                line += "imReinst: ";
                // System and shared files may serve other programs, so even a reinstall compares
                // them instead of overwriting a newer copy.
                if (file->Attributes & (ATTR_SYSTEM | ATTR_SHARED)) {
                    CompareFileDates(file, existing, unit, true, reason);
                } else {
                    file->Copy = true;
                    reason = "Reinstall";
                }
            } else {
                if (file->OverWrite == OVERWRITE_ALWAYS) {
                    file->Copy = true;
                    reason = "flag \"always rewrite\"";
                } else if (file->OverWrite == OVERWRITE_NEVER) {
                    file->Copy = false;
                    reason = "flag \"never rewrite\"";
                } else {
                    CompareFileDates(file, existing, unit, false, reason);
                }
                // The old file stays on disk as a backup, so its space is not available and the
                // full size is needed.
                if (file->Copy && file->Backup) file->BytesNeeded = file->Size;
            }
        }
        // Platforms is a bit mask: platform number 2 tests the bit with value 4.
        if (file->Copy && !(file->Platforms & (1u << e.Platform))) {
            file->Copy = false;
            file->BytesNeeded = 0;
            reason = "Not for this platform";
        }
    }
    file->BytesNeeded = RoundUp(file->BytesNeeded, unit);
    if (e.CopyListWanted) e.CopyListLines.push_back(line + (file->Copy ? "copy: YES, " : "copy: NO, ") + reason);
    return examined;
}

// Negative sizes, possible when smaller files replace larger ones, are shown as zero. 1536 bytes
// give 1.5 KB, and the change to MB comes at 1048576 bytes.
std::string FormatSize(int64_t bytes) {
    constexpr double kKilo = 1024.0, kMega = 1048576.0, kGiga = 1073741824.0;
    double b = static_cast<double>(std::max<int64_t>(bytes, 0));
    if (b < kMega) return platform::FormatFixed(b / kKilo, 1) + " KB";
    if (b >= kGiga) return platform::FormatFixed(b / kGiga, 1) + " GB";
    return platform::FormatFixed(b / kMega, 1) + " MB";
}

// Counts items over the whole tree, but sums bytes only for leaves at or below the given node.
TDiskSummary GetDiskSummary(TInstallNode* node) {
    TDiskSummary summary;
    WalkTree(GetInstallTree(), [&](TInstallNode* n) {
        TItemNode* leaf = AsItem(n);
        if (!leaf || !isLeaf(leaf)) return;
        bool inside = false;
        for (TInstallNode* up = leaf; up && !inside; up = up->Parent) inside = up == node;
        bool selected = GetItemCheckState(leaf) != 0;
        // Only an examined leaf with files can count as removed.
        bool removed = !selected && leaf->Examined && leaf->BytesTotal != 0;
        if (selected && (leaf->BytesNeeded > 0 || leaf->BytesTotal == 0)) ++summary.ItemsToInstall;
        if (removed) ++summary.ItemsToRemove;
        if (inside && selected) summary.BytesNeeded += leaf->BytesNeeded;
        // Gives a negative amount for removal. If new files take 8192 bytes and the existing ones
        // 4096, BytesNeeded is 4096, and 4096 - 8192 frees 4096.
        if (inside && removed) summary.BytesNeeded += leaf->BytesNeeded - leaf->BytesTotal;
    });
    std::string dest = GetItemDestPath(node);
    TRootSplit split;
    if (!dest.empty() && SplitRootPath(dest, split)) summary.Root = DriveOfPath(dest);
    TDiskSpace space;
    // SplitRootPath must have run before this, as it fills IsShare; a non-empty Root ensures that.
    // If the drive does not answer, FreeBytes keeps its initial value.
    if (!summary.Root.empty() && GetPathDiskSpace(split.IsShare, summary.Root, space)) summary.FreeBytes = space.FreeBytes;
    return summary;
}
