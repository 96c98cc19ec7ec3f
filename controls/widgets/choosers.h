#pragma once
// The colour and font choosers of the library. Both return true when the user
// confirmed a choice and leave what they were given unchanged otherwise; a cancel
// shows nothing. The colour chooser's sixteen custom colours are shared by the whole
// process: greys at the first call, then whatever the user made of them.
#include "platform/TColor.h"
#include "platform/TWindow.h"

class TFont;

// A null caption keeps the chooser's own.
bool ChooseColorA(TWindow* parent, TColor& color, const char* caption);
// `font` null: the chooser starts from an all-zero LOGFONT. On OK the old font is
// deleted and `font` points to a new one.
bool ChooseFontA(TWindow* parent, TFont*& font, const char* caption);
