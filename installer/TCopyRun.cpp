/*
 * Copies the selected files of the install tree to their destinations and records them in the
 * install log. Run first copies the setup folder, then walks the tree once for each disk, and each
 * walk handles just the files of that disk. For one file the steps are: find the folder, ask for
 * the disk, back up, install, log, report progress. The members hold the state of the current
 * file, which BackUp, Install and ResolveInstallResult share, so files must be handled one after
 * another. A callback that returns false throws ECopyAbort, which ends the run in Run.
 */
#include "TCopyRun.h"

#include "MyMessage.h"
#include "TDictionary.h"
#include "TFormError.h"
#include "TFormMismatch.h"
#include "TScriptIni.h"
#include "file_version.h"
#include "install_engine.h"
#include "install_log.h"
#include "install_paths.h"
#include "install_texts.h"
#include "install_tree.h"
#include "restart_list.h"
#include "version_install.h"

#include "platform/message_service.h"
#include "platform/profile.h"
#include "platform/szdd.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The bits a forced install no longer reports.
constexpr uint32_t kConflictBits =
    VIF_MISMATCH | VIF_SRCOLD | VIF_DIFFLANG | VIF_DIFFCODEPG | VIF_DIFFTYPE | VIF_WRITEPROT;

// A path that cannot be examined counts as missing, as the error code keeps the call from
// throwing.
bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool samePath(const std::string& a, const std::string& b) {
    std::error_code ec;
    // Compares the files themselves, so two names for one folder through a link match. If the
    // paths cannot be compared this way, the normalized spelling decides, which makes
    // "/opt/a/../b" equal to "/opt/b".
    if (fs::equivalent(a, b, ec)) return true;
    return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
}

std::string translated(const char* text, const TMessageArgs& args = {}) {
    return FormatMessageText(Dictionary().Translate(std::string(text)), args);
}

// An empty language list fits every installation.
bool forSelectedLanguage(const std::string& languages) {
    return Trim(languages).empty() || IsLanguageInstalled(languages);
}

// The last path element dropped when it begins with "DISK".
std::string withoutDiskFolder(const std::string& folder) {
    // "/media/DISK1" gives "/media", to which diskFolder can then add the folder of another disk.
    fs::path p(folder);
    std::string last = p.filename().native();
    if (last.size() >= 4 && SameText(last.substr(0, 4), "DISK")) return p.parent_path().native();
    return folder;
}

std::string diskFolder(const std::string& folder, int disk) { return JoinPath(folder, "Disk" + std::to_string(disk)); }

}  // namespace

TCopyRun::TCopyRun(TCopyCallback callback) : callback_(std::move(callback)) {}

void TCopyRun::Notify(int64_t code, const std::string& text) {
    // The code is either one of the COPY_ events or, from the end of CopyOneFile, the amount
    // copied so far. Without a callback nothing stops the run here.
    if (callback_ && !callback_(total_, code, text)) throw ECopyAbort();
}

bool TCopyRun::Run() {
    TInstallEngine& e = Engine();
    root_ = GetInstallTree();
    if (!root_) return false;
    try {
        // Must use the same measure as the step added to position_ in CopyOneFile: full sizes for
        // a reinstall, else the bytes needed.
        total_ = e.SetupMode == SETUPMODE_REINSTALL ? root_->BytesTotal : root_->BytesNeeded;
        // The callback gets a total of at least 1, even when nothing is to be copied.
        if (total_ <= 0) total_ = 1;
        position_ = 0;
        Notify(COPY_STARTED, {});
        ReadAnyFiles();

        rootSource_ = root_->Source.empty() ? e.Source : root_->Source;
        base_ = withoutDiskFolder(rootSource_);
        // The switches override the drive test, and "r+" wins when both are given. False means the
        // disks lie side by side as folders; true means they are changed in one drive and
        // CopyOneFile may ask for the next.
        if (FindSwitch("r+") > 0)
            swapped_ = false;
        else if (FindSwitch("r-") > 0)
            swapped_ = true;
        else
            swapped_ = IsRemovableDrive(rootSource_);

        std::string destination = GetItemDestPath(root_);
        backupFolder_ = JoinPath(destination, "BACKUP");
        installSetup_ = JoinPath(destination, e.SetupFolderName);
        selected_ = SelectLogApplication("SETUP");
        // The first failure ends the disk loop, and its false becomes the result of the run.
        bool ok = CopySetupFolder();
        for (int disk = 1; ok && disk <= e.DiskCount; ++disk) {
            currentDisk_ = disk;
            RefreshAnyFiles();
            ok = CopyDiskPass(root_);
        }
        // Also runs after a failed pass, and COPY_ENDED is sent then too. An abort skips both.
        CopyAnyFiles();
        Notify(COPY_ENDED, {});
        return ok;
    } catch (const ECopyAbort&) {
        // An abort can come while a temporary copy still lies in the destination folder. What has
        // been logged stays logged.
        DropTemporary();
        return false;
    }
}

