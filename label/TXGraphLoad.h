#pragma once
// The failure of a picture that cannot be loaded: a text id and the picture's file name.
#include <string>

#include "platform/TXOwl.h"

class TXGraphLoad : public TXOwl {
public:
    TXGraphLoad(int textId, std::string fileName)
        : TXOwl(textId, "picture " + fileName), fileName_(std::move(fileName)) {}

    const std::string& GetFileName() const { return fileName_; }

private:
    std::string fileName_;
};
