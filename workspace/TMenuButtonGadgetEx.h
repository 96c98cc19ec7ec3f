#pragma once
// A drop-down button whose pop-up is a menu: the owner window receives the command of
// the item chosen in it.
#include "TPopupButtonGadgetEx.h"

class QMenu;

class TMenuButtonGadgetEx : public TPopupButtonGadgetEx {
    Q_OBJECT

public:
    TMenuButtonGadgetEx(int popupKind, QMenu* menu, QWidget* owner, const std::string& text, int displayType,
                        int glyphId, int commandId, TType type = Command, bool enabled = true, TState state = Up,
                        QWidget* parent = nullptr);

    QWidget* GetOwner() const { return Owner; }

protected:
    QMenu* Menu;
    QWidget* Owner;
};
