#pragma once
// An owner-drawn push button that shows a colour inside a 3D frame and lets the user
// choose another with the colour chooser when it is clicked. Pressed it is sunken;
// with the focus it shows a focus rectangle.
#include "platform/TButton.h"
#include "platform/TColor.h"

class TModule;

class TActColorButton : public TButton {
    Q_OBJECT

public:
    TActColorButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h, bool isDefault,
                    TModule* module);
    TActColorButton(TWindow* parent, int id, TModule* module);

    TColor Color;

    // Runs the colour chooser for the button's colour; a confirmed colour is shown at once.
    void BNClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawButton(QPainter& painter, bool pressed, bool focus);
};
