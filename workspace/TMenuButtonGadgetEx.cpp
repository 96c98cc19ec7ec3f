/*
 * Hands the button's settings on to its pop-up base class and keeps the menu and owner as plain
 * pointers, deleting neither here.
 */
#include "TMenuButtonGadgetEx.h"

TMenuButtonGadgetEx::TMenuButtonGadgetEx(int popupKind, QMenu* menu, QWidget* owner, const std::string& text,
                                         int displayType, int glyphId, int commandId, TType type, bool enabled,
                                         TState state, QWidget* parent)
    : TPopupButtonGadgetEx(popupKind, text, displayType, glyphId, commandId, type, enabled, state, parent),
      Menu(menu),
      Owner(owner) {}
