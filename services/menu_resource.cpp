/*
 * Fills a menu layout with texts from the language module, and prepares file paths for display in
 * a menu. Loading is all or nothing: one missing title or item text gives no menu at all.
 */
#include "menu_resource.h"

#include "TLanguageModule.h"

std::optional<TMenuResource> LoadMenuResource(const TLanguageModule& module, int menuId,
                                              const std::vector<TMenuLayout>& layouts) {
    TMenuResource menu;
    for (const TMenuLayout& layout : layouts) {
        TMenuResource::Popup popup;
        popup.Number = layout.Number;
        std::optional<std::string> title = module.GetDialogText(menuId, layout.Number);
        if (!title) return std::nullopt;
        popup.Title = *title;
        for (int id : layout.Items) {
            TMenuResource::Item item{id, {}};
            // Id 0 has no text to look up and stays in the list with an empty one.
            if (id != 0) {
                std::optional<std::string> text = module.GetDialogText(menuId, id);
                if (!text) return std::nullopt;
                item.Text = *text;
            }
            popup.Items.push_back(std::move(item));
        }
        menu.Popups.push_back(std::move(popup));
    }
    return menu;
}

QString FileMenuText(const QString& path) {
    QString shown = path;
    if (shown.size() > MaxFileMenuText) {
        const QString cut = QStringLiteral("...");
        qsizetype head = MaxFileMenuText / 3;
        // The index where the kept end begins. If the limit were 60, a path of 100 units would
        // keep its first 20, the dots and everything from 63 on: 20 + 3 + 37.
        qsizetype tail = shown.size() - (MaxFileMenuText - head - cut.size());
        // A character beyond the basic plane is two code units: neither side cuts one in two.
        if (shown[head - 1].isHighSurrogate()) --head;
        if (shown[tail].isLowSurrogate()) ++tail;
        shown = shown.left(head) + cut + shown.mid(tail);
    }
    // Doubled so that the menu shows '&' instead of taking it as a shortcut mark; done after the
    // cut, so no pair is split, though the result may exceed the limit.
    return shown.replace('&', QStringLiteral("&&"));
}
