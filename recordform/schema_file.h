#pragma once
// The layout of a text table as the record selection form takes it from the table's
// schema file "<folder>\<table>.SCH", section <table>.
#include <cstdint>
#include <string>
#include <vector>

struct TSchemaField {
    std::string Name;
    int32_t Size = 0;
    int32_t Offset = 0;  // in the line, from 0; FIXED schemas only
};

struct TTextSchema {
    bool Delimited = false;  // FileType "VARYING"
    char Separator = ',';
    char Delimiter = '"';
    std::vector<TSchemaField> Fields;
};

// The schema file of a table: "<folder>\<table>.SCH", else (for a table named with its
// ".TXT" or ".CSV") the file of the bare name, as the designer writes it.
std::string SchemaFilePath(const std::string& folder, const std::string& table);
// Throws when a field entry of a FIXED schema has fewer than five items or a size or
// offset that is no whole number.
TTextSchema ReadSchemaFile(const std::string& folder, const std::string& table);
