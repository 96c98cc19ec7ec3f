#include "TDocumentView.h"

#include "TChildLink.h"
#include "TDocument.h"
#include "vordDocManager.h"
#include "label/TLabel.h"

TDocumentView::TDocumentView(TDocument& document) : TView(document), ViewData(document) {}

const void* TDocumentView::GetDocumentId() const { return &GetDocument(); }
std::string TDocumentView::GetDocumentPath() const { return GetDocument().GetDocPath(); }
std::string TDocumentView::GetTitle() const { return GetDocument().GetTitle(); }
bool TDocumentView::IsDocumentModified() const { return GetDocument().IsDirty(); }

void TDocumentView::DiscardLabel() {
    if (TLabel* label = ViewData.GetLabel()) label->SetDiscarded();
}

void TDocumentView::CloseDocument() {
    if (vordDocManager* manager = GetDocument().GetDocManager()) manager->CloseDoc(GetDocument());
}

void TDocumentView::ShowLabelStatus(bool pageInfo) {
    TLabel* label = ViewData.GetLabel();
    if (!label) return;
    label->ShowPrinterName();
    if (pageInfo) label->ShowPageInfo();
}

void TDocumentView::SetupScroller() {
    if (TLabel* label = ViewData.GetLabel()) label->SetupScroller(0);
}

void TDocumentView::LabelSetup() {
    if (TLabel* label = ViewData.GetLabel()) label->LabelSetup();
}

void TDocumentView::VnCommit() {
    ViewData.ShowModified(false);
    if (TChildLink* child = ViewData.GetChild()) child->SetTitle(GetTitle().c_str());
}

void TDocumentView::SetPrinterText(const std::string& text) { ViewData.SetStatusText(text); }
void TDocumentView::SetPositionText(const std::string& text) { ViewData.SetDocumentText(text); }
void TDocumentView::SetStatusText(const std::string& text) { ViewData.SetHintText(text); }

void TDocumentView::SetRulerMarks(int xRange, int yRange, int xPos, int yPos) {
    // The rulers keep the view's scroll position, in dots.
    const TSize unit = GetScrollUnit();
    if (TChildLink* child = ViewData.GetChild()) child->ScrollRulers(TPoint(xPos * unit.cx, yPos * unit.cy));
    ViewData.SetRulerMarks(xRange, yRange, xPos, yPos);
}

void TDocumentView::InvalidateRulers() { ViewData.InvalidateRulers(); }

void TDocumentView::MarkModified() {
    GetDocument().SetDirty(true);
    ViewData.ShowModified(true);
}
