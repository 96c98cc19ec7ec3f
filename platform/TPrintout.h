#pragma once
// The print-out of one print job: the page loop (page_loop.h) asks it for pages and
// has it draw them on the printer's device context. Every page gets two PrintPage
// calls: the prepare call with the rectangle (-2, -2, -2, -2) before the page is
// started, then the draw call with the page's rectangle. There are no bands: the
// rectangle of the draw call is the whole page.
#include <string>
#include <string_view>

#include "geometry.h"

class TPrintDC;

// What a page's drawing covers (the flags of PrintPage and BeginDocument).
inline constexpr unsigned pfGraphics = 0x01, pfText = 0x02, pfBoth = pfGraphics | pfText;

class TPrintout {
public:
    // The title in UTF-8; it names the print job (and the file named after it).
    explicit TPrintout(std::string_view title);
    virtual ~TPrintout();
    TPrintout(const TPrintout&) = delete;
    TPrintout& operator=(const TPrintout&) = delete;

    // The device context and page size of the job; the print-out keeps them until the
    // next call.
    virtual void SetPrintParams(TPrintDC* dc, TSize pageSize);
    // The page range the print dialog offers (1 to 1 here).
    virtual void GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage);
    virtual void BeginPrinting();
    virtual void BeginDocument(int startPage, int endPage, unsigned flags);
    // Whether page `page` (counted from 1) exists; here only the first.
    virtual bool HasPage(int page);
    virtual void PrintPage(int page, TRect& rect, unsigned flags);
    virtual void EndDocument();
    virtual void EndPrinting();

    const std::string& GetTitle() const { return Title; }
    TPrintDC* GetPrintDC() const { return DC; }
    TSize GetPageSize() const { return PageSize; }
    bool WantBanding() const { return Banding; }
    bool WantForceAllBands() const { return ForceAllBands; }

    // The rectangle of a prepare call, and the test for one.
    static constexpr TRect PrepareRect{-2, -2, -2, -2};
    static bool IsPrepareCall(const TRect& rect) { return rect == PrepareRect; }

protected:
    std::string Title;
    TPrintDC* DC = nullptr;
    TSize PageSize;
    bool Banding = false;
    bool ForceAllBands = true;
};
