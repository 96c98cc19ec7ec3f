#include "TView.h"

#include "TDocument.h"

#include <QMdiArea>
#include <QMdiSubWindow>

TView::TView(TDocument& document) : Document(document) { Document.AttachView(*this); }

TView::~TView() { DetachFromDocument(); }

void TView::DetachFromDocument() {
    if (!Attached) return;
    Attached = false;
    Document.DetachView(*this);
}

void TView::BringToFront() {
    QWidget* frame = GetWindow();
    while (frame && !qobject_cast<QMdiSubWindow*>(frame)) frame = frame->parentWidget();
    auto* child = qobject_cast<QMdiSubWindow*>(frame);
    QMdiArea* client = child ? child->mdiArea() : nullptr;
    if (!client) return;
    if (child->isMinimized()) child->showNormal();
    client->setActiveSubWindow(child);
}
