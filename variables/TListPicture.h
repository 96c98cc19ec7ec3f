#pragma once
// A list of allowed values, separated by ',' or ' ' (Red,Green Blue).
#include "variables/TPicture.h"

class TListPicture : public TPicture {
public:
    TListPicture();

    bool IsValidText(const std::string& value) const override;
    bool IsValidPicture(std::string& picture, bool strict) const override;
    std::unique_ptr<TValidator> MakeEditValidator() const override;

    // The list as a picture validator's syntax: [item,item,...].
    std::string ValidatorPicture() const;
};
