#pragma once
// The id of a resource: a number or a name, as templates and bitmaps are looked up.
#include <cstdint>
#include <string>
#include <string_view>

class TResId {
public:
    TResId(int number) : number_(number) {}
    // A name that is all digits is that number, as resource compilers read it.
    TResId(const char* name) : TResId(std::string_view(name ? name : "")) {}
    TResId(std::string_view name);
    TResId(const std::string& name) : TResId(std::string_view(name)) {}

    bool IsString() const { return isString_; }
    int Number() const { return number_; }
    const std::string& Name() const { return name_; }
    // The key modules file the resource under: the number in decimal, or the name in
    // capitals (resource names are matched without regard to case).
    std::string Key() const;

private:
    bool isString_ = false;
    int number_ = 0;
    std::string name_;
};
