#pragma once
// The split button of a toolbox tool with kinds of variables: the button part picks
// the tool, the arrow opens the first pop-up of a menu of the language module under
// the button (above it when there is no room below), and the chosen item's command
// goes to the owner window.
#include "TMenuButtonGadgetEx.h"

class TVarsGadgetEx : public TMenuButtonGadgetEx {
    Q_OBJECT

public:
    TVarsGadgetEx(QWidget* owner, int menuId, int glyphId, int commandId, TType type = Exclusive, bool enabled = true,
                  TState state = Up, QWidget* parent = nullptr);

    int GetMenuId() const { return MenuId; }
    // Where a pop-up of `size` opens for a button at `button` (screen coordinates) on
    // a screen whose free area is `screen`: under it, or above it when it does not fit.
    static QPoint PopupPosition(const QRect& button, const QSize& size, const QRect& screen);

protected:
    void ShowPopup() override;

private:
    int MenuId;
};
