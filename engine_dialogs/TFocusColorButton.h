#pragma once
// A colour button of the barcode dialog that shows the focus: while it has it, a
// cross from corner to corner over the colour.
#include "controls/widgets/TColorButton.h"

class TFocusColorButton : public TColorButton {
    Q_OBJECT

public:
    using TColorButton::TColorButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};
