#pragma once
// What the database tests share: the test server's ODBC files written into the test
// program's own (testing_support::ScopedOdbcFiles) for one test, an owner label, and the
// program-wide database state put back.
#include "database/TDatabaseOwner.h"
#include "database/bv_catalogue.h"
#include "database/database_errors.h"
#include "database/driver_list.h"

#include "services/TVordError.h"

#include "platform/TOutwardText.h"
#include "platform/codepage.h"
#include "platform/message_service.h"
#include "platform/odbc_installer.h"

#include "TestSupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace database_test {

class PrivateOdbc {
public:
    // `extraDrivers`: more sections for odbcinst.ini.
    explicit PrivateOdbc(const std::string& extraDrivers = {})
        : files_(testing_support::ReadFile(std::string(PG_TEST_SERVER_DIR) + "/odbcinst.ini") + "\n" + extraDrivers,
                 testing_support::ReadFile(std::string(PG_TEST_SERVER_DIR) + "/odbc.ini")) {
        std::ifstream env(std::string(PG_TEST_SERVER_DIR) + "/env");
        for (std::string line; std::getline(env, line);) {
            const size_t equals = line.find('=');
            if (equals != std::string::npos) values_[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    // Empty when the test server did not start.
    std::string Password() const { return value("PG_TEST_PASSWORD"); }
    static std::string OdbcIni() { return testing_support::ScopedOdbcFiles::Sources(); }

private:
    std::string value(const std::string& key) const {
        const auto it = values_.find(key);
        return it == values_.end() ? std::string() : it->second;
    }
    testing_support::ScopedOdbcFiles files_;
    std::map<std::string, std::string> values_;
};

class Owner : public TDatabaseOwner {
public:
    int GetVersion() const override { return Version; }
    const std::string& GetDocumentPath() const override { return Document; }
    int Version = 29;
    std::string Document;
};

// Puts back the driver list, the engine, the installer, the prompt, the message answers
// and a run with someone at the screen.
inline void ResetDatabaseState() {
    FreeDriverList();
    CloseDatabaseEngine();
    ReleaseBvCatalogue();
    FreeOdbcInstaller();
    SetPasswordPrompt(nullptr);
    platform::SetMessageAnswerer(nullptr);
    platform::SetUnattended(false);
    ErrorStack().Clear();
}

// The number of a data source made for a file ("VMA_EX_AL3" gives 3): one counter numbers
// them for the whole run, so a test reads the numbers relative to the first it made.
inline int MadeSourceNumber(const std::string& name) {
    const size_t digits = name.find_first_of("0123456789");
    return digits == std::string::npos ? -1 : std::stoi(name.substr(digits));
}

// Runs the statements on a database of the Qt SQL driver (a SQLite file, an ODBC data source).
inline void RunSql(const QString& driver, const QString& name, const std::vector<QString>& statements) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, "maker");
        db.setDatabaseName(name);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery query(db);
        for (const QString& statement : statements)
            ASSERT_TRUE(query.exec(statement)) << statement.toStdString() << ": " << query.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase("maker");
}

// The error stack's texts, oldest first.
inline std::vector<std::string> StackTexts() {
    std::vector<std::string> texts;
    for (int i = 0; i < ErrorStack().GetCount(); ++i) {
        platform::TOutwardText text;
        ErrorStack().GetEntryText(text, i);
        texts.push_back(platform::Utf8ToAnsi(text.Text()));
    }
    return texts;
}

}  // namespace database_test
