#pragma once
// The installer's 26 languages in their fixed order: the code scripts name them by, the
// Windows language identifier that recognises the user's language, and the language of
// the installer's own dictionary used for its texts.
#include <array>
#include <cstdint>
#include <string>

struct TSetupLanguage {
    const char* Code;
    uint16_t LanguageId;
    int DictionaryLanguage;
    const char* Locale;  // the locale that names the language
};

extern const std::array<TSetupLanguage, 26> SetupLanguages;

// The display name of a language identifier ("English (United States)"); empty when unknown.
std::string LanguageDisplayName(uint16_t languageId);
