/*
 * Copies the label's page lists and regroups the flat id list into one section per page.
 */
#include "dialogs/designer/wizard_pages.h"

#include "label/TLabelDialogs.h"

TWizardPages::TWizardPages(const TDialogPages& pages)
    : Pages(pages.Pages.begin(), pages.Pages.end()), BitmapIds(pages.Ids.begin(), pages.Ids.end()) {
    const auto id = [&](size_t i) { return i < pages.PageIds.size() ? pages.PageIds[i] : 0; };
    for (size_t i = 0; i < pages.PageIds.size(); i += 3) Sections.push_back({id(i), id(i + 1), id(i + 2)});
    // Ids {7, 8, 9, 4} give {7, 8, 9} and {4, 0, 0}; further pages get zeros.
    Sections.resize(Pages.size(), tagV3WIZSECTION{0, 0, 0});
    if (BitmapIds.empty()) BitmapIds.push_back(0);
}
