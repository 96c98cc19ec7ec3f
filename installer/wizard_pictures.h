#pragma once
// The wizard's pictures, drawn by the program itself, and the font of its forms.
#include <QFont>
#include <QPixmap>
#include <QSize>

// "MS Sans Serif" at 8 points on a 96 dpi screen.
QFont InstallerFont();
// The tall picture at the left of the language, welcome and final pages.
QPixmap SidePicture(const QSize& size);
// The small picture at the right of a page's header band.
QPixmap HeaderPicture(const QSize& size);

class QFrame;
class QLabel;

// The OEM logo of VENDOR.INF in the set-up folder ([INFO] OEMLOGO, a picture of that
// folder, and OEMHTTP) in a white 154 x 122 box at `at`, fitted into 150 x 100 with its
// proportions kept. False, with nothing shown, when the picture is not named or missing.
bool ShowVendorLogo(QFrame* panel, QLabel* image, QLabel* text, const QPoint& at);
