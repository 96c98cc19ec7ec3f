#include "TPrintout.h"

TPrintout::TPrintout(std::string_view title) : Title(title) {}

TPrintout::~TPrintout() = default;

void TPrintout::SetPrintParams(TPrintDC* dc, TSize pageSize) {
    DC = dc;
    PageSize = pageSize;
}

void TPrintout::GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) {
    minPage = 1;
    maxPage = 1;
    selFromPage = 1;
    selToPage = 1;
}

void TPrintout::BeginPrinting() {}

void TPrintout::BeginDocument(int, int, unsigned) {}

bool TPrintout::HasPage(int page) {
    return page == 1;
}

void TPrintout::PrintPage(int, TRect&, unsigned) {}

void TPrintout::EndDocument() {}

void TPrintout::EndPrinting() {}
