/*
 * Parses a tab-separated table into rows keyed by their English text and answers lookups in the
 * current language. Load fills the map, SetLanguage picks the column that Translate reads, and
 * LanguageChanged tells listeners to look their texts up again. A lookup that finds no translation
 * hands back the text it was given.
 */
#include "TDictionary.h"

#include "script_values.h"

// The compiled-in table, from dictionary.tsv.
extern const char* const InstallerDictionaryTable;

namespace {

// A backslash takes the next character with it: t becomes a tab, n a line break, and another
// character stands for itself. A lone backslash at the end of the cell is kept.
QString unescape(std::string_view cell) {
    std::string out;
    for (size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] != '\\' || i + 1 == cell.size()) {
            out += cell[i];
            continue;
        }
        char next = cell[++i];
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next;
    }
    return QString::fromStdString(out);
}

}  // namespace

const std::array<const char*, TDictionary::LanguageCount> TDictionary::LanguageNames = {
    "English", "Slovenian", "Croatian", "German",  "Danish",  "Russian",    "Spanish",             "French",
    "Italian", "Hungarian", "Finnish",  "Polish",  "Slovak",  "Lithuanian", "Chinese traditional", "Chinese simplified"};

bool TDictionary::Load(std::string_view table, std::string* error) {
    entries_.clear();
    std::vector<std::string> lines = SplitList(table, '\n');
    // Maps a cell's position to its language index, so the header may name languages in another
    // order: "German", "English" gives {3, 0}. While it is empty, the next non-empty line is taken
    // as the header.
    std::vector<int> columns;
    for (size_t n = 0; n < lines.size(); ++n) {
        std::string line = lines[n];
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::vector<std::string> cells = SplitList(line, '\t');
        if (columns.empty()) {
            for (const std::string& name : cells) {
                int language = -1;
                for (int i = 0; i < LanguageCount; ++i)
                    if (name == LanguageNames[static_cast<size_t>(i)]) language = i;
                if (language < 0) {
                    if (error) *error = "line " + std::to_string(n + 1) + ": unknown language \"" + name + "\"";
                    return false;
                }
                columns.push_back(language);
            }
            continue;
        }
        // Cells are placed through columns[c], so a longer row would index past its end.
        if (cells.size() != columns.size()) {
            if (error) *error = "line " + std::to_string(n + 1) + ": " + std::to_string(cells.size()) + " cells";
            return false;
        }
        std::array<QString, LanguageCount> row;
        for (size_t c = 0; c < cells.size(); ++c) row[static_cast<size_t>(columns[c])] = unescape(cells[c]);
        QString english = row[0];
        // A later row with the same English text replaces the earlier one.
        entries_[english] = std::move(row);
    }
    return true;
}

void TDictionary::SetLanguage(int dictionaryLanguage) {
    // An index outside 0 to 15 falls back to English, which keeps the array access in Translate
    // within bounds.
    if (dictionaryLanguage < 0 || dictionaryLanguage >= LanguageCount) dictionaryLanguage = 0;
    language_ = dictionaryLanguage;
    // Sent after language_ is set, so a slot that translates at once gets the new language.
    emit LanguageChanged();
}

QString TDictionary::Translate(const QString& english) const {
    auto it = entries_.find(english);
    if (it == entries_.end()) return english;
    const QString& translated = it->second[static_cast<size_t>(language_)];
    return translated.isEmpty() ? english : translated;
}

std::string TDictionary::Translate(const std::string& english) const {
    return Translate(QString::fromStdString(english)).toStdString();
}

bool TDictionary::Has(const QString& english) const { return entries_.count(english) != 0; }

bool TDictionary::HasTranslation(const QString& english, int language) const {
    auto it = entries_.find(english);
    return it != entries_.end() && language >= 0 && language < LanguageCount &&
           !it->second[static_cast<size_t>(language)].isEmpty();
}

TDictionary& Dictionary() {
    // Built once, on the first call, and not deleted, so the reference stays valid until the
    // process ends.
    static TDictionary* dictionary = [] {
        auto* d = new TDictionary;
        d->Load(InstallerDictionaryTable);
        return d;
    }();
    return *dictionary;
}
