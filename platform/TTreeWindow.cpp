/*
 * Sets up a tree widget as a framework control, header hidden.
 */
#include "TTreeWindow.h"

TTreeWindow::TTreeWindow(TWindow* parent, int id) : QTreeWidget(parent), TControl(this, id) { setHeaderHidden(true); }
