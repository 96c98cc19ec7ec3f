#pragma once
// An owner-drawn button whose face is a colour field with a black frame; it draws
// neither focus nor pressed state. The dialog sets the colour and repaints it.
#include "platform/TButton.h"
#include "platform/TColor.h"

class TModule;

class TColorButton : public TButton {
    Q_OBJECT

public:
    TColorButton(TWindow* parent, int id, TModule* module = nullptr);
    TColorButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h, bool isDefault = false,
                 TModule* module = nullptr);

    TColor Color;

protected:
    void paintEvent(QPaintEvent* event) override;
};
