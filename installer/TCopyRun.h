#pragma once
// One copy phase (RunCopy): the state its steps share, from the progress count to the
// answers the operator gave for the whole run (the always and never masks).
#include "copy_engine.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct TInstallNode;
struct TItemNode;
struct TFileListNode;
struct TFileNode;
class TLogApplication;

class TCopyRun {
public:
    explicit TCopyRun(TCopyCallback callback);

    bool Run();
    bool CopySetupFolder();
    bool CopyDiskPass(TInstallNode* node);
    bool CopyFileList(TFileListNode* list);
    bool CopyOneFile(TFileNode* file);
    // Turns the last install result into reasons, questions and restart entries; false
    // when the operator chose Abort.
    bool ResolveInstallResult();

private:
    // Tells the callback; throws ECopyAbort when it says stop.
    void Notify(int64_t code, const std::string& text);
    void ReadAnyFiles();
    void RefreshAnyFiles();
    void CopyAnyFiles();
    void SelectTopLevelApplication();
    // Moves the file in place into the backup folder; false when the operator aborts,
    // with `skip` set when the file is to be left alone.
    bool BackUp(const std::string& destinationPath, bool& skip);
    bool Install(bool& installed);
    void DropTemporary();

    TCopyCallback callback_;
    int64_t total_ = 1;
    int64_t position_ = 0;
    TItemNode* root_ = nullptr;
    std::string rootSource_;
    std::string base_;
    bool swapped_ = false;
    int currentDisk_ = 1;
    int diskInDrive_ = 1;
    std::string backupFolder_;
    std::string installSetup_;
    std::vector<std::pair<std::string, std::string>> anyFiles_;
    std::vector<std::string> mismatchReasons_;
    std::vector<std::string> errorReasons_;
    uint32_t alwaysMask_ = 0;
    uint32_t neverMask_ = 0;
    uint32_t result_ = 0;
    bool installFlag_ = false;
    bool retry_ = false;
    bool waiting_ = false;  // the file's replacement waits in the restart list
    TItemNode* topItem_ = nullptr;
    TLogApplication* selected_ = nullptr;

    // The file list and the file being installed.
    std::string listSource_, listDestination_;
    TFileNode* file_ = nullptr;
    std::string sourceFolder_, sourceName_, sourcePath_;
    std::string destinationFolder_, destinationName_, currentFolder_;
    std::string tempFile_;
};
