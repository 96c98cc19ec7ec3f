/*
 * Lays the frame out as a three by three grid without gaps, with the client in the stretching
 * centre cell and the slips along the edges. Top and bottom slips span the three columns, so the
 * side slips fit between them.
 */
#include "TDecoratedFrame.h"

#include <QGridLayout>
#include <QMenu>

TDecoratedFrame::TDecoratedFrame() : Area(new QWidget(this)), Grid(new QGridLayout(Area)) {
    Grid->setContentsMargins(0, 0, 0, 0);
    Grid->setSpacing(0);
    Grid->setRowStretch(1, 1);
    Grid->setColumnStretch(1, 1);
    setCentralWidget(Area);
}

void TDecoratedFrame::SetClientWindow(QWidget* client) {
    Client = client;
    Grid->addWidget(client, 1, 1);
}

void TDecoratedFrame::InsertEdgeSlip(QWidget* slip, int location) {
    switch (location) {
        case 1: Grid->addWidget(slip, 0, 0, 1, 3); break;
        case 2: Grid->addWidget(slip, 2, 0, 1, 3); break;
        case 3: Grid->addWidget(slip, 1, 0); break;
        case 4: Grid->addWidget(slip, 1, 2); break;
        default: return;
    }
    slip->show();
    LayoutDecorations();
}

void TDecoratedFrame::LayoutDecorations() {
    // The outer layout goes first, so that the grid divides an area that already has its new size.
    if (layout()) layout()->activate();
    Grid->activate();
}

std::unique_ptr<QMenu> TDecoratedFrame::LoadMenu(int) { return nullptr; }
