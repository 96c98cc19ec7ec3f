/*
 * Keeps program groups as folders of desktop entries, below a personal or an all-users programs
 * folder, and gives a newly made group its menu files. CreateProgramGroup chooses the current
 * group, one static record from which AddProgramItem and DeleteProgramItem find their folder; with
 * no current group they fail unless the desktop is asked for. Menu and shortcuts meet through
 * menuId: the merged menu includes the category that a group's shortcuts carry. The name DESKTOP
 * stands for the desktop folder and gets neither a group folder nor menu files.
 */
#include "program_groups.h"

#include "command_words.h"
#include "install_engine.h"
#include "install_paths.h"
#include "script_values.h"

#include "platform/desktop_database.h"
#include "platform/desktop_entry.h"
#include "platform/paths.h"
#include "platform/registry.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr const char* kShellFolders = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell folders";

struct TCurrentGroup {
    std::string Name;
    bool Common = false;
};
TCurrentGroup& currentGroup() {
    static TCurrentGroup group;
    return group;
}

bool isDesktop(const std::string& name) { return SameText(name, "DESKTOP"); }

// A variable set to nothing counts as unset.
std::string environmentOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

// Empty when the key or value is missing, is not a plain string or does not fit the buffer; the
// callers then use their default folder.
std::string shellFolderValue(HKEY root, const char* name) {
    HKEY key = 0;
    if (RegOpenKeyEx(root, kShellFolders, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    char data[1024] = {};
    // One byte is held back so that the data stays zero-terminated. The size returned may count
    // the terminator, which strnlen leaves out.
    uint32_t size = sizeof data - 1, type = 0;
    std::string value;
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<uint8_t*>(data), &size) == ERROR_SUCCESS &&
        type == REG_SZ)
        value.assign(data, strnlen(data, size));
    RegCloseKey(key);
    return value;
}

std::string homeFolder() { return QDir::homePath().toStdString(); }

// The registry value comes first, then XDG_DATA_HOME; with neither, the result is
// .local/share/applications in the home folder.
std::string personalPrograms() {
    std::string value = shellFolderValue(HKEY_CURRENT_USER, "Programs");
    if (!value.empty()) return value;
    return JoinPath(environmentOr("XDG_DATA_HOME", JoinPath(homeFolder(), ".local/share")), "applications");
}

std::string commonPrograms() {
    std::string value = shellFolderValue(HKEY_LOCAL_MACHINE, "Common Programs");
    return value.empty() ? std::string("/usr/local/share/applications") : value;
}

std::string desktopFolder() {
    std::string value = shellFolderValue(HKEY_CURRENT_USER, "Desktop");
    if (!value.empty()) return value;
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString();
}

// Common groups lie in the all-users folder on the NT platform only.
std::string programsFolder(bool common) {
    return common && Engine().Platform == PLATFORM_WINNT ? commonPrograms() : personalPrograms();
}

// A group's name as one folder name: "/" cannot be part of one, "." and ".." are no group.
bool groupFolderName(const std::string& name, std::string& folderName) {
    // "Office/Tools" becomes "Office_Tools". The output is filled even when the result is false,
    // which FindProgramGroup relies on.
    folderName = name;
    std::replace(folderName.begin(), folderName.end(), '/', '_');
    return !folderName.empty() && folderName != "." && folderName != "..";
}

// The menu's own name for a group: letters and digits, the rest "_".
std::string menuId(const std::string& name) {
    std::string id = "brimvale-";
    // "My Tools" gives "brimvale-My_Tools". The unsigned char matters, since isalnum is undefined
    // for negative values.
    for (unsigned char c : name) id += std::isalnum(c) ? static_cast<char>(c) : '_';
    return id;
}

std::string menuMergeFile(const std::string& name, bool common) {
    // XDG_CONFIG_DIRS is a colon-separated list in order of preference, so the first folder is
    // used: "/etc/xdg:/opt/xdg" gives "/etc/xdg".
    std::string config = common ? SplitList(environmentOr("XDG_CONFIG_DIRS", "/etc/xdg"), ':').front()
                                : environmentOr("XDG_CONFIG_HOME", JoinPath(homeFolder(), ".config"));
    return JoinPath(config, "menus/applications-merged/" + menuId(name) + ".menu");
}

// Beside the programs folder, in the same data folder.
std::string directoryEntryFile(const std::string& name, bool common) {
    // For .local/share/applications this is .local/share, so the entry goes to
    // .local/share/desktop-directories.
    std::string data = fs::path(programsFolder(common)).parent_path().native();
    return JoinPath(data, "desktop-directories/" + menuId(name) + ".directory");
}

