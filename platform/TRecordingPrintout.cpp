#include "TRecordingPrintout.h"

#include <string>

#include "TPrintDC.h"

TRecordingPrintout::TRecordingPrintout(std::string_view title, int pageCount)
    : TPrintout(title), PageCount(pageCount) {}

void TRecordingPrintout::SetPrintParams(TPrintDC* dc, TSize pageSize) {
    TPrintout::SetPrintParams(dc, pageSize);
    Calls.push_back("SetPrintParams " + std::to_string(pageSize.cx) + "x" + std::to_string(pageSize.cy));
}

void TRecordingPrintout::GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) {
    minPage = 1;
    maxPage = PageCount;
    selFromPage = 1;
    selToPage = PageCount;
    Calls.push_back("GetDialogInfo");
}

void TRecordingPrintout::BeginPrinting() {
    Calls.push_back("BeginPrinting");
}

void TRecordingPrintout::BeginDocument(int startPage, int endPage, unsigned flags) {
    Calls.push_back("BeginDocument " + std::to_string(startPage) + " " + std::to_string(endPage) + " " +
                    std::to_string(flags));
}

bool TRecordingPrintout::HasPage(int page) {
    const bool has = page >= 1 && page <= PageCount;
    Calls.push_back("HasPage " + std::to_string(page) + " " + (has ? "1" : "0"));
    return has;
}

void TRecordingPrintout::PrintPage(int page, TRect& rect, unsigned flags) {
    Calls.push_back("PrintPage " + std::to_string(page) + " " + std::to_string(rect.left) + "," +
                    std::to_string(rect.top) + "," + std::to_string(rect.right) + "," + std::to_string(rect.bottom) +
                    " " + std::to_string(flags));
    if (IsPrepareCall(rect)) {
        if (OnPrepare) {
            OnPrepare(page);
        }
        return;
    }
    if (OnDraw) {
        OnDraw(page, rect);
        return;
    }
    if (!DC) {
        return;
    }
    DC->SelectStockObject(NULL_BRUSH);
    DC->Rectangle(rect);
    const int height = DC->GetDeviceCaps(LOGPIXELSY) / 4;
    DC->SelectObject(TFont("Arial", -height));
    DC->SetBkMode(TRANSPARENT);
    DC->TextOut(rect.left + height, rect.top + height, "Page " + std::to_string(page));
    DC->RestoreObjects();
}

void TRecordingPrintout::EndDocument() {
    Calls.push_back("EndDocument");
}

void TRecordingPrintout::EndPrinting() {
    Calls.push_back("EndPrinting");
}
