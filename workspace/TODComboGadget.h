#pragma once
// An owner-drawn combo box made to sit in a bar's combo gadget: a visible child with
// a vertical scroll bar, a tab stop and an automatically scrolling edit field, besides
// the drop-down style that the bar gives.
#include "TODCombo.h"

class TODComboGadget : public TODCombo {
public:
    // The styles every gadget combo has (child, visible, scroll bar, tab stop, strings,
    // automatic scrolling, owner-drawn with variable heights).
    static constexpr uint32_t GadgetStyle = 0x50210260;

    TODComboGadget(QWidget* parent, int id, int x, int y, int w, int h, int kind, uint32_t style, int textLimit);
};
