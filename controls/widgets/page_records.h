#pragma once
// The records that describe the pages of the wizard, the tabbed and the tree
// property dialogs. They are never stored: the template name is a pointer.
#include <cstdint>

// One page: its id in the page manager, its template in the dialog's module, the
// text id of its caption and four options whose meaning each dialog gives.
struct tagCATEGORYDEF {
    int32_t pageId;
    const char* templateName;
    int32_t captionId;
    int32_t optionA;
    int32_t optionB;
    int32_t optionC;
    int32_t optionD;
};

// The header of one wizard page: the text ids of its bold title and its subtitle, and a flag.
struct tagV3WIZSECTION {
    int32_t titleId;
    int32_t subtitleId;
    int32_t flag;
};
static_assert(sizeof(tagV3WIZSECTION) == 12, "three 32-bit fields");

#pragma pack(push, 1)
// What the wizard's header shows for a page.
struct tagWIZTOP_CONTROL {
    int32_t titleId;
    int32_t subtitleId;
    int32_t bitmapId;
    bool flag;
};
#pragma pack(pop)
static_assert(sizeof(tagWIZTOP_CONTROL) == 13, "the header record is packed into 13 bytes");
