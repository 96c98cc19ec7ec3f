#pragma once
// A test of the installer's engine: settings of its own (registry store, WIN.INI), a
// temporary set-up folder and program-files prefix, and message boxes answered by the
// test and kept in `Messages`.
#include "installer/install_engine.h"
#include "installer/install_script.h"
#include "installer/install_tree.h"

#include "platform/message_service.h"
#include "platform/registry.h"

#include "TestSupport.h"

#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Saves what the widget shows as <build>/grabs/installer/<name>.png.
inline void SaveGrab(QWidget& widget, const std::string& name) {
    std::filesystem::create_directories(VORD_GRAB_DIR);
    widget.grab().save(QString::fromStdString(std::string(VORD_GRAB_DIR) + "/" + name + ".png"));
}

class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetMessageAnswerer([this](const std::string&, const std::string& text, unsigned style) {
            Messages.push_back(text);
            return Answer ? Answer : platform::DefaultAnswer(style);
        });
        SetMachineValue("SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir", prefix_.path());
        Engine().Parameters.clear();
        InitInstallEngine();
    }
    void TearDown() override {
        DoneInstallEngine();
        Environment.Restore();
        Engine().Parameters.clear();
        platform::SetMessageAnswerer(nullptr);
    }

    static void SetMachineValue(const std::string& key, const std::string& name, const std::string& value) {
        HKEY opened = 0;
        ASSERT_EQ(platform::CreateMachineKeyForSetup(key.c_str(), &opened), ERROR_SUCCESS);
        RegSetValueEx(opened, name.c_str(), 0, REG_SZ, reinterpret_cast<const uint8_t*>(value.c_str()),
                      static_cast<uint32_t>(value.size() + 1));
        RegCloseKey(opened);
    }

    static void SetUserValue(const std::string& key, const std::string& name, const std::string& value) {
        HKEY opened = 0;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened,
                                 nullptr),
                  ERROR_SUCCESS);
        RegSetValueEx(opened, name.c_str(), 0, REG_SZ, reinterpret_cast<const uint8_t*>(value.c_str()),
                      static_cast<uint32_t>(value.size() + 1));
        RegCloseKey(opened);
    }

    // Menus, desktop and menu configuration below `shell_`: the store's shell folders
    // and the XDG configuration folders point there.
    void UseShellFolders() {
        const std::string key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell folders";
        SetUserValue(key, "Programs", shell_.file("user/applications"));
        SetUserValue(key, "Desktop", shell_.file("Desktop"));
        SetMachineValue(key, "Common Programs", shell_.file("common/applications"));
        Environment.Set("XDG_CONFIG_HOME", shell_.file("config"));
        Environment.Set("XDG_CONFIG_DIRS", shell_.file("xdg"));
    }

    // The fixture product in the set-up folder, its stub file pointing at `source`.
    void CopyProduct(const std::string& source = "A:\\") {
        std::filesystem::copy(testing_support::TestDataFolder() + "/installer/product", setup_.path(),
                              std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
        WriteSetupFile("STUB.INF", "[Stub]\r\nSOURCE=" + source + "\r\nINF=INSTALL.INF\r\n");
    }
    void WriteSetupFile(const std::string& name, const std::string& text) {
        testing_support::WriteFile(setup_.file(name), text);
    }
    std::string InstallerPath() const { return setup_.file("Install"); }

    // The stub file, the languages (with `language` current) and the main script.
    bool Load(const std::string& language = "ENG") {
        if (!OpenStubScript(InstallerPath())) return false;
        LoadScriptLanguages();
        SetCurrentLanguage(language);
        return ParseInstallScript();
    }

    testing_support::ScopedSettingsFolder settings_;
    testing_support::TempDir setup_;
    testing_support::TempDir prefix_;
    testing_support::TempDir shell_;
    // What the test changes in the environment, put back after the engine is done.
    testing_support::ScopedEnvironment Environment;
    std::vector<std::string> Messages;
    int Answer = 0;
};
