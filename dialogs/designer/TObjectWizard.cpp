/*
 * Copies the page tables a label hands over and points the base wizard's table pointers at the
 * copies; the base is constructed with null tables and gets the real ones in the constructor's
 * body.
 */
#include "dialogs/designer/TObjectWizard.h"

#include "label/TLabelDialogs.h"

TObjectWizard::TObjectWizard(TWindow* parent, const TDialogPages& pages, const TModule* bitmapModule,
                             const TModule* module)
    : TWizzard(parent, nullptr, nullptr, 0, nullptr, bitmapModule, FrameTemplate, module),
      pageRows_(pages.Pages.begin(), pages.Pages.end()),
      bitmapIds_(pages.Ids.begin(), pages.Ids.end()) {
    const auto id = [&](size_t i) { return i < pages.PageIds.size() ? pages.PageIds[i] : 0; };
    for (size_t i = 0; i < pages.PageIds.size(); i += 3) sections_.push_back({id(i), id(i + 1), id(i + 2)});
    // One section a page: 4 ids over 2 pages give {a, b, c} and {d, 0, 0}. Pages without ids get
    // zeros, surplus rows go.
    sections_.resize(pageRows_.size(), tagV3WIZSECTION{0, 0, 0});
    if (bitmapIds_.empty()) bitmapIds_.push_back(0);
    // The wizard keeps pointers into the copies, which live as long as it does.
    Pages = pageRows_.data();
    Sections = sections_.data();
    PageCount = int(pageRows_.size());
    BitmapIds = bitmapIds_.data();
    HelpId = FrameTemplate;
}
