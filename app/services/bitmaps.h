#pragma once
// Bitmap resources of the program by id: the picture of the splash window and the
// images of menu commands and bar buttons, whose id is the command id. They are files
// "<id>.png" (or .bmp, .xpm) in resources/bitmaps of the program folder.
#include <QPixmap>

// A null pixmap when the program has no bitmap of that id.
QPixmap LoadBitmapResource(int id);