// The folders made on the way are recorded, so that a removal can take them away again.
bool writeText(const std::string& path, const std::string& text) {
    return CreateFolderPath(fs::path(path).parent_path().native()) && platform::WriteFileAtomically(path, text);
}

bool writeMenuFiles(const std::string& name, bool common) {
    const std::string id = menuId(name);
    // The outer menu has the name of the desktop's main menu, so the inner one is merged into it.
    // The id holds only letters, digits, "-" and "_" and needs no XML escaping; the readable name
    // stands in the .directory file.
    std::string menu =
        "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
        "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>" + id + "</Name>\n    <Directory>" +
        id + ".directory</Directory>\n    <Include>\n      <Category>X-" + id +
        "</Category>\n    </Include>\n  </Menu>\n</Menu>\n";
    std::string directory = "[Desktop Entry]\nType=Directory\nName=" + platform::EscapeEntryValue(name) +
                            "\nIcon=folder\n";
    return writeText(menuMergeFile(name, common), menu) && writeText(directoryEntryFile(name, common), directory);
}

void removeMenuFiles(const std::string& name, bool common) {
    // Errors are dropped: a group that was there before the installer may have no such files.
    std::error_code ec;
    fs::remove(menuMergeFile(name, common), ec);
    fs::remove(directoryEntryFile(name, common), ec);
}

// Counts whatever is not a folder, not only desktop entries. A folder that is missing or cannot be
// read counts as empty.
int countShortcuts(const std::string& folder) {
    int count = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (!entry.is_directory(ec)) ++count;
    return count;
}

// A picture named as the target beside it, else the suite's own icon.
std::string iconFor(const std::string& target) {
    fs::path base = fs::path(target).replace_extension();
    for (const char* extension : {".png", ".svg", ".xpm"}) {
        std::error_code ec;
        fs::path picture = base;
        // Appended, because replacing the extension again would cut names with a second dot:
        // "tool.1.bin" has the base "tool.1" and the picture "tool.1.png".
        picture += extension;
        if (fs::is_regular_file(picture, ec)) return picture.native();
    }
    return "brimvale-vordlabel";
}

// Empty when the current group's name cannot be a folder, as after ResetProgramGroups; the callers
// then report failure.
std::string itemFolder(bool onDesktop) {
    const TCurrentGroup& group = currentGroup();
    if (onDesktop || isDesktop(group.Name)) return desktopFolder();
    std::string folderName;
    if (!groupFolderName(group.Name, folderName)) return {};
    return JoinPath(programsFolder(group.Common), folderName);
}

}  // namespace

void ResetProgramGroups() { currentGroup() = {}; }

std::string ScriptGroup(const std::string& group) {
    return group.empty() || group == "*GROUP*" ? Engine().DefaultGroup : group;
}

// Adding and deleting both take the file name from here, so a removal finds what was written:
// "Read/Write" is "Read_Write.desktop" for both.
std::string ShortcutFileName(const std::string& itemName) {
    std::string name = itemName;
    std::replace(name.begin(), name.end(), '/', '_');
    return name + ".desktop";
}

std::string ProgramGroupFolder(const std::string& name, bool common) {
    if (isDesktop(name)) return desktopFolder();
    std::string folderName;
    return groupFolderName(name, folderName) ? JoinPath(programsFolder(common), folderName) : std::string();
}

void UpdateMenuDatabases() {
    std::vector<std::string> dataFolders{fs::path(programsFolder(false)).parent_path().native()};
    const std::string common = fs::path(programsFolder(!Engine().CannotManageServices)).parent_path().native();
    // Away from the NT platform both calls give the personal folder, and its databases are then
    // updated just once.
    if (common != dataFolders.front()) dataFolders.push_back(common);
    for (const std::string& data : dataFolders) platform::UpdateDesktopDatabases(data);
}

bool EnumProgramGroups(TProgramGroupList& list) {
    list.clear();
    for (bool common : {false, true}) {
        std::error_code ec;
        // Both folders are listed on either platform, and one that cannot be read adds nothing.
        for (const auto& entry : fs::directory_iterator(common ? commonPrograms() : personalPrograms(), ec)) {
            std::string name = entry.path().filename().native();
            if (entry.is_directory(ec) && !name.empty() && name.front() != '.') list.push_back({name, common});
        }
    }
    // Case is ignored, and the stable sort keeps a personal group ahead of a common one of the
    // same name.
    std::stable_sort(list.begin(), list.end(), [](const TProgramGroupEntry& a, const TProgramGroupEntry& b) {
        return UpperCase(a.Name) < UpperCase(b.Name);
    });
    return true;
}

