/*
 * Turns the framework's file-open dialog into a folder chooser. The constructor settles the start
 * folder, writes it into the one shared record and only then initialises the dialog and switches
 * it to directory mode. Execute runs it modally and hands the choice to the edit.
 */
#include "TBrowseDialog.h"

#include "controls/FileSpec.h"

#include "platform/TEdit.h"
#include "platform/codepage.h"
#include "platform/message_service.h"
#include "platform/modal_dialogs.h"

#include <QDir>

namespace {

constexpr size_t kFolderLimit = 255;

// One record serves every folder browser of the process.
TOpenSaveDialog::TData& browseData() {
    static TOpenSaveDialog::TData data{OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST, 0, {},
                                       "All files|*.*|", 0, {}, {}};
    return data;
}

std::string withoutTrailingSlash(const std::string& path) {
    FileSpec folder(path);
    // The root keeps its only separator.
    if (path.size() > 1) folder.stripTrailingSlash();
    return folder.path();
}

}  // namespace

TBrowseDialog::TBrowseDialog(TWindow* parent, TEdit* target, const char* title, TModule*)
    : TFileOpenDialog(parent, browseData(), title ? title : ""), target_(target) {
    // A null edit gives an empty string here, which the next line replaces with the working
    // directory.
    folder_ = target_ ? target_->GetText().substr(0, kFolderLimit) : std::string();
    if (folder_.empty()) folder_ = platform::UnicodeToAnsi(QDir::currentPath()).substr(0, kFolderLimit);
    // The edit's text is in the code page; the file dialog's record holds file-system names.
    browseData().InitialDir = platform::AnsiToUnicode(withoutTrailingSlash(folder_)).toStdString();
    browseData().FileName.clear();
    browseData().Flags &= ~OFN_EXPLORER;
    Init();
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly);
}

int TBrowseDialog::Execute() {
    // Accepting without a selection counts as a cancel, so front() below always has an element and
    // folder_ still holds the start folder.
    if (platform::ExecModal(*this) != QDialog::Accepted || selectedFiles().isEmpty()) return platform::IDCANCEL;
    folder_ = withoutTrailingSlash(platform::UnicodeToAnsi(selectedFiles().front()));
    if (target_) target_->SetText(folder_);
    return platform::IDOK;
}
