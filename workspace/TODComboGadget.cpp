/*
 * Builds the combo box with GadgetStyle's bits merged into the caller's style.
 */
#include "TODComboGadget.h"

TODComboGadget::TODComboGadget(QWidget* parent, int id, int x, int y, int w, int h, int kind, uint32_t style,
                               int textLimit)
    : TODCombo(parent, id, x, y, w, h, kind, style | GadgetStyle, textLimit) {}
