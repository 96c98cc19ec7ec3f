#pragma once
// The program's own resource module: the picture of the splash window and the
// images of menu commands and bar buttons, whose id is the command id, as files
// "<id>.png" (or .bmp, .xpm) in resources/bitmaps of the program folder. The main
// frame carries it, so that windows find it up their parents.
class TModule;

const TModule& ApplicationModule();
