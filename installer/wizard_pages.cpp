/*
 * Keeps two lists for the life of the program: a fixed table with one entry per wizard page, and
 * the history that Previous walks back through. A page's form is put into the table once it
 * exists, and showing a page records its number if its entry allows that. The history ends in a
 * blank node that the next recorded page fills, and both push and pop count on it. The update path
 * also starts here and picks the page that follows it.
 */
#include "wizard_pages.h"

#include "MyMessage.h"
#include "TFormMain.h"
#include "TFormWait.h"
#include "install_engine.h"
#include "install_log.h"
#include "install_paths.h"
#include "install_texts.h"
#include "install_tree.h"

#include <array>
#include <vector>

namespace {

// Button numbers start at 1, so bit 0 is unused: 2 + 4 + 8 = 14.
constexpr uint8_t kAll = ButtonBit(BUTTON_EXIT) | ButtonBit(BUTTON_PREV) | ButtonBit(BUTTON_NEXT);
constexpr uint8_t kExit = ButtonBit(BUTTON_EXIT);

std::array<TPageEntry, PAGE_COUNT>& pageTable() {
    // The rows must stay in page-number order, because GetPageForm finds page 11 at index 10. The
    // columns are form, buttons shown, buttons enabled and history.
    static std::array<TPageEntry, PAGE_COUNT> table = {{
        {nullptr, kAll, ButtonBit(BUTTON_EXIT) | ButtonBit(BUTTON_NEXT), true},  // choose language
        {nullptr, kAll, kAll, true},                                             // welcome
        {nullptr, kAll, kExit, false},                                           // install type
        {nullptr, kAll, kAll, true},                                             // licence
        {nullptr, kAll, kAll, true},                                             // read me
        {nullptr, kAll, kAll, true},                                             // user information
        {nullptr, kAll, kAll, true},                                             // install options
        {nullptr, kAll, kAll, true},                                             // languages to install
        {nullptr, kAll, kAll, true},                                             // custom installation
        {nullptr, kAll, kAll, true},                                             // information
        {nullptr, kAll, 0, false},                                               // copying
        {nullptr, kAll, kAll, false},                                            // printer read-me
        {nullptr, kAll, kAll, false},                                            // printer driver
        {nullptr, kAll, kExit, false},                                           // success
        {nullptr, kAll, kExit, false},                                           // failed
        {nullptr, kAll, kExit, false},                                           // aborted
    }};
    return table;
}

// The history's nodes in order; the last one is the current, empty node.
std::vector<int>& history() {
    static std::vector<int> nodes{-1};
    return nodes;
}

}  // namespace

TPageEntry* GetPageForm(int page) {
    if (page < 1 || page > PAGE_COUNT) return nullptr;
    return &pageTable()[static_cast<size_t>(page - 1)];
}

void SetPageForm(int page, TInstForm* form) {
    if (TPageEntry* entry = GetPageForm(page)) entry->Page = form;
}

void PushPageHistory(const TPageEntry* entry, int page) {
    if (!entry || !entry->InHistory) return;
    std::vector<int>& nodes = history();
    if (nodes.empty()) nodes.push_back(-1);
    // Recording 2 and then 4 turns {-1} into {2, -1} and then {2, 4, -1}.
    nodes.back() = page;
    nodes.push_back(-1);
}

int PopPageHistory(bool remove) {
    std::vector<int>& nodes = history();
    // Fewer than three nodes means fewer than two recorded pages, so there is nothing to go back
    // to.
    if (nodes.size() < 3) return -1;
    const size_t wanted = nodes.size() - 3;
    int page = nodes[wanted];
    if (remove) {
        // With {2, 4, -1} the answer is page 2 and {0} remains; showing page 2 again overwrites
        // the 0 and gives {2, -1}.
        nodes.resize(wanted + 1);
        nodes.back() = 0;
    }
    return page;
}

// Leaves no node at all, not even the blank one; PushPageHistory adds it when it is missing.
void ClearPageHistory() { history().clear(); }

void ResetPageHistory() {
    ClearPageHistory();
    history().push_back(-1);
}

void RecalcSizesWaiting() {
    TFormWait* wait = FormMain() ? FormMain()->FormWait : nullptr;
    if (wait) wait->ShowWait();
    RecalcItemSizes(GetInstallTree(), true);
    if (wait) wait->hide();
}

int RunUpdatePath() {
    TInstallEngine& e = Engine();
    e.SetupMode = SETUPMODE_ADDREMOVE;
    // An invalid folder is reported but does not stop the update: the sizes are left as they were,
    // and the selection and the next page follow all the same.
    if (IsValidDestination(GetDestinationDir()))
        RecalcSizesWaiting();
    else
        ShowError(TextInvalidPath, {GetDestinationDir()});
    SelectInstalledItems();
    ShowInfo(TextUpdatingVersion);
    return PAGE_INSTALLLANGS;
}
