// What every test binary's main does: a Qt application on the offscreen platform (so
// painting, fonts and widgets work without a display), or on a framed screen of its own
// where the tests ask for one; a settings folder and ODBC files of its own (so no test
// touches a person's settings or data sources); then the test cases.
#include "FramedScreen.h"
#include "TestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace testing_support {

int RunTestProgram(int argc, char** argv, bool framedScreen) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::unique_ptr<TempDir> settings;
    if (!std::getenv("BRIMVALE_SETTINGS_DIR")) {
        settings = std::make_unique<TempDir>();
        setenv("BRIMVALE_SETTINGS_DIR", settings->path().c_str(), 1);
    }
    // The unit a new user starts with follows the locale's measurement setting: the
    // tests start in centimetres wherever they run, and set a locale where they need one.
    setenv("LC_MEASUREMENT", "C", 1);
    // Before any ODBC call: unixODBC keeps the first folder it sees.
    ScopedOdbcFiles::Folder();
    // Listing the tests needs no screen.
    FramedScreen screen;
    const bool listing = std::any_of(
        argv, argv + argc, [](const char* argument) { return std::strcmp(argument, "--gtest_list_tests") == 0; });
    if (framedScreen && !listing && screen.Start()) setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

}  // namespace testing_support
