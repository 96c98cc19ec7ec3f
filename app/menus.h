#pragma once
// The main menu (menu resource 100), the toolbar list (20100), the toolbox's lists of
// variables (20120 for text, 20121 for barcodes) and the accelerators of the main frame.
//
// The menus' layouts are the program's; their texts come from the language module.
#include "services/menu_resource.h"

#include <QKeySequence>

#include <optional>

inline constexpr int kMainMenuId = 100;
inline constexpr int kToolbarMenuId = 20100;
inline constexpr int kTextVariablesMenuId = 20120;
inline constexpr int kBarcodeVariablesMenuId = 20121;
// The Edit pop-up, and the pop-up that lists the MDI children.
inline constexpr int kEditPopup = 2;
inline constexpr int kWindowPopup = 6;

// Loads the menu; nothing when the module has no such menu or lacks any of its texts.
std::optional<TMenuResource> LoadMenuResource(const TLanguageModule& module, int menuId);

// The key of a command in accelerator table 100; empty when it has none.
QKeySequence AcceleratorFor(int commandId);
