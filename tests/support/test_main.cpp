// The entry point of every test binary: a Qt application on the offscreen platform
// (so painting, fonts and widgets work without a display), a settings folder and ODBC
// files of its own (so no test touches a person's settings or data sources), then the
// test cases.
#include "TestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::unique_ptr<testing_support::TempDir> settings;
    if (!std::getenv("BRIMVALE_SETTINGS_DIR")) {
        settings = std::make_unique<testing_support::TempDir>();
        setenv("BRIMVALE_SETTINGS_DIR", settings->path().c_str(), 1);
    }
    // The unit a new user starts with follows the locale's measurement setting: the
    // tests start in centimetres wherever they run, and set a locale where they need one.
    setenv("LC_MEASUREMENT", "C", 1);
    // Before any ODBC call: unixODBC keeps the first folder it sees.
    testing_support::ScopedOdbcFiles::Folder();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
