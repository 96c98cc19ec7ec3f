#pragma once
// What the readers of the definition files (APPI.DEF, EURO.DEF, PICTURES.DEF,
// FORMATS.DEF, ...) share: where the files are, how a malformed entry is reported,
// and how a value is checked before it is taken.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TDeskTop;

// The settings' "System directory", or the program's "system" folder while it is unset.
std::string DefinitionFolder(const TDeskTop& desk);
// The file in the definition folder of the program's settings.
std::string DefinitionFilePath(const std::string& name);

// Refuses the start (TXOwl 1063, naming the file and the reason) when the definition
// file at `path` is there but cannot be read whole (a FIFO, a device, a folder, a file
// the system refuses: the system's reason) or holds bytes that are no text: the profile
// reader would take it as empty and hide why the run lacks its entries. With `needed`,
// a missing or empty one is refused too.
void CheckDefinitionFile(const std::string& path, bool needed);

// A malformed entry that the reader skipped: a trace line, and the text appended to
// `problems` when the caller keeps them.
void ReportDefinitionProblem(std::vector<std::string>* problems, const std::string& text);

// The value as a whole number (blanks around it allowed), or nothing when it is
// anything else or lies outside the int range.
std::optional<int> ParseWholeNumber(std::string_view text);
// The value as a finite decimal number in the C locale (blanks around it allowed), or
// nothing when it is anything else.
std::optional<double> ParseDecimalNumber(std::string_view text);
