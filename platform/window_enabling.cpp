#include "window_enabling.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace platform {
namespace {

// A disabled window and the control that had the focus in it.
struct TKeptFocus {
    QPointer<QWidget> Window;
    QPointer<QWidget> Focus;
};

std::vector<TKeptFocus>& keptFocus() {
    static std::vector<TKeptFocus> kept;
    return kept;
}

}  // namespace

void EnableWindow(QWidget* window, bool enable) {
    if (!window) return;
    auto& kept = keptFocus();
    std::erase_if(kept, [](const TKeptFocus& entry) { return !entry.Window; });
    const auto entry =
        std::find_if(kept.begin(), kept.end(), [window](const TKeptFocus& e) { return e.Window == window; });
    if (!enable) {
        QWidget* focus = window->window()->focusWidget();
        const bool holdsFocus = focus && (focus == window || window->isAncestorOf(focus));
        const bool wasEnabled = window->isEnabled();
        window->setEnabled(false);
        if (wasEnabled && holdsFocus && entry == kept.end()) kept.push_back({window, focus});
        return;
    }
    window->setEnabled(true);
    if (entry == kept.end()) return;
    const TKeptFocus found = *entry;
    kept.erase(entry);
    // Meanwhile the window, activated without it, gave the focus to its first control.
    if (found.Focus && found.Focus->isEnabled()) found.Focus->setFocus(Qt::OtherFocusReason);
}

}  // namespace platform
