#pragma once
// The designer with its tables: the data source server registered, the private PostgreSQL
// server's ODBC files in place, and what the database engine kept let go after each test.
#include "database/bv_catalogue.h"
#include "database/driver_list.h"
#include "variables/TSeekOperator.h"
#include "platform/automation.h"

#include "../LabelBuilder.h"
#include "DatabaseTestSupport.h"
#include "ProgramRuns.h"
#include "RunningDesigner.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// A kind of database a lookup reads: its name in the test, its driver type, and whether
// the label names it by a data source's alias.
struct Source {
    const char* kind;
    const char* driver;
    bool isAlias;
};

// A lookup, named `name`, of `table` in the database `alias` of the source's kind
// (delimited, as the text tables here are), fed by `inputs`.
inline TSeekOperator* AddLookup(LabelBuilder& b, const char* name, const Source& source, const std::string& alias,
                                const std::string& table, std::vector<TVar*> inputs = {}) {
    auto* seek = b.Function(new TSeekOperator(&b.Label(), 1), std::move(inputs));
    seek->Name = name;
    TVordDatabase& database = seek->GetDatabase();
    database.DriverType = source.driver;
    database.Alias = database.Name = alias;
    database.IsAlias = source.isAlias;
    database.Delimited = true;
    seek->TableName = table;
    return seek;
}

// An output of the lookup filled from the table's `index`th field, `column`.
inline TVar* AddLookupField(LabelBuilder& b, TSeekOperator* seek, const char* name, int index, const char* column,
                            int length) {
    TVar* var = b.NewOutput(seek, name, length);
    var->InputType = TVar::DatabaseField;
    seek->Fields.emplace_back(index, column, length, -1, true, var, var->ID, 1);
    return var;
}

class TablesDesigner : public RunningDesigner {
protected:
    void SetUp() override {
        ASSERT_FALSE(odbc_.Password().empty()) << "the test server did not start";
        std::string error;
        ASSERT_EQ(platform::RegisterServer(BVDS_MODULE, error), S_OK) << error;
        RunningDesigner::SetUp();
        StartIdle();
    }
    void TearDown() override {
        RunningDesigner::TearDown();
        CloseDatabaseEngine();
        FreeDriverList();
        ReleaseBvCatalogue();
    }

    // The built program as an integrator runs it: the job file as its argument and "-x", in
    // the test's folder, with nobody at the screen (the environment, and so the settings and
    // ODBC files of the test, passed on).
    testing_support::ProgramResult RunBuiltProgram(const std::string& job) {
        return testing_support::RunProgram({QString::fromStdString(job), "-x"}, dir_.path(),
                                           {{"QT_QPA_PLATFORM", "offscreen"}});
    }

    database_test::PrivateOdbc odbc_;
};
