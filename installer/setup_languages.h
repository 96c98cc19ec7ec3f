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

// The user's language identifier, from the process locale (LC_ALL, LC_MESSAGES, LANG):
// the locale's language and territory, else its language alone; 0x0409 for none.
uint16_t UserDefaultLanguageId();
// The code of the user's language (1), overridden by a LANG=<row> switch (2); 0 when
// neither gives one.
int ChooseSetupLanguage(std::string& code);
// The language an installed copy was set up in (the LANGUAGE value of the key of the
// main section's FIRSTINSTALL), or the preferred language when there is no FIRSTINSTALL.
bool QueryInstalledLanguage(std::string& code);
// The script's languages, and the current one: the installed copy's, else the user's or
// the command line's, else the preferred language.
void ReadLanguages();
