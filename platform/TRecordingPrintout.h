#pragma once
// A print-out for tests: it has a given number of pages, notes every call the page
// loop makes in `Calls`, and draws each page as a frame around the page with its
// number in the top left corner, unless `OnDraw` draws it. `OnPrepare` lets a test
// act in the prepare call (set copies, abort the job).
#include <functional>
#include <string>
#include <vector>

#include "TPrintout.h"

class TRecordingPrintout : public TPrintout {
public:
    TRecordingPrintout(std::string_view title, int pageCount);

    void SetPrintParams(TPrintDC* dc, TSize pageSize) override;
    void GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) override;
    void BeginPrinting() override;
    void BeginDocument(int startPage, int endPage, unsigned flags) override;
    bool HasPage(int page) override;
    void PrintPage(int page, TRect& rect, unsigned flags) override;
    void EndDocument() override;
    void EndPrinting() override;

    // One line per call, e.g. "PrintPage 1 -2,-2,-2,-2 3" or "HasPage 2 1".
    std::vector<std::string> Calls;
    std::function<void(int page)> OnPrepare;
    std::function<void(int page, const TRect& rect)> OnDraw;
    int PageCount;
};
