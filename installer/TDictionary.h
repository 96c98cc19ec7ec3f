#pragma once
// The installer's dictionary: every text of the installer in English, with its
// translations into the 16 dictionary languages (0 English, 1 Slovenian, 2 Croatian,
// 3 German, 4 Danish, 5 Russian, 6 Spanish, 7 French, 8 Italian, 9 Hungarian,
// 10 Finnish, 11 Polish, 12 Slovak, 13 Lithuanian, 14 Chinese traditional, 15 Chinese
// simplified). The table is compiled into the program from dictionary.tsv: a header line
// naming its language columns, then a row per text, tab-separated, with a backslash
// escaping a tab (t), a line break (n) or itself. A text without a translation is shown
// as written.
#include <QObject>
#include <QString>

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TDictionary : public QObject {
    Q_OBJECT

public:
    static constexpr int LanguageCount = 16;
    static const std::array<const char*, LanguageCount> LanguageNames;

    // Reads a table; false, with the line named, when a row does not fit its header.
    bool Load(std::string_view table, std::string* error = nullptr);

    int Language() const { return language_; }
    // Every bound form follows the change.
    void SetLanguage(int dictionaryLanguage);

    QString Translate(const QString& english) const;
    std::string Translate(const std::string& english) const;
    bool Has(const QString& english) const;
    // The texts that have a translation into the language.
    bool HasTranslation(const QString& english, int language) const;

signals:
    void LanguageChanged();

private:
    int language_ = 0;
    std::unordered_map<QString, std::array<QString, LanguageCount>> entries_;
};

// The installer's one dictionary, loaded from the compiled-in table on first use.
TDictionary& Dictionary();
