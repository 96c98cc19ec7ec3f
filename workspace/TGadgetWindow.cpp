#include "TGadgetWindow.h"

#include "services/TCommandTarget.h"

#include <QWidget>

void TGadgetWindow::SetHintCommand(QWidget* bar, int id) {
    for (QWidget* window = bar; window; window = window->parentWidget())
        if (auto* frame = dynamic_cast<TCommandWindow*>(window)) {
            frame->ShowHint(id);
            return;
        }
}

TGadgetWindow* TGadgetWindow::Of(QWidget* gadget) {
    for (QWidget* window = gadget ? gadget->parentWidget() : nullptr; window; window = window->parentWidget())
        if (auto* gadgets = dynamic_cast<TGadgetWindow*>(window)) return gadgets;
    return nullptr;
}
