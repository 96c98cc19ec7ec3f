#pragma once
// Character codes written as decimal numbers separated by ',': 27,65 stands for ESC A.
#include "variables/TPicture.h"

class TBinaryPicture : public TPicture {
public:
    TBinaryPicture();

    bool IsValidText(const std::string& value) const override;
    int Compare(const std::string& a, const std::string& b) override;
    int Step(std::string& value, const TVarStep& step, int incrementType) override;
    int Format(const std::string& value, std::string& out, TPicture* input) override;
    std::unique_ptr<TValidator> MakeEditValidator() const override;

    // The characters the codes stand for. A code 0 ends the text, as it ended the
    // zero-terminated texts that these values were made for.
    static std::string Convert(const std::string& value);
};
