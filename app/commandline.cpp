/*
 * Sorts the arguments of a command line by their form alone, without opening a file. ParseOption
 * cuts out an option's name, which MatchesOptionPrefix can then hold against a full word, while
 * MatchesRestOfLine looks at the raw argument and its place in the list. The functions share no
 * state, and letter case is ignored through sameLetter.
 */
#include "commandline.h"

#include "documents/doc_manager_setup.h"

#include <algorithm>
#include <cctype>

namespace {

// The casts matter for letters beyond ASCII: a negative char passed to std::tolower is undefined
// behaviour.
bool sameLetter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

bool isNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

// `name` changes only on success. A sign alone, as in "-", succeeds with an empty name, and "-x.y"
// fails, as only '=' or ':' may follow the name.
bool ParseOption(std::string_view argument, std::string& name) {
    if (argument.empty() || (argument.front() != '-' && argument.front() != '/')) return false;
    if (argument.front() == '/' && argument.find('/', 1) != std::string_view::npos) return false;
    const std::string_view rest = argument.substr(1);
    const size_t end = std::find_if_not(rest.begin(), rest.end(), isNameCharacter) - rest.begin();
    if (end < rest.size() && rest[end] != '=' && rest[end] != ':') return false;
    name.assign(rest.substr(0, end));
    return true;
}

bool MatchesOptionPrefix(std::string_view name, std::string_view word) {
    return !name.empty() && name.size() <= word.size() &&
           std::equal(name.begin(), name.end(), word.begin(), sameLetter);
}

bool MatchesRestOfLine(const std::vector<std::string>& arguments, size_t index, std::string_view word,
                       bool caseSensitive) {
    if (index + 1 != arguments.size()) return false;
    const std::string& argument = arguments[index];
    if (argument.size() != word.size() + 1 || (argument.front() != '-' && argument.front() != '/')) return false;
    const std::string_view rest = std::string_view(argument).substr(1);
    // The size check above makes both texts equally long, which this form of std::equal relies on.
    return caseSensitive ? rest == word : std::equal(rest.begin(), rest.end(), word.begin(), sameLetter);
}

bool IsJobFileName(std::string_view argument) {
    constexpr std::string_view extension = ".job";
    // Strictly longer, so ".job" alone is no job file, and the subtraction below stays inside the
    // argument.
    return argument.size() > extension.size() &&
           std::equal(extension.begin(), extension.end(), argument.end() - extension.size(), sameLetter);
}

std::string JoinArguments(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) line += ' ';
        line += argument;
    }
    return line;
}

std::string NotTakenText(const std::string& argument, const std::string* job) {
    std::string why;
    if (job)
        why = "a run with a job file runs only the first job file named (" + *job + ")";
    else if (DocTemplateIdOfName(argument))
        why = "with no display the designer opens no label or stock; a job file prints a label (LABEL " + argument +
              ", then PRINT 1)";
    else
        why = "only a name that ends in .job is run as a job file (a FIFO made with mkfifo orders.job is read as its "
              "lines come)";
    return argument + " was not taken: " + why + ".";
}
