#pragma once
// The point sizes offered for a face on a label's printer, as the text bar and the
// text dialog's font chooser list them.
#include <vector>

class TLabel;
class TText;

struct TFontSizes {
    bool Fixed = false;       // a printer font of fixed sizes: exactly these
    std::vector<int> Tenths;  // the sizes in tenths of a point, as the printer has them
};

// For `text`, or for a new text in `face` when `text` is null; the standard list for a
// scalable or ordinary font, or without a face.
TFontSizes FontSizeSteps(TLabel& label, const char* face, TText* text);
