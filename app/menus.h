#pragma once
// The main menu (menu resource 100), the toolbar list (20100), the toolbox's lists of
// variables (20120 for text, 20121 for barcodes) and the accelerators of the main frame.
//
// The menu's layout is the program's; its texts come from the language module:
// "D100.<n>" is the title of pop-up n, "D100.<command>" the text of a command's item.
// A menu whose texts the module lacks is not valid.
#include <QKeySequence>

#include <optional>
#include <string>
#include <vector>

class TLanguageModule;

struct TMenuResource {
    struct Item {
        int Id = 0;  // 0: a separator
        std::string Text;
    };
    struct Popup {
        int Number = 0;
        std::string Title;
        std::vector<Item> Items;
    };
    std::vector<Popup> Popups;
};

inline constexpr int kMainMenuId = 100;
inline constexpr int kToolbarMenuId = 20100;
inline constexpr int kTextVariablesMenuId = 20120;
inline constexpr int kBarcodeVariablesMenuId = 20121;
// The pop-up that lists the MDI children.
inline constexpr int kWindowPopup = 6;

// Loads the menu; nothing when the module has no such menu or lacks any of its texts.
std::optional<TMenuResource> LoadMenuResource(const TLanguageModule& module, int menuId);

// The key of a command in accelerator table 100; empty when it has none.
QKeySequence AcceleratorFor(int commandId);
