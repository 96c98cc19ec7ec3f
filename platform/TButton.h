#pragma once
// The framework's button object.
#include "TControl.h"
#include "TWindow.h"

#include <QPushButton>

#include <string>

class TButton : public QPushButton, public TControl {
    Q_OBJECT

public:
    TButton(TWindow* parent, int id);
    // A button of its own with that caption (Windows-1252) and place.
    TButton(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h, bool isDefault = false);
};
