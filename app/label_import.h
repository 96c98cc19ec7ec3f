#pragma once
// The label import through import libraries (import_library.h): one file converted by
// one library, and the converted text-form label read back.
#include <string>

class TLabel;

// Converts `source` into `destination` through the import library at `library` (from 0)
// of the settings, in its format `format` (from 1). A failure the library reports is
// shown: its own message (ConvertFile below 0), or the designer's message of the id it
// returns. False when the index is out of range, the library cannot be loaded, or the
// conversion failed.
bool ImportLabelFile(int library, int format, const std::string& source, const std::string& destination);

// A new empty file "vimp…" for a converted label: in `folder`, or, when none can be made
// there (the folder is gone, or cannot be written) or none is given, in the system's
// temporary folder.
// Empty when neither takes one; `failure` then names each folder with the system's reason.
std::string MakeImportFile(const std::string& folder, std::string& failure);

// The label of a converted text-form file, no longer text-form; null when the file
// cannot be read as a label. The caller owns it.
TLabel* ReadConvertedLabel(const std::string& path);
