#include "TDocument.h"

#include "TView.h"
#include "controls/message_ids.h"
#include "platform/TOutwardText.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "services/TVordError.h"
#include "services/messages.h"
#include "vordDocManager.h"

#include <algorithm>

namespace {

constexpr int TextUntitled = 32503;
constexpr int TextReadOnlyOwnName = 1263;

}  // namespace

TDocument::TDocument() = default;

TDocument::~TDocument() = default;

bool TDocument::Open(int, const std::string&) { return true; }

bool TDocument::Commit(bool) {
    SetDirty(false);
    NotifyCommitted();
    return true;
}

bool TDocument::Revert(bool) {
    SetDirty(false);
    return true;
}

void TDocument::SetDocPath(const std::string& path) {
    Path = path;
    // The file name, whichever separator the path uses.
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    Title = name.empty() ? UntitledTitle() : name;
}

bool TDocument::IsReadOnlyName() const { return !IsWritable() && !Path.empty() && platform::SameFile(Path, ModePath); }

bool TDocument::CheckSavePath() const {
    if (IsReadOnlyName()) {
        ShowMessageById(nullptr, TextReadOnlyOwnName);
        return false;
    }
    if (const std::error_code reason = platform::FileCreationError(platform::NativePath(Path))) {
        ErrorStack().PushPath(Path, reason.message());
        ShowMessageById(nullptr, TextWriteFailed);
        return false;
    }
    return true;
}

void TDocument::WrittenUnder() {
    if (!IsWritable()) SetOpenMode(OpenMode | ofWrite);
}

bool TDocument::CanClose() { return !Manager || Manager->FlushDoc(*this); }

void TDocument::NotifyCommitted() {
    if (WritingCopy) return;
    for (TView* view : Views) view->VnCommit();
}

bool TDocument::CommitCopy(const std::string& path) {
    const std::string ownPath = Path, ownModePath = ModePath, ownTitle = Title;
    const bool dirty = IsDirty();
    const int mode = OpenMode;
    // A commit under another name makes the document writable there; a read-only
    // label must stay one that is saved only under another name.
    const auto restore = [&] {
        WritingCopy = false;
        SetDocPath(ownPath);
        Title = ownTitle;
        SetDirty(dirty);
        OpenMode = mode;
        ModePath = ownModePath;
    };
    WritingCopy = true;
    SetDocPath(path);
    bool written = false;
    try {
        written = Commit(true);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return written;
}

std::string TDocument::UntitledTitle() const {
    std::string title = LoadResString(TextUntitled);
    if (Manager && Manager->IsMDI() && UntitledIndex > 0) title += FormatText("%d", {UntitledIndex});
    return platform::AnsiToUtf8(title);
}

void TDocument::AttachView(TView& view) { Views.push_back(&view); }

void TDocument::DetachView(TView& view) {
    Views.erase(std::remove(Views.begin(), Views.end(), &view), Views.end());
    if (Views.empty() && Manager) Manager->DocumentWithoutViews(*this);
}
