#pragma once
// The designer with its tables: the data source server registered, the private PostgreSQL
// server's ODBC files in place, and what the database engine kept let go after each test.
#include "database/bv_catalogue.h"
#include "database/driver_list.h"
#include "platform/automation.h"

#include "DatabaseTestSupport.h"
#include "ProgramRuns.h"
#include "RunningDesigner.h"

#include <gtest/gtest.h>

#include <string>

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
