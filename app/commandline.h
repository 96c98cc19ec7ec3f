#pragma once
// Reading the designer's command line: which arguments are options and how an option
// is matched, and which argument is a job file.
//
// An option is an argument that starts with '-' or '/' followed by its name (letters,
// digits, '_'), optionally followed by '=' or ':' and a value. As paths on this
// system start with '/', an argument starting with '/' that holds a second '/' is a
// file, not an option.
#include <string>
#include <string_view>
#include <vector>

// The option's name (without its sign and value), or nothing when `argument` is no option.
bool ParseOption(std::string_view argument, std::string& name);

// Prefix test: the option's name, compared without regard to case over its own
// length, equals the beginning of `word`. Any abbreviation matches (/auto, -sil), a
// longer name does not (/silently), and an empty name matches nothing.
bool MatchesOptionPrefix(std::string_view name, std::string_view word);

// Rest-of-line test: the option at `index` is the last argument and nothing follows
// its name; the name equals `word`, without regard to case unless `caseSensitive`.
bool MatchesRestOfLine(const std::vector<std::string>& arguments, size_t index, std::string_view word,
                       bool caseSensitive);

// A job file argument: a name ending in ".job" in any letter case. The start-up's
// silent rule and the job runner use this one test.
bool IsJobFileName(std::string_view argument);

// What a run says of a file argument that it does not take, in one form on every road
// ("prod.lbl was not taken: ..."), with why: with a job file `job`, only the first job file
// named runs; without one (a run with no display, where only a job runs), a label or stock
// opens only in the designer's window, and anything else is no job file.
std::string NotTakenText(const std::string& argument, const std::string* job);

// The command line as one text: the arguments joined by blanks.
std::string JoinArguments(const std::vector<std::string>& arguments);
