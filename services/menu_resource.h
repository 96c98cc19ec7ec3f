#pragma once
// Menus of the language module: the layout (pop-ups and their items' command ids) is
// the program's, the texts are the module's: "D<menu>.<n>" is the title of pop-up n,
// "D<menu>.<command>" the text of a command's item. A menu whose texts the module
// lacks is not valid.
#include <QString>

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

// One pop-up of a menu's layout; an item 0 is a separator.
struct TMenuLayout {
    int Number;
    std::vector<int> Items;
};

// The menu with the module's texts; nothing when any of its texts is missing.
std::optional<TMenuResource> LoadMenuResource(const TLanguageModule& module, int menuId,
                                              const std::vector<TMenuLayout>& layouts);

// Paths longer than this are cut in their middle in a menu.
inline constexpr qsizetype MaxFileMenuText = 80;

// A file's name or path as a menu entry shows it: an "&" in it as written, not taken for
// the mark of an access key, and a path too long for a menu cut in its middle, so that
// its start and its file's own name show.
QString FileMenuText(const QString& path);
