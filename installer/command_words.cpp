/*
 * Splits a Windows command line into words and writes single words in the quoted form that the
 * splitter reads back. The first word follows simpler rules than the rest: its backslashes are
 * plain characters and no quote can be escaped.
 */
#include "command_words.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size() && isBlank(line[at])) ++at;
    if (at == line.size()) return words;

    std::string program;
    if (line[at] == '"') {
        size_t end = line.find('"', at + 1);
        // Without a closing quote the program name takes the rest of the line.
        if (end == std::string_view::npos) end = line.size();
        program = line.substr(at + 1, end - at - 1);
        at = end < line.size() ? end + 1 : end;
    } else {
        while (at < line.size() && !isBlank(line[at])) program += line[at++];
    }
    words.push_back(program);

    while (true) {
        while (at < line.size() && isBlank(line[at])) ++at;
        if (at == line.size()) break;
        std::string word;
        bool quoted = false;
        while (at < line.size() && (quoted || !isBlank(line[at]))) {
            size_t slashes = 0;
            while (at < line.size() && line[at] == '\\') ++slashes, ++at;
            if (at < line.size() && line[at] == '"') {
                // Three backslashes and a quote give one backslash and a literal quote; two and a
                // quote give one backslash, and the quote then opens or closes a part.
                word.append(slashes / 2, '\\');
                if (slashes % 2 == 1) {
                    word += '"';
                } else if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
                    word += '"';
                    ++at;
                } else {
                    quoted = !quoted;
                }
                ++at;
            } else {
                word.append(slashes, '\\');
                if (slashes == 0 && at < line.size()) word += line[at++];
            }
        }
        // Pushed even when empty, so "" stays an argument of its own.
        words.push_back(word);
    }
    return words;
}

std::string QuoteCommandWord(std::string_view word) {
    if (!word.empty() && word.find_first_of(" \t\"") == std::string_view::npos) return std::string(word);
    std::string quoted = "\"";
    size_t slashes = 0;
    for (char c : word) {
        if (c == '\\') {
            ++slashes;
        } else {
            // The run is already written once, so adding it again plus one gives 2n+1: one
            // backslash and a quote become three backslashes and the quote.
            if (c == '"') quoted.append(slashes + 1, '\\');
            slashes = 0;
        }
        quoted += c;
    }
    // Backslashes before the closing quote are doubled so that it stays a quote.
    quoted.append(slashes, '\\');
    return quoted + "\"";
}
