#pragma once
// A main window with decorations along its edges: the edge slips of the docked bars
// sit around the client window, top and bottom across the full width, left and right
// between them. What the harbor asks of the frame's own bars is answered by the frame
// that derives from it.
#include <QMainWindow>

#include <memory>

class QGridLayout;
class QMenu;
class TDockableControlBarEx;

class TDecoratedFrame : public QMainWindow {
public:
    static constexpr int ControlBarSlots = 5;

    TDecoratedFrame();

    void SetClientWindow(QWidget* client);
    QWidget* GetDecoratedClient() const { return Client; }
    // Puts an edge slip at the side of `location` (1 top, 2 bottom, 3 left, 4 right).
    void InsertEdgeSlip(QWidget* slip, int location);
    // Lays the decorations out now, so that their places on the screen are current.
    void LayoutDecorations();

    // The frame's toolbox and the bars of its five slots; none by default.
    virtual TDockableControlBarEx* GetToolBoxBar() const { return nullptr; }
    virtual TDockableControlBarEx* GetControlBarSlot(int) const { return nullptr; }
    // A menu resource with its pop-ups as sub-menus; none by default.
    virtual std::unique_ptr<QMenu> LoadMenu(int);

private:
    QWidget* Area;
    QGridLayout* Grid;
    QWidget* Client = nullptr;
};
