#pragma once
// The designer with its tables: the data source server registered, the private PostgreSQL
// server's ODBC files in place, and what the database engine kept let go after each test.
#include "database/bv_catalogue.h"
#include "database/driver_list.h"
#include "platform/automation.h"

#include "DatabaseTestSupport.h"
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

    database_test::PrivateOdbc odbc_;
};
