/*
 * Asks what to start with and leaves the answer in Choice and ChosenFile. SetupWindow reads the
 * recent paths from the profile into RecentFiles and adds a shortened line to the list for each;
 * CanClose turns the checked button, and for a recent file the selected row, into the answer. Both
 * lists must keep the same order, because the row number is the index into RecentFiles.
 */
#include "TOpenWizard.h"

#include "services/TRegProfile.h"
#include "services/messages.h"
#include "controls/FileSpec.h"
#include "platform/TListBox.h"
#include "platform/TRadioButton.h"
#include "platform/codepage.h"
#include "platform/message_service.h"
#include "platform/window_styles.h"

#include <cstdio>
#include <utility>

namespace {

tagCATEGORYDEF kPages[] = {{0, "IDSEC_OPENGENERAL", 7521, 0, 0, 0, 0}};
tagV3WIZSECTION kSections[] = {{1470, 1471, 0}};
int kBitmaps[] = {1536};

// The last folder of a directory part with its separators; a part of one character is itself.
std::string LastFolder(const std::string& dir) {
    if (dir.size() <= 1) return dir;
    // Starts before the closing separator: in "\a\b\" the search begins at b and stops at the
    // separator in front of it, which gives "\b\".
    size_t start = dir.size() - 2;
    while (start > 0 && dir[start] != '\\' && dir[start] != '/') --start;
    return dir.substr(start);
}

}  // namespace

TOpenWizard::TOpenWizard(TWindow* parent, tagCATEGORYDEF* pages, tagV3WIZSECTION* sections, int count, int* bitmapIds,
                         const TModule* bitmapModule, TResId resId, const TModule* module)
    : TWizzard(parent, pages, sections, count, bitmapIds, bitmapModule, std::move(resId), module) {
    HelpId = WizardHelpId;
    newLabel_ = new TRadioButton(this, NewLabelId);
    recent_ = new TRadioButton(this, RecentId);
    list_ = new TListBox(this, RecentListId);
    openFile_ = new TRadioButton(this, OpenFileId);
    for (TControl* control : Controls()) control->DisableTransfer();
    // The three choices are one group: checking one unchecks the others.
    OnNotify(RecentListId, platform::LBN_SELCHANGE, [this] { recent_->setChecked(true); });
    OnNotify(RecentListId, platform::LBN_DBLCLK, [this] { CloseWindow(platform::IDOK); });
}

TOpenWizard::TOpenWizard(TWindow* parent, const TModule* bitmapModule, const TModule* module)
    : TOpenWizard(parent, kPages, kSections, 1, kBitmaps, bitmapModule, FrameTemplate, module) {}

std::string TOpenWizard::ShortenPath(const std::string& path) {
    if (path.size() <= MaxShownPath) return path;
    const FileSpec parts(path);
    const char separator = path.find('\\') != std::string::npos ? '\\' : '/';
    // A drive "C:", folder part "\jobs\old\" and name "x.lbl" give "C:\...\old\x.lbl". The name is
    // kept whole, so a long one can still pass 40 characters.
    return parts.drive() + separator + "..." + LastFolder(parts.dir()) + parts.file() + parts.ext();
}

void TOpenWizard::SetupWindow() {
    TWizzard::SetupWindow();
    setWindowTitle(platform::AnsiToUnicode(LoadResString(CaptionText)));
    list_->ClearList();
    RecentFiles.clear();
    TRegProfile profile("MRU", true, false, false);
    const int count = profile.GetInt("Count", DefaultRecentCount);
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "MRU%d", i);
        // Whole: a path cut short would open another file.
        const std::string path = profile.GetText(name, "");
        // A gap in the numbered entries is skipped in both lists, so rows and RecentFiles stay
        // aligned.
        if (path.empty()) continue;
        RecentFiles.push_back(path);
        list_->AddString(ShortenPath(path).c_str());
    }
    const bool none = RecentFiles.empty();
    list_->setEnabled(!none);
    recent_->setEnabled(!none);
    if (none) {
        newLabel_->setChecked(true);
    } else {
        recent_->setChecked(true);
        list_->SetSelIndex(0);
        FocusControl(recent_);
    }
    ChangeProperty();
}

bool TOpenWizard::CanClose() {
    // Asked first and held back: Choice is set even when the base refuses, and the refusal is
    // returned at the end.
    const bool agreed = TWizzard::CanClose();
    if (newLabel_->isChecked()) {
        Choice = ChoiceNew;
    } else if (openFile_->isChecked()) {
        Choice = ChoiceOpen;
    } else {
        const int selected = list_->GetSelIndex();
        // Without a selected row there is no path to hand over, so OK is refused.
        if (selected < 0 || selected >= int(RecentFiles.size())) return false;
        ChosenFile = RecentFiles[size_t(selected)];
        Choice = ChoiceRecent;
    }
    return agreed;
}
