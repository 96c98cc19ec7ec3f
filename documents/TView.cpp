#include "TView.h"

#include "TDocument.h"

TView::TView(TDocument& document) : Document(document) { Document.AttachView(*this); }

TView::~TView() { DetachFromDocument(); }

void TView::DetachFromDocument() {
    if (!Attached) return;
    Attached = false;
    Document.DetachView(*this);
}