void TCopyRun::ReadAnyFiles() {
    TScriptIni stub(JoinPath(GetSetupDir(), GetStubFileName()));
    for (const std::string& key : stub.ReadSection("ANYFILES")) anyFiles_.emplace_back(key, stub.ReadString("ANYFILES", key, ""));
}

// Each disk may bring its own copies of these files. Both names are tried, and when a disk holds
// both, the one under the target name is expanded last.
void TCopyRun::RefreshAnyFiles() {
    std::string folder = swapped_ ? GetSourcePath() : diskFolder(GetSourcePath(), currentDisk_);
    for (const auto& [name, target] : anyFiles_) {
        if (target.empty()) continue;
        std::string expanded = JoinPath(GetSetupDir(), target);
        for (const std::string& from : {JoinPath(folder, name), JoinPath(folder, target)}) {
            if (!fs::is_regular_file(from)) continue;
            if (platform::ExpandFile(from, expanded) != platform::LzResult::Ok) ShowError(TextTemporaryFile, {expanded});
        }
    }
}

// CopySetupFolder ran before the disk passes, so the files those passes refreshed have to be
// copied again here.
void TCopyRun::CopyAnyFiles() {
    // The passes have switched the log to the applications of the tree, so SETUP must be selected
    // again.
    selected_ = SelectLogApplication("SETUP");
    TLogRecord* group = LogFileGroup("SETUP", installSetup_);
    // When setup already runs from the installed folder the files are logged but not copied onto
    // themselves.
    bool same = samePath(GetSetupDir(), installSetup_);
    for (const auto& entry : anyFiles_) {
        const std::string& target = entry.second;
        if (target.empty()) continue;
        LogFile(group, target, -1, 0, {}, {}, {});
        std::error_code ec;
        if (!same &&
            !fs::copy_file(JoinPath(GetSetupDir(), target), JoinPath(installSetup_, target), fs::copy_options::overwrite_existing, ec))
            return;
    }
}

bool TCopyRun::CopySetupFolder() {
    const TInstallEngine& e = Engine();
    // Stored back in the member, because CopyAnyFiles uses the resolved path later.
    installSetup_ = ResolveLongPath(installSetup_);
    LogFolder(installSetup_);
    if (!CreateFolderPath(installSetup_)) return false;
    bool same = samePath(GetSetupDir(), installSetup_);
    TLogRecord* group = LogFileGroup("SETUP", installSetup_);
    // Entered by name without a look at whether the files exist yet.
    for (const char* log : {"INSTALL.LOG", "RESTART.LOG", "COPYLIST.LOG"}) LogFile(group, log, -1, 0, {}, {}, {});
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(GetSetupDir(), ec)) {
        if (!entry.is_regular_file()) continue;
        std::string name = entry.path().filename().native();
        // These files are neither logged nor copied. The two extra names are left out for a
        // workstation only.
        if (name == "setup" || (e.Workstation && (SameText(name, "STUB.INF") || name == "workstat"))) continue;
        LogFile(group, name, -1, 0, {}, {}, {});
        if (same) continue;
        std::error_code copyError;
        if (!fs::copy_file(entry.path(), JoinPath(installSetup_, name), fs::copy_options::overwrite_existing,
                           copyError)) {
            platform::UnicodeMessageBox(QString::fromStdString(copyError.message()),
                                        QString::fromStdString(GetScriptTitle()),
                                        platform::MB_OK | platform::MB_ICONHAND);
            return false;
        }
    }
    // Has to follow the copy loop, which would otherwise replace WSTAT.INF and lose the entry.
    if (e.InstallKind == INSTALLKIND_SERVER) {
        TScriptIni workstation(JoinPath(installSetup_, "WSTAT.INF"));
        workstation.WriteString("Stub", "SOURCE", GetItemDestPath(root_));
    }
    return true;
}

