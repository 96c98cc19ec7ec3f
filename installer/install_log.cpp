/*
 * Holds the install log in memory, fills it from a log file and writes it back. Groups, languages
 * and variables are shared by the entire installation, while folders, files, registry entries,
 * program groups and other records belong to an application block. A block has to be selected
 * before anything can be recorded in its sections; until then those calls return null and record
 * nothing. LogReader goes through the same recording functions as an installation does, so entries
 * repeated in a file fold into one, except in the groups list. For a removal, groups are first
 * marked, then the kept ones are released, and only then are the blocks judged.
 */
#include "install_log.h"

#include "install_engine.h"
#include "install_tree.h"
#include "script_values.h"

#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"
#include "platform/text_lines.h"

#include <QString>

#include <algorithm>
#include <functional>
#include <fstream>
#include <sstream>

namespace {

// The whole log in one object, so that a reset is a single assignment. The three shared lists
// exist from the start, even when empty.
struct LogState {
    std::unique_ptr<TLogRecord> groups = std::make_unique<TLogRecord>(LOG_GROUPS);
    std::unique_ptr<TLogRecord> languages = std::make_unique<TLogRecord>(LOG_LANGUAGES);
    std::unique_ptr<TLogRecord> variables = std::make_unique<TLogRecord>(LOG_VARIABLES);
    std::vector<std::unique_ptr<TLogApplication>> blocks;
    // Points into `blocks` without owning, or is null. The blocks are held by pointer, so growth
    // of the vector does not move them.
    TLogApplication* current = nullptr;
};

LogState& state() {
    static LogState s;
    return s;
}

// ---- Fields of a line ----------------------------------------------------------------

bool needsQuotes(const std::string& field) {
    // Quotes protect what reading would misread: a comma or quote inside, blanks at either end,
    // and a leading "[", which would pass for a section header. An empty field stays bare.
    return !field.empty() && (field.find_first_of(",\"") != std::string::npos || field.front() == ' ' ||
                              field.back() == ' ' || field.front() == '\t' || field.back() == '\t' ||
                              field.front() == '[');
}

std::string quoted(const std::string& field) {
    if (!needsQuotes(field)) return field;
    std::string out = "\"";
    for (char c : field) {
        // A quote inside the field is doubled: a"b is written as "a""b", and readQuoted turns the
        // pair back into one.
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string joinFields(std::initializer_list<std::string> fields) {
    std::string line;
    bool first = true;
    for (const std::string& field : fields) {
        if (!first) line += ',';
        line += quoted(field);
        first = false;
    }
    return line;
}

// A quoted field from `at` (at its opening quote); false when it is not closed, or is
// followed by something other than a comma or the end.
bool readQuoted(const std::string& line, size_t& at, std::string& field) {
    // On success `at` is left on the comma after the closing quote, or at the end of the line. On
    // failure `at` is unchanged, but `field` may hold part of the text.
    field.clear();
    for (size_t i = at + 1; i < line.size(); ++i) {
        if (line[i] != '"') {
            field += line[i];
            continue;
        }
        if (i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            ++i;
            continue;
        }
        // Text directly after the closing quote, as in "a"b, means this was no quoted field;
        // splitFields then takes it as plain text.
        if (i + 1 < line.size() && line[i + 1] != ',') return false;
        at = i + 1;
        return true;
    }
    return false;
}

// Up to `count` fields; the last takes the rest of the line. Missing fields are empty.
std::vector<std::string> splitFields(const std::string& line, size_t count) {
    std::vector<std::string> fields;
    size_t at = 0;
    while (true) {
        // The last field keeps its commas: "a,b,c" split into two gives "a" and "b,c". Its quotes
        // come off only when they enclose the entire rest.
        if (fields.size() + 1 >= count) {
            std::string rest = line.substr(at), field;
            size_t end = 0;
            bool whole = !rest.empty() && rest[0] == '"' && readQuoted(rest, end, field) && end == rest.size();
            fields.push_back(whole ? field : rest);
            break;
        }
        std::string field;
        size_t end = at;
        // Anything that does not read as a quoted field falls back to plain text up to the next
        // comma, which also replaces a partly read `field`.
        if (at >= line.size() || line[at] != '"' || !readQuoted(line, end, field)) {
            size_t comma = line.find(',', at);
            end = comma == std::string::npos ? line.size() : comma;
            field = line.substr(at, end - at);
        }
        fields.push_back(field);
        // A line that ends in a comma does not stop here: `at` becomes the line's length, and the
        // next round adds the empty field after the comma.
        if (end >= line.size()) break;
        at = end + 1;
    }
    // Padding guarantees `count` entries, so callers can index the fields of a short line without
    // testing its length.
    fields.resize(std::max(fields.size(), count));
    return fields;
}

// A line holding one value, quoted or plain.
std::string singleField(const std::string& line) { return splitFields(line, 1).front(); }

// ---- Reading -------------------------------------------------------------------------

// Texts are UTF-8; a log written by an older installer is Windows-1252.
std::string decode(std::string bytes) {
    // Invalid UTF-8 is replaced during decoding, so the text no longer encodes to the same bytes.
    // A lone E9 byte, for instance, comes back as EF BF BD and sends the whole text to the ANSI
    // conversion; plain ASCII passes unchanged.
    QString text = QString::fromUtf8(bytes);
    if (text.toUtf8().toStdString() == bytes) return bytes;
    return platform::AnsiToUnicode(bytes).toStdString();
}

// Walks the lines once. A header sets the state and takes the fixed lines that belong to it; each
// later line is then read by that state's layout. Results go straight into the shared log state,
// not into the reader.
class LogReader {
public:
    explicit LogReader(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    void Read() {
        while (next_ < lines_.size()) {
            // The reference stays valid while header() reads on, since that only advances `next_`
            // and leaves the vector alone.
            const std::string& line = lines_[next_++];
            // Empty lines are skipped between entries only. Directly after a header, nextLine
            // takes an empty line as an empty value.
            if (line.empty()) continue;
            if (line.front() == '[') {
                header(Trim(line));
                continue;
            }
            data(line);
        }
    }

private:
    enum State { None, Groups, Languages, Variables, Folders, FileGroup, MovedFiles, Registry, OldRegistry, PMGroup, Other };

    // The line after a header, as it stands.
    std::string nextLine() { return next_ < lines_.size() ? lines_[next_++] : std::string(); }

    void header(const std::string& name) {
        // A group pointer holds for its own section only. Dropping both at each header keeps later
        // lines from landing in an earlier group.
        fileGroup_ = nullptr;
        programGroup_ = nullptr;
        if (name == "[Groups]") {
            state_ = Groups;
        } else if (name == "[Languages]") {
            state_ = Languages;
        } else if (name == "[Variables]") {
            state_ = Variables;
        } else if (name == "[Application]") {
            // Selecting the block here decides where the sections that follow are recorded, up to
            // the next "[Application]".
            SelectLogApplication(singleField(nextLine()));
            state_ = Groups;
        } else if (name == "[Folders]") {
            state_ = Folders;
        } else if (name == "[FileGroup]") {
            // Two fixed lines follow the header, name before destination. The name is read in its
            // own statement, which secures that order.
            std::string group = singleField(nextLine());
            fileGroup_ = LogFileGroup(group, singleField(nextLine()));
            state_ = FileGroup;
        } else if (name == "[MovedFiles]") {
            // The folder stands once at the top and is handed to LogMovedFile with each file line
            // of the section.
            backupFolder_ = singleField(nextLine());
            state_ = MovedFiles;
        } else if (name == "[Registry]") {
            // The use count line comes before the mark and has to be consumed even when empty; an
            // empty one leaves the block's stored value as it is.
            std::string useCount = singleField(Trim(nextLine()));
            if (!useCount.empty()) SetRegistryUseCountLine(useCount);
            // An older log has no "NEWREG"; its line there names a program to run at
            // removal, which the removal runs only when the script names it too.
            const std::string mark = Trim(nextLine());
            state_ = mark == "NEWREG" ? Registry : OldRegistry;
            if (state_ == OldRegistry && !mark.empty()) LogRegistryKey(REGRECORD_PROGRAM, mark, "");
        } else if (name == "[PMGroup]") {
            std::vector<std::string> f = splitFields(nextLine(), 2);
            programGroup_ = LogProgramGroup(f[0], StrToBool(f[1]));
            state_ = PMGroup;
        } else if (name == "[Other]") {
            state_ = Other;
        }
    }

    void data(const std::string& line) {
        switch (state_) {
            case None: break;
            // Groups are added without a search for duplicates, unlike the entries of the other
            // sections.
            case Groups: state().groups->Add(std::make_unique<TLogRecord>(LOG_GROUP, singleField(line))); break;
            case Languages: LogLanguage(singleField(line)); break;
            case Variables: {
                std::vector<std::string> f = splitFields(line, 2);
                // The shared variables recur in each block of a file. LogVariable keeps the first
                // value it was given, so the repeats change nothing.
                LogVariable(f[0], f[1]);
                break;
            }
            case Folders: LogFolder(singleField(line)); break;
            case FileGroup: {
                std::vector<std::string> f = splitFields(line, 6);
                // The use count may be written as a truth value: "TRUE" counts as 1, a number as
                // itself, and other text as 0.
                int64_t useCount = UpperCase(Trim(f[2])) == "TRUE" ? 1 : StrToIntDef(Trim(f[2]), 0);
                // The file holds stamp, languages, attributes in that order, whereas LogFile takes
                // them reversed; hence f[5], f[4], f[3].
                LogFile(fileGroup_, f[0], StrToIntDef(Trim(f[1]), 0), useCount, f[5], f[4], f[3]);
                break;
            }
            case MovedFiles: {
                std::vector<std::string> f = splitFields(line, 2);
                LogMovedFile(backupFolder_, f[0], StrToIntDef(Trim(f[1]), 0));
                break;
            }
            case Registry: {
                std::vector<std::string> f = splitFields(line, 3);
                LogRegistryKey(static_cast<int>(StrToIntDef(Trim(f[0]), 0)), f[1], f[2]);
                break;
            }
            case OldRegistry: {
                // Lines in this layout carry no record kind, only a key and a value name, so they
                // are all recorded as keys.
                std::vector<std::string> f = splitFields(line, 2);
                LogRegistryKey(REGRECORD_KEY, f[0], f[1]);
                break;
            }
            case PMGroup: LogProgramItem(programGroup_, singleField(line)); break;
            case Other: {
                std::vector<std::string> f = splitFields(line, 3);
                LogOther(f[0], f[1], f[2]);
                break;
            }
        }
    }

    std::vector<std::string> lines_;
    size_t next_ = 0;
    State state_ = None;
    TLogRecord* fileGroup_ = nullptr;
    TLogRecord* programGroup_ = nullptr;
    std::string backupFolder_;
};

// ---- Writing -------------------------------------------------------------------------

void writeBlock(std::ostringstream& out, const TLogApplication& block) {
    // The order of the lines is a contract with LogReader: the fixed lines after a header are read
    // by position, so one added or left out here would shift what the reader takes.
    auto line = [&out](const std::string& text) { out << text << "\r\n"; };
    line("[Application]");
    line(quoted(block.Name()));
    line("[Folders]");
    for (const auto& folder : block.Section(LOG_FOLDERS)->Children) line(quoted(folder->Name));
    line("[Languages]");
    // Languages and variables are installation-wide, yet they are written into each block; reading
    // folds the copies together again.
    for (const auto& language : state().languages->Children) line(quoted(language->Name));
    line("[Variables]");
    for (const auto& variable : state().variables->Children) line(joinFields({variable->Name, variable->Value}));
    for (const auto& group : block.Section(LOG_FILEGROUPS)->Children) {
        line("[FileGroup]");
        line(quoted(group->Name));
        line(quoted(group->Value));
        for (const auto& file : group->Children)
            line(joinFields({file->Name, std::to_string(file->Size), std::to_string(file->UseCount),
                             FormatFileStamp(file->Stamp), file->Languages, file->Attributes}));
    }
    // This section is left out when empty. The backup folder would otherwise be written with no
    // file that needs it.
    const TLogRecord* moved = block.Section(LOG_MOVEDFILES);
    if (!moved->Children.empty()) {
        line("[MovedFiles]");
        line(quoted(moved->Value));
        for (const auto& file : moved->Children) line(joinFields({file->Name, std::to_string(file->Size)}));
    }
    const TLogRecord* registry = block.Section(LOG_REGISTRY);
    line("[Registry]");
    // Written even when empty, because the reader takes the first line after the header as the use
    // count and the second as the mark.
    line(quoted(registry->Value));
    line("NEWREG");
    for (const auto& entry : registry->Children)
        line(joinFields({std::to_string(entry->RecordKind), entry->Name, entry->Value}));
    for (const auto& group : block.Section(LOG_PMGROUPS)->Children) {
        line("[PMGroup]");
        line(joinFields({group->Name, BoolToStr(group->Flag)}));
        for (const auto& item : group->Children) line(quoted(item->Name));
    }
    line("[Other]");
    for (const auto& other : block.Section(LOG_OTHERS)->Children) line(joinFields({other->Name, other->Value, other->Extra}));
}

// Null while no block is selected. findOrAdd passes that null on, so the Log functions built on it
// need no test of their own.
TLogRecord* currentSection(int kind) { return state().current ? state().current->Section(kind) : nullptr; }

// The child the predicate accepts, else a new child of that kind and name; `added` says which.
TLogRecord* findOrAdd(TLogRecord* parent, int kind, const std::string& name,
                      const std::function<bool(const TLogRecord&)>& same, bool& added) {
    // `added` is true only when a new record is returned. Callers may therefore fill in the record
    // under `if (added)` without a null test.
    added = false;
    if (!parent) return nullptr;
    if (TLogRecord* found = parent->Find(same)) return found;
    added = true;
    return parent->Add(std::make_unique<TLogRecord>(kind, name));
}

bool sameName(const TLogRecord& r, const std::string& name) { return SameText(r.Name, name); }

}  // namespace

// Destroys every record and block and clears the selection, so pointers returned earlier must not
// be used afterwards.
void ResetInstallLog() { state() = LogState(); }

TLogRecord* GetLogRoot(int kind) {
    // Only the shared lists can be reached here. The kinds kept per block give null and are found
    // through FindLogSection.
    if (kind == LOG_GROUPS) return state().groups.get();
    if (kind == LOG_LANGUAGES) return state().languages.get();
    if (kind == LOG_VARIABLES) return state().variables.get();
    return nullptr;
}

const std::vector<std::unique_ptr<TLogApplication>>& GetLogApplications() { return state().blocks; }

TLogApplication* GetCurrentLogApplication() { return state().current; }

TLogApplication* SelectLogApplication(const std::string& name) {
    // Names match without regard to case, and a block that is found keeps the spelling it was
    // created with.
    TLogApplication* block = FindLogApplication(name);
    if (!block) {
        state().blocks.push_back(std::make_unique<TLogApplication>(name));
        block = state().blocks.back().get();
    }
    state().current = block;
    return block;
}

TLogApplication* FindLogApplication(const std::string& name) {
    for (const auto& block : state().blocks)
        if (SameText(block->Name(), name)) return block.get();
    return nullptr;
}

void DropLogApplication(const std::string& name) {
    TLogApplication* block = FindLogApplication(name);
    if (!block) return;
    const TInstallEngine& e = Engine();
    // During a forced removal not found by the forced uninstall, the block itself stays, selected
    // or not. Only its folders, file groups, program groups and other records are emptied; its
    // registry and moved-file records remain.
    if (e.RemoveAllForced && !e.FoundByForceUninstall) {
        for (int kind : {LOG_FOLDERS, LOG_FILEGROUPS, LOG_PMGROUPS, LOG_OTHERS}) block->Section(kind)->Clear();
        return;
    }
    // The selection has to go before the block is destroyed, or later Log calls would write
    // through a dangling pointer.
    if (state().current == block) state().current = nullptr;
    auto& blocks = state().blocks;
    blocks.erase(std::remove_if(blocks.begin(), blocks.end(), [block](const auto& b) { return b.get() == block; }),
                 blocks.end());
}

TLogRecord* FindLogSection(int kind) { return currentSection(kind); }

TLogRecord* FindLoggedGroup(const std::string& name) {
    return state().groups->Find([&](const TLogRecord& r) { return SameText(r.Name, name); });
}

// Rebuilds the list from the tree's present selection. "SETUP" is always entered first, followed
// by the selected items without child items; marks on the old records are lost with them.
void RebuildGroups() {
    TLogRecord* groups = state().groups.get();
    groups->Clear();
    groups->Add(std::make_unique<TLogRecord>(LOG_GROUP, "SETUP"));
    WalkTree(GetInstallTree(), [groups](TInstallNode* node) {
        TItemNode* item = AsItem(node);
        if (item && item->Selected && !HasItemChildren(item))
            groups->Add(std::make_unique<TLogRecord>(LOG_GROUP, item->Section));
    });
}

bool MarkGroupsForRemoval() {
    if (!state().groups) return false;
    // Every group starts out as one to be removed and not in use. KeepLoggedGroup then takes back
    // single groups, so it has to be called after this and before the blocks are computed.
    for (const auto& group : state().groups->Children) {
        group->Flag = true;
        group->InUse = false;
    }
    return true;
}

bool KeepLoggedGroup(const std::string& name, bool inUse) {
    TLogRecord* group = FindLoggedGroup(name);
    if (!group) return false;
    // `inUse` can only set the mark. A later call with false leaves it standing until
    // MarkGroupsForRemoval clears it.
    if (inUse) group->InUse = true;
    group->Flag = false;
    return true;
}

bool ComputeRemovedBlocks() {
    bool all = true;
    for (const auto& block : state().blocks) {
        // A block counts as removed until one of its file groups belongs to a logged group that is
        // kept. With groups A marked and B kept, a block holding both stays. A block without file
        // groups, or with names that are not logged, counts as removed.
        block->Removed = true;
        for (const auto& fileGroup : block->Section(LOG_FILEGROUPS)->Children) {
            TLogRecord* group = FindLoggedGroup(fileGroup->Name);
            if (group && !group->Flag) block->Removed = false;
        }
        // The result is true only when all blocks are removed, which also holds when there are
        // none.
        all = all && block->Removed;
    }
    return all;
}

bool ComputeInUseBlocks() {
    bool all = true;
    for (const auto& block : state().blocks) {
        // The reverse start of ComputeRemovedBlocks: a block is unused until one of its logged
        // groups is in use, so one without file groups is never in use. With no blocks at all the
        // result is still true.
        block->InUse = false;
        for (const auto& fileGroup : block->Section(LOG_FILEGROUPS)->Children) {
            TLogRecord* group = FindLoggedGroup(fileGroup->Name);
            if (group && group->InUse) block->InUse = true;
        }
        all = all && block->InUse;
    }
    return all;
}

void SelectInstalledItems() {
    TItemNode* root = GetInstallTree();
    if (!root) return;
    // The root is unchecked before the walk, which afterwards only switches items on.
    SetItemChecked(root, false);
    WalkTree(root, [](TInstallNode* node) {
        TItemNode* item = AsItem(node);
        // Only items without child items are compared, matching RebuildGroups, which logs no
        // others.
        if (item && !HasItemChildren(item) && FindLoggedGroup(item->Section)) SetItemChecked(item, true);
    });
}

TLogRecord* LogFolder(const std::string& path) {
    bool added = false;
    return findOrAdd(currentSection(LOG_FOLDERS), LOG_FOLDER, path, [&](const TLogRecord& r) { return sameName(r, path); },
                     added);
}

TLogRecord* LogLanguage(const std::string& code) {
    bool added = false;
    // Recorded in the shared list, so this works with no block selected.
    return findOrAdd(state().languages.get(), LOG_LANGUAGE, code,
                     [&](const TLogRecord& r) { return sameName(r, code); }, added);
}

void RemoveLanguage(const std::string& code) {
    state().languages->Remove([&](const TLogRecord& r) { return SameText(r.Name, code); });
}

bool SyncLanguageFlags() {
    TInstallEngine& e = Engine();
    const TLogRecord* languages = state().languages.get();
    bool any = false;
    // All flags start at "0" and the list is sized to the language codes, so the two can be read
    // by the same index.
    e.LanguageFlags.assign(e.LanguageCodes.size(), "0");
    for (size_t i = 0; i < e.LanguageCodes.size(); ++i) {
        // A log that names no language counts as holding all of them. With codes A and B and only
        // B logged, the flags become "0" and "1"; with nothing logged, both are "1".
        bool logged = languages->Children.empty() ||
                      languages->Find([&](const TLogRecord& r) { return SameText(r.Name, e.LanguageCodes[i]); });
        e.LanguageFlags[i] = logged ? "1" : "0";
        any = any || logged;
    }
    return any;
}

TLogRecord* LogVariable(const std::string& name, const std::string& value) {
    bool added = false;
    TLogRecord* variable = findOrAdd(state().variables.get(), LOG_VARIABLE, name,
                                     [&](const TLogRecord& r) { return sameName(r, name); }, added);
    // A variable logged before keeps its first value; the new one is ignored.
    if (added) variable->Value = value;
    return variable;
}

void ApplyLoggedVariables() {
    const TLogRecord* local =
        state().variables->Find([](const TLogRecord& r) { return SameText(r.Name, "wrkLocalInstall"); });
    // A missing variable and any value other than "TRUE", in whatever case, both switch the option
    // off.
    Engine().OptionalLocal = local && UpperCase(local->Value) == "TRUE";
}

TLogRecord* LogFileGroup(const std::string& name, const std::string& destination) {
    bool added = false;
    // Name and destination together identify a file group, so one group installed to two folders
    // has two records, and RemoveFileGroup needs both to find the right one.
    TLogRecord* group = findOrAdd(
        currentSection(LOG_FILEGROUPS), LOG_FILEGROUP, name,
        [&](const TLogRecord& r) { return sameName(r, name) && SameText(r.Value, destination); }, added);
    if (added) group->Value = destination;
    return group;
}

void RemoveFileGroup(const std::string& name, const std::string& destination) {
    if (TLogRecord* groups = currentSection(LOG_FILEGROUPS))
        groups->Remove([&](const TLogRecord& r) { return SameText(r.Name, name) && SameText(r.Value, destination); });
}

TLogRecord* LogFile(TLogRecord* group, const std::string& name, int64_t size, int64_t useCount,
                    const std::string& attributes, const std::string& languages, const std::string& stamp) {
    if (!group || group->Kind != LOG_FILEGROUP || !state().current) return nullptr;
    // A help file's index and search files come and go with it.
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && SameText(name.substr(dot), ".HLP")) {
        // For "App.HLP" this enters "App.GID" and "App.FTS" with size -1 and no use. Their endings
        // are not ".HLP", so the call goes no deeper.
        LogFile(group, name.substr(0, dot) + ".GID", -1, 0, {}, {}, {});
        LogFile(group, name.substr(0, dot) + ".FTS", -1, 0, {}, {}, {});
    }
    TLogRecord* file = group->Find([&](const TLogRecord& r) { return SameText(r.Name, name); });
    if (!file) file = group->Add(std::make_unique<TLogRecord>(LOG_FILE, name));
    // A repeated file takes over the latest size, stamp, languages and attributes, while its use
    // count adds up: logging it twice with 1 gives 2.
    file->Size = size;
    file->Stamp = ParseFileStamp(stamp);
    file->Languages = Trim(languages);
    file->Attributes = Trim(attributes);
    file->UseCount += useCount;
    return file;
}

TLogRecord* LogMovedFile(const std::string& backupFolder, const std::string& path, int64_t size) {
    TLogRecord* moved = currentSection(LOG_MOVEDFILES);
    if (!moved) return nullptr;
    TLogRecord* file = moved->Find([&](const TLogRecord& r) { return SameText(r.Name, path); });
    if (!file) {
        // The section has room for one backup folder. The first file sets it, and a different
        // folder passed later is ignored while one is stored.
        if (moved->Value.empty()) moved->Value = backupFolder;
        file = moved->Add(std::make_unique<TLogRecord>(LOG_FILE, path));
    }
    file->Size = size;
    return file;
}

void RemoveMovedFile(const std::string& path) {
    if (TLogRecord* moved = currentSection(LOG_MOVEDFILES))
        moved->Remove([&](const TLogRecord& r) { return SameText(r.Name, path); });
}

void SetRegistryUseCountLine(const std::string& text) {
    // Kept as text and not checked for being a number; without a selected block the call does
    // nothing.
    if (TLogRecord* registry = currentSection(LOG_REGISTRY)) registry->Value = text;
}

TLogRecord* LogRegistryKey(int recordKind, const std::string& key, const std::string& valueName) {
    bool added = false;
    // The record kind is not part of the comparison: a key and value name already logged keep the
    // kind they were first given.
    TLogRecord* entry = findOrAdd(
        currentSection(LOG_REGISTRY), LOG_REGISTRYENTRY, key,
        [&](const TLogRecord& r) { return sameName(r, key) && SameText(r.Value, valueName); }, added);
    if (added) {
        entry->Value = valueName;
        entry->RecordKind = recordKind;
    }
    return entry;
}

void RemoveRegistryRecord(const std::string& key, const std::string& valueName) {
    if (TLogRecord* registry = currentSection(LOG_REGISTRY))
        registry->Remove([&](const TLogRecord& r) { return SameText(r.Name, key) && SameText(r.Value, valueName); });
}

TLogRecord* LogProgramGroup(const std::string& name, bool common) {
    // The flag belongs to the identity, so a common and a non-common group of the same name are
    // separate records.
    bool added = false;
    TLogRecord* group = findOrAdd(currentSection(LOG_PMGROUPS), LOG_PMGROUP, name,
                                  [&](const TLogRecord& r) { return sameName(r, name) && r.Flag == common; }, added);
    if (added) group->Flag = common;
    return group;
}

void RemoveProgramGroup(const std::string& name, bool common) {
    if (TLogRecord* groups = currentSection(LOG_PMGROUPS))
        groups->Remove([&](const TLogRecord& r) { return SameText(r.Name, name) && r.Flag == common; });
}

TLogRecord* LogProgramItem(TLogRecord* group, const std::string& caption) {
    if (!group || !state().current) return nullptr;
    // Unlike the other Log functions, this one returns null for an entry that already exists, so a
    // result means that the caption is new.
    if (group->Find([&](const TLogRecord& r) { return SameText(r.Name, caption); })) return nullptr;
    return group->Add(std::make_unique<TLogRecord>(LOG_PMITEM, caption));
}

void RemoveProgramItem(TLogRecord* group, const std::string& caption) {
    if (group) group->Remove([&](const TLogRecord& r) { return SameText(r.Name, caption); });
}

TLogRecord* LogOther(const std::string& kind, const std::string& first, const std::string& second) {
    bool added = false;
    // Kind and first text identify the record. `second` is stored only with a new one and is
    // neither compared nor updated later.
    TLogRecord* other = findOrAdd(currentSection(LOG_OTHERS), LOG_OTHER, kind,
                                  [&](const TLogRecord& r) { return sameName(r, kind) && SameText(r.Value, first); }, added);
    if (added) {
        other->Value = first;
        other->Extra = second;
    }
    return other;
}

void RemoveOther(const std::string& kind, const std::string& first) {
    if (TLogRecord* others = currentSection(LOG_OTHERS))
        others->Remove([&](const TLogRecord& r) { return SameText(r.Name, kind) && SameText(r.Value, first); });
}

bool ParseInstallLog(const std::string& path) {
    const TInstallEngine& e = Engine();
    // Records from before are kept only when the run continues after a removal not found by the
    // forced uninstall. Otherwise they are dropped before the file is opened, so a failed read
    // leaves an empty log.
    if (!(e.ContinuingAfterRemoval && !e.FoundByForceUninstall)) ResetInstallLog();
    std::ifstream in(platform::NativePath(path), std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // The mark goes before the text is told apart: it is UTF-8 either way.
    const std::string text = decode(std::string(platform::WithoutMark(bytes.str())));
    std::vector<std::string> lines;
    for (const std::string_view line : platform::TextLines(text)) lines.emplace_back(line);
    // Reading leaves the last application of the file selected, so a caller that records more has
    // to select its own block first.
    LogReader(std::move(lines)).Read();
    // Has to follow the reading, as it looks up a variable that the file may have supplied.
    ApplyLoggedVariables();
    Engine().InstallLogRead = true;
    return true;
}

bool WriteInstallLog(const std::string& path) {
    // The full text is put together in memory before the file is touched. A failed write throws,
    // so the function never returns false.
    std::ostringstream out;
    out << "[Groups]\r\n";
    for (const auto& group : state().groups->Children) out << quoted(group->Name) << "\r\n";
    // Shared languages and variables leave only through writeBlock; a log without blocks is
    // written with its groups alone.
    for (const auto& block : state().blocks) writeBlock(out, *block);
    if (!platform::WriteFileAtomically(path, out.str())) throw EInOutError("Cannot write " + path);
    return true;
}
