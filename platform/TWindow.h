#pragma once
// The framework's window is a Qt widget. Headers of every library name it TWindow
// without pulling in Qt Widgets; only code that works with the window includes them.
class QWidget;
using TWindow = QWidget;
