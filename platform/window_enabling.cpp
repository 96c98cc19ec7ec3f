#include "window_enabling.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace platform {
namespace {

// A disabled window, the control that had the focus in it, and the one Qt moved the focus
// to on disabling (none, when it took the focus away).
struct TKeptFocus {
    QPointer<QWidget> Window;
    QPointer<QWidget> Focus;
    QPointer<QWidget> MovedTo;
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
        if (wasEnabled && holdsFocus && entry == kept.end())
            kept.push_back({window, focus, window->window()->focusWidget()});
        return;
    }
    window->setEnabled(true);
    if (entry == kept.end()) return;
    const TKeptFocus found = *entry;
    kept.erase(entry);
    // Focus given elsewhere since, by the program or the person, stays where it is.
    if (found.Focus && found.Focus->isEnabled() && window->window()->focusWidget() == found.MovedTo.data())
        found.Focus->setFocus(Qt::OtherFocusReason);
}

}  // namespace platform