void TCopyRun::SelectTopLevelApplication() {
    std::string name = topItem_ ? topItem_->Section : root_->Section;
    // The selection held here is not enough, since the log's current application may have been
    // switched elsewhere. Both must agree before the call is saved.
    if (selected_ && SameText(selected_->Name(), name) && GetCurrentLogApplication() == selected_) return;
    selected_ = SelectLogApplication(name);
}

// Walks depth first. False means a file failed and passes up through all levels, which ends the
// run.
bool TCopyRun::CopyDiskPass(TInstallNode* node) {
    for (const auto& child : node->Children) {
        TInstallNode* n = child.get();
        // Set before going down, so that lists at any depth are logged under their top-level item.
        if (TItemNode* item = AsItem(n); item && n->Parent == root_) topItem_ = item;
        if (AsItem(n) && !CopyDiskPass(n)) return false;
        TFileListNode* list = AsFileList(n);
        if (!list) continue;
        TItemNode* owner = AsItem(list->Parent);
        // An unselected item ends the walk of its children at this point, which is no failure.
        if (!owner || !owner->Selected) return true;
        SelectTopLevelApplication();
        if (Engine().Workstation && !IsLocalNode(list)) continue;
        if (!CopyFileList(list)) return false;
    }
    return true;
}

bool TCopyRun::CopyFileList(TFileListNode* list) {
    listSource_ = GetItemSourcePath(list);
    if (!swapped_) {
        std::string rest;
        // With the root source "/media/DISK1", a list in "/media/DISK1/app" and disk 2, base_ is
        // "/media" and the list is read from "/media/Disk2/app". If that folder does not exist,
        // the list keeps its own source.
        if (PathBelow(listSource_, rootSource_, rest)) {
            std::string onDisk = JoinPath(diskFolder(base_, currentDisk_), rest);
            if (fs::is_directory(onDisk)) listSource_ = onDisk;
        }
        diskInDrive_ = currentDisk_;
    }
    listDestination_ = GetItemDestPath(list);
    for (const auto& child : list->Children)
        if (TFileNode* file = AsFile(child.get()); file && !CopyOneFile(file)) return false;
    return true;
}

