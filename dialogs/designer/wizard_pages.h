#pragma once
// The pages of an object dialog as the label hands them over, copied into the arrays
// the wizard keeps for its life.
#include "controls/widgets/page_records.h"

#include <vector>

struct TDialogPages;

struct TWizardPages {
    explicit TWizardPages(const TDialogPages& pages);
    int Count() const { return int(Pages.size()); }

    std::vector<tagCATEGORYDEF> Pages;
    std::vector<tagV3WIZSECTION> Sections;
    std::vector<int> BitmapIds;
};
