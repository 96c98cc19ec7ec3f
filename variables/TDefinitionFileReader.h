#pragma once
// The definition files that the settings load reads from the system folder:
// PICTURES.DEF (predefined pictures), FORMATS.DEF (character formats), XHELPS.DEF
// (message ids with a help topic), EURO.DEF (currencies), DEFVER.DV and the object
// defaults *.DOB. The application installs one reader with
// TDeskTop::SetDefinitionFiles before it loads the settings.
//
// Outside files: malformed entries are skipped, traced and kept in GetProblems().
// DEFVER.DV and the *.DOB files are only read; the stored object defaults are
// deleted (and DEFVER.DV rewritten) only when DEFVER.DV is missing or holds another
// version, not when a file merely cannot be opened.
//
// The object defaults a user stores live where the user's settings live (the settings
// folder, with a DEFVER.DV of their own); the system folder's files stay the shipped
// defaults, read for each kind the user has stored none of.
#include "services/TDeskTop.h"

#include <string>
#include <string_view>
#include <vector>

class TDefinitionFileReader : public TDefinitionFiles {
public:
    // The version of the object-default files that this program writes.
    static constexpr int32_t ObjectDefaultsVersion = 260;

    // Replaces the predefined pictures; entries of no known picture type or without
    // a picture text are left out.
    void ReadPictures(TDeskTop& desk) override;
    // Throws TXOwl 1063 when FORMATS.DEF gives no format, 32761 when memory runs out.
    void ReadDefinitions(TDeskTop& desk) override;

    // What the last reads left out, one sentence each.
    const std::vector<std::string>& GetProblems() const { return problems_; }

    // The file names of the object defaults, in the order of TDeskTop::ObjectDefaults
    // (box, line, inverse area, text, picture, barcode, paragraph), and their sizes.
    static const char* ObjectDefaultsFile(int kind);
    static size_t ObjectDefaultsSize(int kind);
    // Stores a kind's defaults (its file name, such as "DB.DOB") in the settings folder,
    // with DEFVER.DV when that is missing; false when they cannot be written, with the
    // file and the system's reason in `failure`.
    static bool StoreUserObjectDefaults(const std::string& fileName, std::string_view bytes, std::string& failure);

private:
    void ReadFormats(const std::string& folder);
    void ReadHelpIds(const std::string& folder);
    void CheckObjectDefaultsVersion(const std::string& folder);
    void ReadObjectDefaults(TDeskTop& desk, const std::string& folder);

    std::vector<std::string> problems_;
};

// The program's reader.
TDefinitionFileReader& DefinitionFileReader();
