/*
 * Makes the combo box a child that fills the gadget and takes its keyboard focus, with the
 * gadget's preferred width read from the combo box.
 */
#include "TComboControlGadget.h"

#include "TODCombo.h"

TComboControlGadget::TComboControlGadget(TODCombo& combo) : Combo(combo) {
    combo.setParent(this);
    combo.move(0, 0);
    combo.show();
    setFocusProxy(&combo);
}

QSize TComboControlGadget::sizeHint() const { return QSize(Combo.OwnRect().width(), ExtraHeight); }

void TComboControlGadget::resizeEvent(QResizeEvent*) { Combo.setGeometry(rect()); }
