#pragma once
// One import library while the import dialog is built: the formats it offers, their
// names and file masks, and where they start in the dialog's list of all formats.
#include <QLibrary>

#include <memory>
#include <string>
#include <vector>

class TImporter {
public:
    // Loads the library, reads its formats and unloads it again. A library that cannot
    // be loaded, lacks "GetFormatNames" or "GetFileMasks", or offers no format is not usable.
    // `firstIndex` is the number of formats of the libraries before it.
    TImporter(const std::string& libraryName, int firstIndex);
    ~TImporter();
    TImporter(const TImporter&) = delete;
    TImporter& operator=(const TImporter&) = delete;

    std::string FormatName(int format) const;
    std::string FileMask(int format) const;

    int FormatCount = 0;
    std::vector<char> FormatNames;
    std::vector<char> FileMasks;
    std::unique_ptr<QLibrary> Library;
    // The first format's place in the dialog's combined list (from 0); -1 until known.
    int FirstIndex = -1;
    bool Usable = true;
};
