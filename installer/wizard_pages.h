#pragma once
// The wizard's page table and the history behind Previous. Pages are numbered 1 to 16;
// each entry holds its page (set when the page is made), the buttons shown and enabled,
// and whether a shown page is recorded in the history.
#include <cstdint>

class TInstForm;

// Page numbers.
inline constexpr int PAGE_CHOOSELANG = 1, PAGE_WELCOME = 2, PAGE_TYPE = 3, PAGE_LICENSE = 4, PAGE_README = 5,
                     PAGE_USERINFO = 6, PAGE_INSTOPT = 7, PAGE_INSTALLLANGS = 8, PAGE_CUSTINST = 9, PAGE_PRECOPY = 10,
                     PAGE_COPY = 11, PAGE_INSTPRN = 12, PAGE_RUNPRN = 13, PAGE_EXITOK = 14, PAGE_EXITFAIL = 15,
                     PAGE_EXITQUIT = 16;
inline constexpr int PAGE_COUNT = 16;

// Wizard buttons, as members of a button set.
inline constexpr int BUTTON_EXIT = 1, BUTTON_PREV = 2, BUTTON_NEXT = 3;
constexpr uint8_t ButtonBit(int button) { return static_cast<uint8_t>(1u << button); }

struct TPageEntry {
    TInstForm* Page = nullptr;
    uint8_t Shown = 0;
    uint8_t Enabled = 0;
    bool InHistory = false;
};

// The entry of a page number; none outside 1 to 16.
TPageEntry* GetPageForm(int page);
void SetPageForm(int page, TInstForm* form);

// Records `page` when the entry exists and keeps history.
void PushPageHistory(const TPageEntry* entry, int page);
// The page recorded before the last recorded one, or -1. With `remove` the history is
// cut back to that page's node, which is shown again and recorded anew.
int PopPageHistory(bool remove);
void ClearPageHistory();
// An empty history: one empty node.
void ResetPageHistory();

// Every size computed again from the root with a full scan, under the wait form.
void RecalcSizesWaiting();

// The update path of the welcome and user pages: another APPVER of the application is
// installed, so the installed items are selected for an update. The next page (8).
int RunUpdatePath();
