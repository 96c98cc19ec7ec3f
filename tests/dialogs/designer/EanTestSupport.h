#pragma once
// What the tests of the EAN/UCC-128 wizard and of the barcode dialog share: an APPI.DEF
// of their own that holds the SSCC with its group, and the label's digits and EAN/UCC-128
// character formats as FORMATS.DEF has them.
#include "TestSupport.h"
#include "label/TLabel.h"
#include "variables/TAppID.h"
#include "variables/TFormat.h"

#include "platform/paths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ean_test {

// Identifier 1 is the SSCC "00" built from a group of three members: an extension digit
// (101), a company prefix of 9 digits (102) and a serial reference of 7 (103).
inline constexpr const char* kSsccIdentifiers = R"([AI1]
ID=1
AppID=00
Description=Serial Shipping Container Code
MaxLen=18
Attributes=3
CheckDigit=1
Group=SSCC

[SSCC1]
ID=101
AppID=00
Description=Extension digit
MaxLen=1
Attributes=3

[SSCC2]
ID=102
AppID=00
Description=Company prefix
MaxLen=9
Attributes=3

[SSCC3]
ID=103
AppID=00
Description=Serial reference
MaxLen=7
Attributes=3
)";

// Loads the SSCC and `others` (sections [AI2] on) as the global list of identifiers,
// from an APPI.DEF in `folder`, and gives the label its two formats.
inline void LoadIdentifiersAndFormats(const testing_support::TempDir& folder, const std::string& others,
                                      TLabel& label) {
    const std::string path = folder.file("APPI.DEF");
    testing_support::WriteFile(path, std::string(kSsccIdentifiers) + "\n" + others);
    ASSERT_EQ(LoadAppIDs(path), 0);
    const std::string formats = platform::JoinPath(platform::ProgramFolder(), "system/FORMATS.DEF");
    for (int n : {TFormat::DigitsId, TFormat::Ean128CharsId}) {
        auto format = std::make_unique<TFormat>();
        ASSERT_TRUE(format->Load(formats.c_str(), n));
        label.GetFormats().push_back(format.release());
    }
}

}  // namespace ean_test
