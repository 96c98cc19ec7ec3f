#pragma once
// What the database wizard works on: filled by its caller before the run, read after.
#include "database/TFieldArray.h"
#include "database/TVordDatabase.h"

#include <string>

class TLabel;

class TDBWizData {
public:
    explicit TDBWizData(TLabel* owner);

    TLabel* Owner;
    std::string TablePath;
    std::string TableName;
    TFieldArray Fields;
    // The lookup's fields before the run, each with its variable.
    TFieldArray OldFields;
    bool CreateTexts = false;
    bool SelectRecords = false;
    bool QuantityFromField = false;
    std::string QuantityField;
    TVordDatabase Database;
    bool ASCIIDefined = false;
    bool TableInDatabase = false;
    bool UseAlias = false;
    std::string AliasName;
    bool Existing = false;
    bool SkipTextPage = false;
};
