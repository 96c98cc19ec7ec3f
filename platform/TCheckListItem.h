#pragma once
// One entry of a check list: a text and its state, unchecked, checked or
// indeterminate; an item of two states never becomes indeterminate by toggling.
#include <cstdint>
#include <string>
#include <utility>

class TCheckListItem {
public:
    enum TState : uint8_t { Unchecked = 0, Checked = 1, Indeterminate = 2 };

    explicit TCheckListItem(std::string text = {}, TState state = Unchecked, bool threeStates = false)
        : text_(std::move(text)), state_(state), threeStates_(threeStates) {}

    // The next state: unchecked, checked, then (with three states) indeterminate.
    void Toggle() {
        if (threeStates_)
            state_ = static_cast<TState>((state_ + 1) % 3);
        else
            state_ = state_ == Checked ? Unchecked : Checked;
    }
    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    TState GetState() const { return state_; }
    void SetState(TState state) { state_ = state; }
    bool HasThreeStates() const { return threeStates_; }

private:
    std::string text_;
    TState state_;
    bool threeStates_;
};
