#pragma once
// The recently used files of the File menu. The entries live only in the user part of
// the registry profile, section "MRU" ("Count", then "MRU0" for the most recent one up
// to "MRU<capacity - 1>"), so every operation reads and writes the profile and the list
// survives the program. The entries are shown in the File menu just above its Exit
// item; a chosen entry is not opened here but handed to the application, which opens
// or activates the file.
#include <functional>
#include <memory>
#include <string>

class QMenu;
class TRegProfile;

class TVordRecentFiles {
public:
    static constexpr int MaxCapacity = 10;
    static constexpr int FirstCommand = 31990;  // the entry of index i has the command 31990 + i
    static constexpr int ExitCommand = 24310;

    // Receives the command id of a chosen entry: the "MRUFILEMESSAGE" of the main window.
    using TMessageHandler = std::function<void(int commandId)>;

    // The capacity is at most 10 and is written to "Count" at every start but a job's.
    explicit TVordRecentFiles(int capacity);
    virtual ~TVordRecentFiles();
    TVordRecentFiles(const TVordRecentFiles&) = delete;
    TVordRecentFiles& operator=(const TVordRecentFiles&) = delete;

    void SetMessageHandler(TMessageHandler handler) { MessageHandler = std::move(handler); }

    // "Count", or the capacity when it is missing.
    int GetCount();
    // The entry of command `id` (empty when missing); false when the id names no index
    // below GetCount.
    bool GetMenuText(int id, std::string& text);
    // The index of the first entry equal to `path` without regard to case; -1 when none.
    int FindEntry(const std::string& path);
    // Later entries move one place up; the last one becomes empty.
    void RemoveEntry(int index);
    // `path` becomes the first entry, as a full path; another entry of it goes, the last
    // one drops out.
    void MoveToTop(const std::string& path);

    // Commands 31990 to 31999: hands the command to the application; false for other ids.
    bool CmMruFile(int id);
    // The refresh hook of the Exit item's enabler: the entries of `menu` are put in
    // again from the profile.
    void RebuildMenu(QMenu* menu);

private:
    // The entry's text, or "Default" when the value does not exist.
    std::string ReadEntry(int index);
    void WriteEntry(int index, const std::string& text);

    int Capacity;
    std::unique_ptr<TRegProfile> Profile;
    TMessageHandler MessageHandler;
};
