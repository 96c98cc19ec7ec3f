#pragma once
// The question a menu item or a bar button asks before it is shown: may command `id`
// run now, and is it checked? The window that handles the command answers it; a
// command that nobody answers is disabled.
#include <optional>
#include <string>

class TCommandEnabler {
public:
    enum TCheck { Unchecked = 0, Checked = 1, Indeterminate = 2 };

    explicit TCommandEnabler(int id) : Id(id) {}
    virtual ~TCommandEnabler() = default;

    int GetId() const { return Id; }
    // A button's enabler passes the answers on to its button as they come.
    virtual void Enable(bool enable = true);
    virtual void SetCheck(int state);
    // A new text for the item (the recent-file entries use it).
    virtual void SetText(const std::string& text);

    bool WasHandled() const { return Handled; }
    bool IsEnabled() const { return Enabled; }
    int GetCheck() const { return Check; }
    bool HasCheck() const { return CheckSet; }
    const std::optional<std::string>& GetText() const { return Text; }

private:
    int Id;
    bool Handled = false;
    bool Enabled = false;
    int Check = Unchecked;
    bool CheckSet = false;
    std::optional<std::string> Text;
};
