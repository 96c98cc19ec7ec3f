#pragma once
// Dialog units: a template's coordinates in quarters of the dialog font's average
// character width and eighths of its height.
#include <QRect>
#include <QSize>

class QFont;

namespace platform {

// The base units of a font: its average character width and its height, in pixels.
QSize DialogBaseUnits(const QFont& font);
// A rectangle in dialog units, in pixels of a dialog with those base units.
QRect MapDialogRect(const QRect& dialogUnits, const QSize& baseUnits);

}  // namespace platform
