#pragma once
// The application's side of docking: it holds the harbor once the main window exists,
// answers the commands of the toolbar list and keeps the main window's placement in
// the registry under <key>\MainWindow.
#include <QPointer>

#include <string>

class THarborEx;

class THarborManagement {
public:
    static constexpr int CmToolbarMenuFirst = 20150;
    static constexpr int CmToolbarMenuLast = 20159;
    static constexpr int PlacementVersion = 4;
    // Show commands kept in "CmdShow".
    static constexpr int ShowNormal = 5, ShowMaximized = 3, ShowMinimized = 6;

    explicit THarborManagement(std::string keyName);
    virtual ~THarborManagement();

    // The harbor goes with the main window; none before it is made or once it is gone.
    THarborEx* GetHarbor() const;
    void SetHarbor(THarborEx* harbor);

    // Applies the saved placement to the harbor's frame: its rectangle when it was
    // left normal, else its show command. Defaults: (0, 0, 800, 600), normal.
    void LoadWindowPlacement();
    // Writes the frame's rectangle and show command afresh; false when the settings
    // cannot be written.
    bool SaveWindowPlacement();
    // 20150: the toolbox (109); 20151-20155: the five bar slots (150-154); 20156-20159: 155.
    // The command is posted to the main window.
    void CmToolbarMenu(int id);
    static int ToolbarMenuCommand(int id);

private:
    std::string PlacementKey() const { return KeyName + "\\MainWindow"; }

    std::string KeyName;
    QPointer<THarborEx> Harbor;
};
