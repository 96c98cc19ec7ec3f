#include "TCommonViewData.h"

#include "TCommonDocData.h"
#include "TDocument.h"
#include "TChildLink.h"
#include "label/TLabel.h"

TCommonViewData::TCommonViewData(TDocument& document) : DocData(document.GetDocData()) {}

TLabel* TCommonViewData::GetLabel(bool showPrinter) const {
    TLabel* label = DocData ? DocData->GetLabel() : nullptr;
    if (label && showPrinter) label->ShowPrinterName();
    return label;
}

void TCommonViewData::RefreshLabel() {
    if (TLabel* label = GetLabel()) label->ApplyPrinter(true, false);
    InvalidateRulers();
}

void TCommonViewData::SetStatusText(const std::string& text) {
    if (Child) Child->SetPrinterText(text.c_str());
}

void TCommonViewData::SetDocumentText(const std::string& text) {
    if (Child) Child->SetDocumentText(text.c_str());
}

void TCommonViewData::SetHintText(const std::string& text) {
    if (Child) Child->SetHintText(text.c_str());
}

void TCommonViewData::ShowModified(bool modified) {
    if (Child) Child->ShowModified(modified);
}

void TCommonViewData::ShowPosition(double x, double y, int unit) {
    if (Child) Child->ShowPosition(x, y, unit);
}

void TCommonViewData::InvalidateRulers() {
    if (Child) Child->InvalidateRulers();
}

void TCommonViewData::SetRulerMarks(int xRange, int yRange, int, int) {
    // The view scrolls the rulers to its position itself; they take its ranges here.
    if (Child) Child->SetRulerRanges(TSize(xRange, yRange));
    InvalidateRulers();
}
