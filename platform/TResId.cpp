#include "TResId.h"

#include <charconv>

TResId::TResId(std::string_view name) {
    int number = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (!name.empty() && ec == std::errc() && end == name.data() + name.size() && number >= 0) {
        number_ = number;
        return;
    }
    isString_ = true;
    name_ = std::string(name);
}

std::string TResId::Key() const {
    if (!isString_) return std::to_string(number_);
    std::string key = name_;
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return key;
}
