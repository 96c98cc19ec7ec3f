/*
 * Checks how a stored file path is found again near its label, and how the %MyDocumentsDir% macro
 * turns into real folders with shortcuts to the installed samples. The fixture writes the registry
 * values these functions read, the user's documents folder for each test and the installation
 * folder where a test asks for it. Both values point into temporary folders, so the tests can look
 * at what was created there.
 */
#include "services/utilities.h"

#include "platform/registry.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using testing_support::ReadFile;
using testing_support::ScopedSettingsFolder;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace fs = std::filesystem;

namespace {

TEST(LocateFile, TriesTheStoredPathThenTheFoldersAroundTheLabel) {
    TempDir dir;
    // labels/shop/shop.lbl refers to files that moved.
    const std::string label = dir.file("labels/shop/shop.lbl");
    // Each file exists in one place only, so a case passes only if the search reaches that place.
    WriteFile(label, "");
    WriteFile(dir.file("graphics/logo.bmp"), "");
    WriteFile(dir.file("graphics/sub/relative.bmp"), "");
    WriteFile(dir.file("labels/shop/beside.dbf"), "");
    WriteFile(dir.file("labels/database/parent.dbf"), "");
    const std::string graphics = dir.file("graphics");
    const struct {
        std::string stored;
        std::string document;
        std::string expected;
    } cases[] = {
        {dir.file("graphics/logo.bmp"), label, dir.file("graphics/logo.bmp")},
        {"sub\\relative.bmp", label, dir.file("graphics/sub/relative.bmp")},
        {"C:\\old\\place\\logo.bmp", label, dir.file("graphics/logo.bmp")},
        {"C:\\old\\beside.dbf", label, dir.file("labels/shop/beside.dbf")},
        {"C:\\old\\parent.dbf", label, dir.file("labels/database/parent.dbf")},
        {"C:\\old\\gone.dbf", label, dir.file("labels/database/gone.dbf")},  // the last candidate
        {"C:\\old\\gone.dbf", "", dir.file("graphics/gone.dbf")},
    };
    // The folder "database" is looked for beside the label's folder: for labels/shop/shop.lbl that
    // is labels/database. Where nothing is found, the last candidate is returned although no file
    // is there, and without a document that is the graphics folder.
    for (const auto& c : cases) EXPECT_EQ(LocateFile(c.stored, c.document, "database", graphics), c.expected) << c.stored;
}

class MyDocumentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setText(HKEY_CURRENT_USER, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Personal",
                documents_.path());
    }
    // Creates the key if needed and stores one text value. A machine key has to go through the
    // platform's setup function, the user's through the ordinary registry call.
    void setText(HKEY root, const char* sub, const char* name, const std::string& text) {
        HKEY key = 0;
        const int32_t r = root == HKEY_LOCAL_MACHINE
                              ? platform::CreateMachineKeyForSetup(sub, &key)
                              : RegCreateKeyEx(root, sub, 0, "", 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
        ASSERT_EQ(r, ERROR_SUCCESS);
        // The size passed leaves out the closing null, so the reader has to manage without one.
        RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const uint8_t*>(text.data()),
                      static_cast<uint32_t>(text.size()));
        RegCloseKey(key);
    }

    ScopedSettingsFolder settings_;
    TempDir documents_;
    TempDir installation_;
};

TEST_F(MyDocumentsTest, FoldersWithoutTheMacroStayAsTheyAre) {
    EXPECT_EQ(GetMyDocumentsFolder(), documents_.path());
    std::string folder = "/srv/labels";
    ExpandMyDocumentsFolder(folder);
    EXPECT_EQ(folder, "/srv/labels");
    // Asking for the folder and expanding a path without the macro create nothing.
    EXPECT_TRUE(fs::is_empty(documents_.path()));
}

TEST_F(MyDocumentsTest, TwoLevelsGetBothFoldersAndTheirShortcuts) {
    setText(HKEY_LOCAL_MACHINE, "SOFTWARE\\Brimvale\\QK\\3.0", "DESTINATION", installation_.path());
    // The backslashes become slashes, and both Labels and Stocks are created on the way.
    std::string folder = "%MyDocumentsDir%\\Labels\\Stocks";
    ExpandMyDocumentsFolder(folder);
    EXPECT_EQ(folder, documents_.file("Labels/Stocks"));
    EXPECT_TRUE(fs::is_directory(folder));
    const std::string samples = ReadFile(documents_.file("Labels/Samples.desktop"));
    EXPECT_NE(samples.find("Type=Link"), std::string::npos);
    // The line end in the searched text matters: without it "Samples" would also match a link to
    // "Samples/Stocks".
    EXPECT_NE(samples.find("URL=file://" + installation_.file("Samples") + "\n"), std::string::npos) << samples;
    const std::string stocks = ReadFile(documents_.file("Labels/Stocks/Standard Stocks.desktop"));
    EXPECT_NE(stocks.find("URL=file://" + installation_.file("Samples/Stocks") + "\n"), std::string::npos) << stocks;
}

// With a single level the shortcut lies inside the new folder and carries its name, "Sample
// Forms"; none is put beside it in the documents folder itself.
TEST_F(MyDocumentsTest, OneLevelGetsASampleShortcutOnly) {
    setText(HKEY_LOCAL_MACHINE, "SOFTWARE\\Brimvale\\QK\\3.0", "DESTINATION", installation_.path());
    std::string folder = "%MyDocumentsDir%\\Forms";
    ExpandMyDocumentsFolder(folder);
    EXPECT_EQ(folder, documents_.file("Forms"));
    EXPECT_TRUE(fs::exists(documents_.file("Forms/Sample Forms.desktop")));
    EXPECT_FALSE(fs::exists(documents_.file("Samples.desktop")));
}

// No DESTINATION is stored here, so there is nothing to link to, but the folders are still made.
TEST_F(MyDocumentsTest, WithoutAnInstallationFolderNoShortcutIsMade) {
    std::string folder = "%MyDocumentsDir%\\Labels\\Stocks";
    ExpandMyDocumentsFolder(folder);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
