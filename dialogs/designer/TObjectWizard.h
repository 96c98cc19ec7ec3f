#pragma once
// The base of the object property dialogs: a wizard on frame template 44 (also its
// help id) over the pages the label hands over, copied into arrays it keeps for its life.
#include "controls/widgets/TWizzard.h"

#include <vector>

struct TDialogPages;

class TObjectWizard : public TWizzard {
    Q_OBJECT

public:
    static constexpr int FrameTemplate = 44;

    TObjectWizard(TWindow* parent, const TDialogPages& pages, const TModule* bitmapModule, const TModule* module);

private:
    std::vector<tagCATEGORYDEF> pageRows_;
    std::vector<tagV3WIZSECTION> sections_;
    std::vector<int> bitmapIds_;
};