int FindProgramGroup(const TProgramGroupList& list, const std::string& name, bool common, int& itemCount) {
    std::string folderName;
    // The list holds folder names, so the wanted name is converted first. A refused name matches
    // nothing, since the list has no empty names and none that start with a dot.
    groupFolderName(name, folderName);
    for (size_t i = 0; i < list.size(); ++i) {
        if (!SameText(list[i].Name, folderName)) continue;
        itemCount = countShortcuts(JoinPath(list[i].Common ? commonPrograms() : personalPrograms(), list[i].Name));
        // On NT the scope must match too; elsewhere the first group of that name will do.
        // itemCount is meaningful only when an index is returned.
        if (list[i].Common == common || Engine().Platform != PLATFORM_WINNT) return static_cast<int>(i);
    }
    return -1;
}

bool CreateProgramGroup(const std::string& name, bool common, bool create) {
    TCurrentGroup& current = currentGroup();
    if (isDesktop(name)) {
        current = {name, common};
        return true;
    }
    std::string folderName;
    if (!groupFolderName(name, folderName)) return false;
    // The group is already current, so the disk is not searched again for each shortcut of a run.
    if (name == current.Name && common == current.Common) return true;
    TProgramGroupList list;
    EnumProgramGroups(list);
    int itemCount = 0;
    bool result = true;
    // Only a group made here gets menu files; one that already exists is just made current.
    if (FindProgramGroup(list, name, common, itemCount) < 0) {
        // The earlier current group stays in force.
        if (!create) return false;
        result = CreateFolderPath(JoinPath(programsFolder(common), folderName)) && writeMenuFiles(name, common);
    }
    current = {name, common};
    return result;
}

bool DeleteProgramGroup(const std::string& name, bool common, bool onlyIfEmpty) {
    if (isDesktop(name)) return true;
    std::string folderName;
    if (!groupFolderName(name, folderName)) return false;
    // A group that still holds shortcuts is kept, and that counts as success.
    if (onlyIfEmpty) {
        TProgramGroupList list;
        EnumProgramGroups(list);
        int itemCount = 0;
        if (FindProgramGroup(list, name, common, itemCount) >= 0 && itemCount > 0) return true;
    }
    std::error_code ec;
    // Only an empty folder goes, as a folder removal does.
    if (!fs::remove(JoinPath(programsFolder(common), folderName), ec) || ec) return false;
    // Reached only when the folder is gone, so a group that stays keeps its menu.
    removeMenuFiles(name, common);
    // Otherwise CreateProgramGroup would take the deleted group for the current one and return
    // without making it again.
    if (SameText(currentGroup().Name, name)) ResetProgramGroups();
    return true;
}

bool AddProgramItem(const std::string& target, const std::string& arguments, const std::string& itemName,
                    bool onDesktop, int iconIndex) {
    (void)iconIndex;  // a desktop entry names a picture, not one of a module's icons
    // An entry of the same name is replaced. The result is ignored, as there is usually none to
    // delete.
    DeleteProgramItem(itemName, onDesktop);
    const bool desktop = onDesktop || isDesktop(currentGroup().Name);
    std::string folder = itemFolder(onDesktop);
    if (folder.empty()) return false;

    // Two layers of quoting: each argument is quoted for the Exec syntax here, and the joined line
    // is escaped below as a desktop entry value.
    std::string exec = platform::QuoteExecArgument(target);
    // The words after a stand-in program name: the arguments as a command line splits them.
    std::vector<std::string> words = SplitCommandLine("x " + Trim(arguments));
    for (size_t i = 1; i < words.size(); ++i) exec += " " + platform::QuoteExecArgument(words[i]);
    std::string entry = "[Desktop Entry]\nType=Application\nName=" + platform::EscapeEntryValue(itemName) +
                        "\nExec=" + platform::EscapeEntryValue(exec) +
                        "\nPath=" + platform::EscapeEntryValue(fs::path(target).parent_path().native()) +
                        "\nIcon=" + platform::EscapeEntryValue(iconFor(target)) + "\nTerminal=false\n";
    // Must match the category in writeMenuFiles, or the shortcut would not appear in the group's
    // menu.
    if (!desktop) entry += "Categories=X-" + menuId(currentGroup().Name) + ";\n";
    std::string path = JoinPath(folder, ShortcutFileName(itemName));
    if (!writeText(path, entry)) return false;
    std::error_code ec;
    // A desktop launcher runs only when it is executable.
    if (desktop)
        fs::permissions(path, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                        fs::perm_options::add, ec);
    return true;
}

// Works in the current group unless onDesktop is set. An entry that does not exist gives false.
bool DeleteProgramItem(const std::string& itemName, bool onDesktop) {
    std::string folder = itemFolder(onDesktop);
    if (folder.empty()) return false;
    std::error_code ec;
    return fs::remove(JoinPath(folder, ShortcutFileName(itemName)), ec) && !ec;
}
