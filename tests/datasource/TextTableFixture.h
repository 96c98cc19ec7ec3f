#pragma once
// A folder connection in a temporary folder with one text table on it.
#include "datasource/TBvDatabase.h"
#include "datasource/TTextDataSet.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class TextTableFixture : public ::testing::Test {
protected:
    TextTableFixture() : connection_("TestDatabase"), table_("TestTable") {
        connection_.SetFileName(folder_.path());
        connection_.SetConnected(true);
        table_.SetDatabaseName("TestDatabase");
    }

    void write(const std::string& name, const std::string& bytes) { testing_support::WriteFile(folder_.file(name), bytes); }
    std::string read(const std::string& name) const { return testing_support::ReadFile(folder_.file(name)); }

    // The values of one field, record by record from the first, "<null>" for a null value.
    static std::vector<std::string> column(TDataSet& table, const std::string& field) {
        std::vector<std::string> values;
        for (table.First(); !table.Eof(); table.Next()) {
            const TField* f = table.FindField(field);
            values.push_back(!f ? "<no field>" : f->IsNull() ? "<null>" : f->AsString());
        }
        return values;
    }

    static std::vector<std::string> visibleFields(const TDataSet& table) {
        std::vector<std::string> names;
        for (const TField* field : table.Fields())
            if (field->Visible()) names.push_back(field->FieldName());
        return names;
    }

    // The message a failing step throws; empty when it does not fail.
    template <class Step>
    static std::string failure(Step step) {
        try {
            step();
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }

    testing_support::TempDir folder_;
    TBvDatabase connection_;
    TTextDataSet table_;
};