bool TCopyRun::CopyOneFile(TFileNode* file) {
    // The file belongs to the pass of another disk, so skipping it counts as success.
    if (file->Disk != currentDisk_) return true;
    const TInstallEngine& e = Engine();
    file_ = file;
    bool toCopy = file->Copy;
    bool shared = file->Attributes & (ATTR_SYSTEM | ATTR_SHARED);

    destinationName_ = file->DestinationName();
    currentFolder_.clear();
    // A server installation takes the list's folder as it is, with no search for a copy already
    // present.
    if (e.InstallKind == INSTALLKIND_SERVER) {
        destinationFolder_ = listDestination_;
    } else {
        TFoundFolders found;
        uint32_t answer = VerFindFile(shared ? VFFF_ISSHAREDFILE : 0, destinationName_, e.MachineWindowsDir,
                                      listDestination_, found);
        // When the buffer was too small the reported destination is not used, and the list's own
        // folder stands in.
        destinationFolder_ = answer & VFF_BUFFTOOSMALL ? listDestination_ : found.Destination;
        currentFolder_ = found.Current;
        // A file that is not copied is counted and logged where it really lies.
        if (!toCopy && !currentFolder_.empty()) destinationFolder_ = currentFolder_;
    }
    destinationFolder_ = ResolveLongPath(destinationFolder_);
    TLogRecord* group = LogFileGroup(AsItem(file->Parent->Parent)->Section, destinationFolder_);
    std::string attributes = file->Attributes & ATTR_REMOVEALL ? "REMOVEALL" : "";

    // A file found in place and left alone is not this run's: the log lists only what the run wrote.
    if (!toCopy && !shared) return true;

    sourceFolder_ = listSource_;
    sourceName_ = CompressedName(file->Name, file->Compress);
    sourcePath_ = JoinPath(sourceFolder_, sourceName_);
    std::string destinationPath = JoinPath(destinationFolder_, destinationName_);
    // A stop during these two notices comes before the file in place has been touched.
    Notify(COPY_SOURCE, sourcePath_);
    Notify(COPY_DESTINATION, destinationPath);

    // OK without the file on the disk asks again, and any other answer fails the run. The default
    // of this box is Cancel, so it cannot loop for ever with nobody at the screen.
    if (toCopy && swapped_ && file->Disk != diskInDrive_) {
        while (true) {
            int answer = MyMessage::Create(TextInsertDisk, MyMessage::mbOK | MyMessage::mbCancel,
                                           MyMessage::mtInformation, {int64_t(currentDisk_), sourceFolder_})
                             .Execute();
            if (answer != MyMessage::mrOk) {
                Notify(COPY_DISK_CANCELLED, sourcePath_);
                return false;
            }
            if (exists(sourcePath_)) {
                // Remembered so that the next files of the same disk bring no question.
                diskInDrive_ = currentDisk_;
                break;
            }
        }
    }

    if (!fs::is_directory(destinationFolder_)) {
        LogFolder(destinationFolder_);
        if (!CreateFolderPath(destinationFolder_)) {
            Notify(COPY_FOLDER_FAILED, destinationPath);
            return false;
        }
    }

    // The old file is moved away before Install, so the new one then finds its place empty.
    if (e.SetupMode != SETUPMODE_REINSTALL && toCopy && exists(destinationPath) && file->Backup) {
        bool skip = false;
        if (!BackUp(destinationPath, skip)) return false;
        // The operator chose to go on without this file. It is neither installed nor logged, and
        // the run continues.
        if (skip) return true;
    }

    // A shared file left in place still counts its use; a file the operator kept in place
    // is not this run's, one waiting for its replacement is.
    bool written = !toCopy;
    if (toCopy) {
        bool installed = false;
        if (!Install(installed)) return false;
        written = installed || waiting_;
        if (installed) SetFileTimeFromStamp(destinationPath, file->Stamp);
    }
    // Recorded and counted before a stop can come, so that a removal knows the file as installed.
    if (written) {
        // The language test governs the log entry alone; the use count below rises regardless.
        if (forSelectedLanguage(file->Languages))
            LogFile(group, destinationName_, file->Size, shared ? 1 : 0, attributes, file->Languages,
                    FormatFileStamp(file->Stamp));
        if (shared && e.InstallKind != INSTALLKIND_SERVER)
            UpdateSharedDllCount(destinationFolder_, destinationName_, currentFolder_);
    }
    if (toCopy) {
        // Reported after the log entry and in the measure chosen for total_.
        position_ += e.SetupMode == SETUPMODE_REINSTALL ? file->Size : file->BytesNeeded;
        Notify(position_, {});
    }
    return true;
}

// True with skip false means the old file is saved, true with skip set means it stays and the new
// one is left out, and false ends the run.
bool TCopyRun::BackUp(const std::string& destinationPath, bool& skip) {
    while (true) {
        LogFolder(backupFolder_);
        // Entered before the move, so a moved file is never without its entry. A failed move takes
        // the entry out again below.
        LogMovedFile(backupFolder_, destinationPath, -1);
        if (CreateFolderPath(backupFolder_) && MoveFilePath(destinationPath, JoinPath(backupFolder_, destinationName_)))
            return true;
        RemoveMovedFile(destinationPath);
        Notify(COPY_BACKUP_FAILED, destinationPath);
        // The file in place is never overwritten unsaved.
        TFormError form;
        form.Setup(file_->Attributes & ATTR_VITAL, sourcePath_, {translated(TextBackupFailed)}, TextRetryQuestion,
                   destinationPath);
        int answer = form.Execute();
        // Yes tries the backup again, OK skips the file, and any other answer fails.
        if (answer == MyMessage::mrYes) continue;
        skip = answer == MyMessage::mrOk;
        return skip;
    }
}

