#pragma once
// What the label view and the stock view share as views of a label's document: the
// tie to the document's label and to the child window that frames the view (its status
// bar and rulers), and the answers to the shell about the document.
#include "TCommonViewData.h"
#include "TView.h"
#include "document_link.h"
#include "label/TLabelView.h"

#include <string>

class TDocumentView : public TView, public TViewLink, public TLabelView {
public:
    explicit TDocumentView(TDocument& document);

    // TViewLink.
    const void* GetDocumentId() const override;
    std::string GetDocumentPath() const override;
    std::string GetTitle() const override;
    bool IsDocumentModified() const override;
    TLabel* GetLabel() override { return ViewData.GetLabel(); }
    void RefreshLabel() override { ViewData.RefreshLabel(); }
    void DiscardLabel() override;
    void CloseDocument() override;
    void ShowLabelStatus(bool pageInfo) override;
    void SetupScroller() override;
    void LabelSetup() override;

    // TView: a commit clears the child's modified mark and gives it the title, which a
    // save under another name changed.
    void VnCommit() override;

    // TLabelView: the child's status bar fields and rulers; the document modified.
    void SetPrinterText(const std::string& text) override;
    void SetPositionText(const std::string& text) override;
    void SetStatusText(const std::string& text) override;
    void SetRulerMarks(int xRange, int yRange, int xPos, int yPos) override;
    void InvalidateRulers() override;
    void MarkModified() override;

protected:
    TCommonViewData ViewData;
};
