/*
 * Holds the fixed language table and the form texts, and looks both up. A form's text is found in
 * two steps: DictionaryIndexOf turns the stored language number into a dictionary index, and
 * Translate uses that index to pick a column of the dictionary. The two numberings differ, so a
 * language number must not be passed to Translate directly. Every gap on the way ends in the
 * English text.
 */
#include "langdef.h"

#include <array>
#include <cstring>

namespace {

// The rows must stay in the order of their numbers, because DictionaryIndexOf takes row number - 1
// without searching. The third value is the dictionary index; languages the dictionary does not
// cover have 0 and so show English.
const std::array<TLangDef, kLanguageCount> kLanguages = {{
    {"ENG", 1, 0, "English"},     {"SLO", 2, 1, "Slovenian"},  {"CRO", 3, 2, "Croatian"},
    {"GER", 4, 3, "German"},      {"DAN", 5, 4, "Danish"},     {"FRA", 6, 7, "French"},
    {"SPA", 7, 6, "Spanish"},     {"ITA", 8, 8, "Italian"},    {"FIN", 9, 10, "Finnish"},
    {"DUT", 10, 0, "Dutch"},      {"POR", 11, 0, "Portuguese"}, {"CHE", 12, 0, "Czech"},
    {"POL", 13, 11, "Polish"},    {"HUN", 14, 9, "Hungarian"}, {"RUS", 15, 5, "Russian"},
    {"GRE", 16, 0, "Greek"},      {"TUR", 17, 0, "Turkish"},   {"SWE", 18, 0, "Swedish"},
    {"HEB", 19, 0, "Hebrew"},     {"SVK", 20, 12, "Slovak"},   {"LIT", 21, 13, "Lithuanian"},
    {"CHI", 22, 14, "Traditional Chinese"}, {"SCH", 23, 15, "Simplified Chinese"},
    {"TAI", 24, 0, "Thai"},       {"KOR", 25, 0, "Korean"},    {"JAP", 26, 0, "Japanese"},
}};

// One entry: the English text, then its translations by dictionary index 1 to 15 in
// UTF-8; null where the language has none, so English shows.
struct TEntry {
    // Also the search key: it is compared byte for byte, so a caller's text has to match it in
    // case and punctuation.
    const char* English;
    // English takes index 0 and has no slot here, so index n is found at n - 1.
    std::array<const char*, kDictionaryLanguages - 1> Translations;
};

// The translations of each entry stand in index order, not in the order of the language table:
// Russian is number 15 but index 5, the fifth text. A text in the wrong place would show in
// another language without any error.
const TEntry kDictionary[] = {
    {"OK", {"V redu", "U redu", "OK", "OK", "ОК", "Aceptar", "OK", "OK", "OK", "OK", "OK", "OK", "Gerai", "確定", "确定"}},
    {"Cancel",
     {"Prekliči", "Odustani", "Abbrechen", "Annuller", "Отмена", "Cancelar", "Annuler", "Annulla", "Mégse", "Peruuta",
      "Anuluj", "Zrušiť", "Atšaukti", "取消", "取消"}},
    {"Help",
     {"Pomoč", "Pomoć", "Hilfe", "Hjælp", "Справка", "Ayuda", "Aide", "Guida", "Súgó", "Ohje", "Pomoc", "Pomocník",
      "Pagalba", "說明", "帮助"}},
    {"Record selection",
     {"Izbira zapisov", "Odabir zapisa", "Datensatzauswahl", "Valg af poster", "Выбор записей",
      "Selección de registros", "Sélection des enregistrements", "Selezione dei record", "Rekordok kiválasztása",
      "Tietueiden valinta", "Wybór rekordów", "Výber záznamov", "Įrašų pasirinkimas", "選取記錄", "选择记录"}},
    {"Database:",
     {"Baza podatkov:", "Baza podataka:", "Datenbank:", "Database:", "База данных:", "Base de datos:",
      "Base de données :", "Database:", "Adatbázis:", "Tietokanta:", "Baza danych:", "Databáza:", "Duomenų bazė:",
      "資料庫:", "数据库:"}},
    {"Table:",
     {"Tabela:", "Tablica:", "Tabelle:", "Tabel:", "Таблица:", "Tabla:", "Table :", "Tabella:", "Tábla:", "Taulu:",
      "Tabela:", "Tabuľka:", "Lentelė:", "資料表:", "表:"}},
    {"Please enter SAP R/3 Variable name for each variable, listed in the list below.",
     {nullptr, nullptr, "Bitte geben Sie für jede Variable der Liste unten den Namen der SAP R/3 Variablen ein.",
      nullptr, nullptr, "Introduzca el nombre de variable SAP R/3 de cada variable de la lista siguiente.",
      "Veuillez saisir le nom de variable SAP R/3 de chaque variable de la liste ci-dessous.",
      "Inserire il nome della variabile SAP R/3 per ogni variabile dell'elenco sottostante.", nullptr, nullptr,
      nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"Variable",
     {"Spremenljivka", "Varijabla", "Variable", "Variabel", "Переменная", "Variable", "Variable", "Variabile",
      "Változó", "Muuttuja", "Zmienna", "Premenná", "Kintamasis", "變數", "变量"}},
    {"SAP R/3 Variable Name",
     {nullptr, nullptr, "SAP R/3 Variablenname", nullptr, nullptr, "Nombre de variable SAP R/3",
      "Nom de variable SAP R/3", "Nome variabile SAP R/3", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
      nullptr}},
    {"Error",
     {"Napaka", "Pogreška", "Fehler", "Fejl", "Ошибка", "Error", "Erreur", "Errore", "Hiba", "Virhe", "Błąd", "Chyba",
      "Klaida", "錯誤", "错误"}},
    {"You must define all SAP variable names!",
     {nullptr, nullptr, "Sie müssen alle SAP Variablennamen angeben!", nullptr, nullptr,
      "¡Debe definir todos los nombres de variables SAP!", "Vous devez définir tous les noms de variables SAP !",
      "Occorre definire tutti i nomi delle variabili SAP!", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
      nullptr}},
    {"SAP R/3 Variable Definition",
     {nullptr, nullptr, "SAP R/3 Variablendefinition", nullptr, nullptr, "Definición de variables SAP R/3",
      "Définition des variables SAP R/3", "Definizione variabili SAP R/3", nullptr, nullptr, nullptr, nullptr,
      nullptr, nullptr, nullptr}},
};

}  // namespace

// Takes the row's position from 0, not the language number. An index outside the table, a negative
// one included, throws std::out_of_range.
const TLangDef& LanguageRow(int index) { return kLanguages.at(static_cast<size_t>(index)); }

// Number 4 reads row 3, German, and gives 3; number 10, Dutch, gives 0.
int DictionaryIndexOf(int32_t number) {
    if (number < 1 || number > kLanguageCount) return 0;
    return kLanguages[static_cast<size_t>(number - 1)].DictionaryIndex;
}

// Searches the entries in turn. "Cancel" with index 3 reads slot 2, "Abbrechen"; "SAP R/3 Variable
// Name" with index 1 finds a null and returns the English text. An index of 0 or out of range
// leaves the loop for the English return below.
QString Translate(const char* english, int dictionaryIndex) {
    for (const TEntry& entry : kDictionary) {
        if (std::strcmp(entry.English, english) != 0) continue;
        if (dictionaryIndex < 1 || dictionaryIndex >= kDictionaryLanguages) break;
        const char* text = entry.Translations[static_cast<size_t>(dictionaryIndex - 1)];
        return QString::fromUtf8(text ? text : english);
    }
    return QString::fromUtf8(english);
}

// Returns a reference, so callers set the language by assigning to the result. The number is not
// checked here; DictionaryIndexOf maps 0 and other unknown numbers to English.
int32_t& ModuleLanguage() {
    static int32_t number = 0;
    return number;
}