// The return value says whether the run may go on, and installed whether the new file is in place.
// A file that was kept or waits for its replacement gives true with installed false.
bool TCopyRun::Install(bool& installed) {
    installed = false;
    waiting_ = false;
    tempFile_.clear();
    uint32_t first = 0;
    do {
        retry_ = false;
        // The first try is not forced, so conflicts come back as bits. ResolveInstallResult may
        // clear result_, and first keeps the bits as they were.
        result_ = first = VerInstallFile(VIFF_DONTDELETEOLD, sourceName_, destinationName_, sourceFolder_,
                                         destinationFolder_, currentFolder_, tempFile_);
        if (!ResolveInstallResult()) {
            DropTemporary();
            Notify(COPY_FILE_FAILED, JoinPath(destinationFolder_, destinationName_));
            return false;
        }
    } while (retry_);
    // A result_ of 0 does not prove a copy, as it is also set when the operator keeps the old
    // file. Only an untouched first result of 0 does.
    bool replaced = first == 0;
    if (installFlag_) {
        // installFlag_ says that the conflicts were accepted. The forced call may report them
        // again, so those bits are masked out, and whatever is left is a real failure.
        result_ = VerInstallFile(VIFF_DONTDELETEOLD | VIFF_FORCEINSTALL, sourceName_, destinationName_, sourceFolder_,
                                 destinationFolder_, currentFolder_, tempFile_) &
                  ~kConflictBits;
        replaced = result_ == 0;
    }
    // Done before the result is tested, so neither outcome leaves a temporary file behind.
    DropTemporary();
    if (result_ != 0) {
        Notify(COPY_FILE_FAILED, JoinPath(destinationFolder_, destinationName_));
        return false;
    }
    // A file the operator kept, or one waiting for its replacement, keeps its own time.
    installed = replaced;
    return true;
}

void TCopyRun::DropTemporary() {
    // The name is cleared after removal, so the various exits can call this without checking
    // whether another already did.
    if (tempFile_.empty()) return;
    std::error_code ec;
    fs::remove(JoinPath(destinationFolder_, tempFile_), ec);
    tempFile_.clear();
}

