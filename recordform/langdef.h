#pragma once
// The language table of the record selection library and the dictionary its forms are
// translated from. A stored language number (1 English to 26 Japanese) selects a row of
// the table, and the row's dictionary index one of the dictionary's 16 languages.
#include <QString>

#include <cstdint>

struct TLangDef {
    const char* Code;
    int32_t Number;
    int32_t DictionaryIndex;
    const char* Name;
};

inline constexpr int kLanguageCount = 26;
inline constexpr int kDictionaryLanguages = 16;

const TLangDef& LanguageRow(int index);
// The dictionary index of row `number`; a number outside 1 to 26 gives English (0).
int DictionaryIndexOf(int32_t number);
// The dictionary's text for `english` in language `dictionaryIndex`; English where the
// language has no entry for it, and `english` itself when the dictionary lacks it.
QString Translate(const char* english, int dictionaryIndex);

// The language number every form of the module shares, initially 0.
int32_t& ModuleLanguage();
