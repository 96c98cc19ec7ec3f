/*
 * Runs the modal colour and font dialogs and hands the choice back through the reference
 * arguments. Both functions take the same path: start from the caller's current value, set the
 * caption, run through platform::ExecModal and write to the argument after Accepted, so a cancel
 * returns before anything has changed.
 */
#include "choosers.h"

#include "platform/TFont.h"
#include "platform/codepage.h"
#include "platform/modal_dialogs.h"
#include "platform/screen_font.h"

#include <QColorDialog>
#include <QFontDialog>

namespace {

// Entry 0 is RGB 1, 1, 1, entry k (1 to 15) grey 16 k.
void setFirstCustomColors() {
    static bool done = false;
    if (done) return;
    done = true;
    QColorDialog::setCustomColor(0, QColor(1, 1, 1));
    for (int k = 1; k < 16; ++k) QColorDialog::setCustomColor(k, QColor(16 * k, 16 * k, 16 * k));
}

void setCaption(QDialog& dialog, const char* caption) {
    if (caption) dialog.setWindowTitle(platform::AnsiToUnicode(caption));
}

}  // namespace

bool ChooseColorA(TWindow* parent, TColor& color, const char* caption) {
    setFirstCustomColors();
    QColorDialog dialog(QColor(color.Red(), color.Green(), color.Blue()), parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    setCaption(dialog, caption);
    if (platform::ExecModal(dialog) != QDialog::Accepted) return false;
    const QColor chosen = dialog.selectedColor();
    color = TColor(uint8_t(chosen.red()), uint8_t(chosen.green()), uint8_t(chosen.blue()));
    return true;
}

bool ChooseFontA(TWindow* parent, TFont*& font, const char* caption) {
    const LOGFONT start = font ? font->GetObject() : LOGFONT{};
    QFontDialog dialog(platform::ScreenFont(start), parent);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    setCaption(dialog, caption);
    if (platform::ExecModal(dialog) != QDialog::Accepted) return false;
    // A null `font` makes this delete a no-op. Otherwise the object must have come from `new`, and
    // other pointers the caller kept to it dangle from here on.
    delete font;
    font = new TFont(platform::ScreenLogFont(dialog.selectedFont()));
    return true;
}