// Turns the result bits into a decision. installFlag_ asks for a forced install, retry_ for
// another try, and waiting_ marks a replacement that comes later; a cleared result_ counts as
// settled. False fails the file. A result of 0 passes through without a question.
bool TCopyRun::ResolveInstallResult() {
    installFlag_ = result_ != 0;
    mismatchReasons_.clear();
    errorReasons_.clear();
    // One conflict the operator has refused for all files is enough to keep the old file, whatever
    // other bits are set.
    if (result_ & neverMask_) {
        installFlag_ = false;
        DropTemporary();
        result_ = 0;
        return true;
    }
    // Conflicts accepted for all files are no longer asked about. installFlag_ stays set for them,
    // so they still lead to the forced install.
    uint32_t remaining = result_ & ~alwaysMask_;
    uint32_t asked = 0;
    // Collects the bits along with the lines, so that an answer for all files covers just the
    // conflicts shown.
    auto ask = [&](uint32_t bit, const std::string& line) {
        mismatchReasons_.push_back(line);
        asked |= bit;
    };
    // With OVERWRITE_ALWAYS the question is dropped, but the older source is still installed by
    // force.
    if ((remaining & VIF_SRCOLD) && file_->OverWrite != OVERWRITE_ALWAYS) ask(VIF_SRCOLD, translated(TextSourceOlder));
    if (remaining & VIF_DIFFLANG) {
        if (remaining & VIF_TEMPFILE) {
            TFileVersionInfo fresh, present;
            std::string source = ReadFileVersion(destinationFolder_, tempFile_, true, false, fresh) ? fresh.LanguageNames : "???";
            std::string destination =
                ReadFileVersion(destinationFolder_, file_->Name, true, false, present) ? present.LanguageNames : "???";
            ask(VIF_DIFFLANG, translated(TextLanguagesNamed, {source, destination}));
        } else {
            ask(VIF_DIFFLANG, translated(TextLanguages));
        }
    }
    if (remaining & VIF_DIFFCODEPG) ask(VIF_DIFFCODEPG, translated(TextCodePage));
    if (remaining & VIF_DIFFTYPE) ask(VIF_DIFFTYPE, translated(TextDifferentType));
    if (remaining & VIF_WRITEPROT) ask(VIF_WRITEPROT, translated(TextWriteProtected));

    // A copy that cannot be made is reported by ExpandFile itself.
    auto waitForReplacement = [&] {
        waiting_ = ExpandFile(sourcePath_, JoinPath(sourceFolder_, file_->Name), destinationFolder_, file_->Stamp,
                              false, destinationName_);
        // Clearing both keeps Install from forcing a copy now; waiting_ alone tells CopyOneFile
        // that the file still counts as this run's.
        installFlag_ = false;
        result_ = 0;
    };
    // A file in use goes straight to the delayed replacement, and the error bits in the other
    // branch are not looked at.
    if (remaining & VIF_FILEINUSE) {
        waitForReplacement();
    } else {
        if (remaining & VIF_OUTOFSPACE) errorReasons_.push_back(translated(TextOutOfSpace, {destinationFolder_}));
        if (remaining & (VIF_CANNOTCREATE | VIF_CANNOTDELETE | VIF_CANNOTRENAME | VIF_CANNOTDELETECUR))
            waitForReplacement();
        if (remaining & VIF_OUTOFMEMORY) errorReasons_.push_back(translated(TextOutOfMemory));
        if (remaining & VIF_CANNOTREADSRC) errorReasons_.push_back(translated(TextCannotReadSource));
        if (remaining & VIF_CANNOTREADDST) errorReasons_.push_back(translated(TextCannotReadDestination));
        if (remaining & VIF_BUFFTOOSMALL) errorReasons_.push_back(translated(TextBufferTooSmall));
    }

    std::string destinationPath = JoinPath(destinationFolder_, destinationName_);
    if (!mismatchReasons_.empty()) {
        TFormMismatch form;
        form.Setup(false, sourcePath_, mismatchReasons_, TextCopyQuestion, JoinPath(destinationFolder_, file_->Name));
        int answer = form.Execute();
        // OK and Cancel hold for all later files, Yes and No for this one. After OK to an older
        // source, VIF_SRCOLD moves into alwaysMask_ and out of neverMask_, so the next older file
        // is installed without a question.
        if (answer == MyMessage::mrOk) {
            alwaysMask_ |= asked;
            neverMask_ &= ~asked;
        } else if (answer == MyMessage::mrCancel) {
            neverMask_ |= asked;
            alwaysMask_ &= ~asked;
        }
        // Keeping the old file must also undo a replacement prepared above, so its restart entries
        // and the waiting mark go too.
        if (answer == MyMessage::mrNo || answer == MyMessage::mrCancel) {
            installFlag_ = false;
            result_ = 0;
            DropTemporary();
            DropRestartEntriesFor(destinationPath);
            waiting_ = false;
        }
    }
    // Tests result_ and not remaining, so a write-protected file accepted for all earlier also
    // gets its owner write bit. A file the operator keeps has result_ 0 and stays protected.
    if ((result_ & VIF_WRITEPROT) && installFlag_) {
        struct stat st {};
        if (::stat(destinationPath.c_str(), &st) == 0) ::chmod(destinationPath.c_str(), st.st_mode | S_IWUSR);
    }
    if (!errorReasons_.empty()) {
        TFormError form;
        form.Setup(file_->Attributes & ATTR_VITAL, sourcePath_, errorReasons_, TextRetryQuestion,
                   JoinPath(destinationFolder_, file_->Name));
        int answer = form.Execute();
        // A vital file cannot be skipped: OK falls through to the failure below.
        if (answer == MyMessage::mrOk && !(file_->Attributes & ATTR_VITAL)) {
            installFlag_ = false;
            result_ = 0;
            return true;
        }
        // Install repeats its loop, which calls VerInstallFile again and judges the new result
        // from the start.
        if (answer == MyMessage::mrYes) {
            retry_ = true;
            return true;
        }
        return false;
    }
    return true;
}
