// The install set of this build installed by the real wizard into a temporary prefix,
// used, and removed again by the installed installer, with settings, menus and data
// folders of the test's own.
#include "WizardFixture.h"

#include "installer/MyMessage.h"
#include "installer/TScriptIni.h"
#include "installer/TInstFormCopy.h"
#include "installer/install_paths.h"

#include "platform/automation.h"

#include <QProcess>
#include <QProgressBar>

#include <set>

namespace fs = std::filesystem;
using testing_support::FileDifference;
using testing_support::WriteFile;

namespace {

// Every key and value below the key, as "path" and "path=value" lines.
void dumpKey(HKEY root, const std::string& path, std::set<std::string>& out) {
    HKEY key = 0;
    if (RegOpenKeyEx(root, path.empty() ? nullptr : path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    out.insert(path);
    for (uint32_t i = 0;; ++i) {
        char name[512];
        uint8_t data[4096];
        uint32_t nameSize = sizeof name, dataSize = sizeof data, type = 0;
        if (RegEnumValue(key, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
        out.insert(path + "|" + std::string(name, nameSize) + "=" + std::string(reinterpret_cast<char*>(data), dataSize));
    }
    std::vector<std::string> subKeys;
    for (uint32_t i = 0;; ++i) {
        char name[512];
        uint32_t nameSize = sizeof name;
        if (RegEnumKeyEx(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        subKeys.emplace_back(name, nameSize);
    }
    RegCloseKey(key);
    for (const std::string& sub : subKeys) dumpKey(root, path.empty() ? sub : path + "\\" + sub, out);
}

std::set<std::string> dump(HKEY root) {
    std::set<std::string> out;
    dumpKey(root, "", out);
    return out;
}

std::set<std::string> tree(const std::string& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(folder, ec)) names.insert(e.path().native());
    return names;
}

std::string serverOf(const std::string& progId) {
    std::string clsid, path;
    if (FAILED(platform::CLSIDFromProgID(progId, clsid))) return {};
    ReadRegistryString("HKEY_CLASSES_ROOT\\CLSID\\" + clsid + "\\InprocServer32", "", path);
    return path;
}

}  // namespace

class EndToEnd : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        UseShellFolders();
        for (const char* name : {"HOME", "XDG_DATA_HOME"})
            if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
        ::setenv("HOME", home_.path().c_str(), 1);
        ::setenv("XDG_DATA_HOME", home_.file(".local/share").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_DATA_HOME");
        for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
        WizardTest::TearDown();
    }

    // The copying page runs to its end; a grab is taken once the bar has moved (a removal
    // has no bar to move: its grab is taken at the start).
    TStep CopyRun(const std::string& grab, bool barMoves = true) {
        return [grab, barMoves](QDialog& d) {
            if (!barMoves) SaveGrab(d, grab);
            auto& page = static_cast<TInstFormCopy&>(d);
            bool grabbed = !barMoves;
            const auto connection =
                QObject::connect(page.ProgressBar1, &QProgressBar::valueChanged, &page, [&](int value) {
                    if (grabbed || value <= 0 || value >= 100) return;
                    grabbed = true;
                    SaveGrab(page, grab);
                });
            while (page.isVisible()) QTest::qWait(10);
            QObject::disconnect(connection);
            EXPECT_TRUE(grabbed);
        };
    }
    static TStep Grab(const std::string& name, const char* button) {
        return Then([name](QDialog& d) { SaveGrab(d, name); }, button);
    }

    std::string Product() const { return prefix_.file("brimvale"); }

    testing_support::TempDir home_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(EndToEnd, InstallPrintAndRemoveTheInstallSet) {
    // Another designer runs meanwhile, from the build folder: it holds none of the
    // installation's files and blocks nothing.
    testing_support::TempDir otherHome;
    QProcess other;
    QProcessEnvironment otherEnvironment = QProcessEnvironment::systemEnvironment();
    otherEnvironment.insert("QT_QPA_PLATFORM", "offscreen");
    otherEnvironment.insert("HOME", QString::fromStdString(otherHome.path()));
    otherEnvironment.insert("BRIMVALE_SETTINGS_DIR", QString::fromStdString(otherHome.file("settings")));
    otherEnvironment.insert("XDG_DATA_HOME", QString::fromStdString(otherHome.file("data")));
    other.setProcessEnvironment(otherEnvironment);
    other.setWorkingDirectory(QString::fromStdString(otherHome.path()));
    other.start(QStringLiteral(VORD_BIN_DIR "/quorra3"), {});
    ASSERT_TRUE(other.waitForStarted());

    // What the machine held before: besides the test's own entries, the folders and keys
    // that every home and every store has once anything registered there.
    WriteFile(prefix_.file("before.txt"), "mine");
    fs::create_directories(home_.file(".local/share/applications"));
    for (const char* key : {"CLSID", "TypeLib"}) {
        HKEY opened = 0;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(opened);
    }
    WriteFile(shell_.file("user/applications/Other/x.desktop"), "[Desktop Entry]\n");
    WriteFile(home_.file(".local/share/mime/packages/other.xml"), "<mime-info/>\n");
    SetMachineValue("SOFTWARE\\Brimvale\\Other", "Kept", "theirs");
    SetUserValue("Software\\Other", "Kept", "theirs");
    const auto machineBefore = dump(HKEY_LOCAL_MACHINE);
    const auto classesBefore = dump(HKEY_CLASSES_ROOT);
    const auto prefixBefore = tree(prefix_.path());
    const auto shellBefore = tree(shell_.path());
    const auto dataBefore = tree(home_.file(".local/share"));

    // The installer's files of the set, as the launcher copies them, the stub naming the set.
    for (const auto& entry : fs::directory_iterator(VORD_INSTALLSET_DIR))
        if (entry.is_regular_file() && entry.path().filename() != "setup")
            fs::copy(entry.path(), setup_.file(entry.path().filename().native()));
    TScriptIni(setup_.file("STUB.INF")).WriteString("Stub", "SOURCE", VORD_INSTALLSET_DIR);

    Steps = {Grab("e2e_install_1", "bNext"), Grab("e2e_install_2", "bNext"), Grab("e2e_install_5", "bNext"),
             Grab("e2e_install_6", "bNext"), Grab("e2e_install_7", "bNext"), Grab("e2e_install_10", "bNext"),
             CopyRun("e2e_install_11"),      Grab("e2e_install_14", "bExit")};
    EXPECT_EQ(InstallMain(InstallerPath(), {}), 0);
    EXPECT_EQ(Shown, (std::vector<int>{1, 2, 5, 6, 7, 10, 11, 14}));

    for (const char* name : {"quorra3", "libvordplatform.so", "liblinum3.so", "BVDS.so", "vordlib.so",
                             "system/BARCODE.DEF"})
        EXPECT_EQ(FileDifference(JoinPath(Product(), name), JoinPath(VORD_BIN_DIR, name)), "");
    for (const char* name : {"examples/demo.job", "examples/demo.lbl", "resources/lang/LEXRES3.txt"})
        EXPECT_EQ(FileDifference(JoinPath(Product(), name), JoinPath(VORD_SOURCE_DIR, name)), "");
    std::string value;
    EXPECT_TRUE(ReadRegistryString("HKEY_LOCAL_MACHINE\\SOFTWARE\\Brimvale\\QK\\3.0", "DESTINATION", value));
    EXPECT_EQ(value, Product());
    const auto shellInstalled = tree(shell_.path());
    const bool menuEntry = std::any_of(shellInstalled.begin(), shellInstalled.end(), [](const std::string& path) {
        return path.ends_with("/Brimvale Label/Brimvale Label Designer.desktop");
    });
    EXPECT_TRUE(menuEntry);
    EXPECT_TRUE(fs::exists(home_.file(".local/share/mime/packages/brimvale-vordlabel.xml")));
    EXPECT_EQ(serverOf("VORDLabel.BvDataSource"), JoinPath(Product(), "BVDS.so"));
    EXPECT_EQ(serverOf("vordlib.RecordForm"), JoinPath(Product(), "vordlib.so"));
    EXPECT_TRUE(fs::exists(JoinPath(Product(), "SETUP/INSTALL.LOG")));

    // The installed designer prints the demo job with nobody at the screen.
    QProcess designer;
    designer.setWorkingDirectory(QString::fromStdString(Product()));
    designer.start(QString::fromStdString(JoinPath(Product(), "quorra3")), {QStringLiteral("examples/demo.job")});
    ASSERT_TRUE(designer.waitForFinished(120000));
    EXPECT_EQ(designer.exitCode(), 0) << designer.readAllStandardError().toStdString();
    const std::string printed = designer.readAllStandardOutput().trimmed().toStdString();
    const size_t slash = printed.find('/');
    ASSERT_NE(slash, std::string::npos) << printed;
    const std::string pdf = printed.substr(slash, printed.find(".pdf", slash) + 4 - slash);
    EXPECT_TRUE(fs::exists(pdf)) << printed;

    // The installed installer removes it all.
    Shown.clear();
    Answers = {MyMessage::mrYes};
    // The language is the installed copy's: no language page.
    Steps = {Grab("e2e_remove_2", "bNext"), Grab("e2e_remove_3", "SpeedButtonRemAll"), CopyRun("e2e_remove_11", false),
             Grab("e2e_remove_14", "bExit")};
    EXPECT_EQ(InstallMain(JoinPath(Product(), "SETUP/Install"), {}), 0);
    EXPECT_EQ(Shown, (std::vector<int>{2, 3, 11, 14}));
    EXPECT_EQ(tree(prefix_.path()), prefixBefore);
    EXPECT_EQ(dump(HKEY_LOCAL_MACHINE), machineBefore);
    EXPECT_EQ(dump(HKEY_CLASSES_ROOT), classesBefore);
    EXPECT_TRUE(ReadRegistryString("HKEY_CURRENT_USER\\Software\\Other", "Kept", value));
    EXPECT_EQ(tree(shell_.path()), shellBefore);
    EXPECT_EQ(tree(home_.file(".local/share")), dataBefore);
    EXPECT_TRUE(fs::exists(pdf));
    EXPECT_EQ(other.state(), QProcess::Running) << other.readAllStandardError().toStdString();
    other.kill();
    other.waitForFinished();
}

TEST_F(EndToEnd, LauncherOnTheSetWithNobodyAtTheScreen) {
    testing_support::TempDir root;
    QProcess launcher;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(root.path()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(home_.path()));
    launcher.setProcessEnvironment(environment);
    launcher.start(QStringLiteral(VORD_INSTALLSET_DIR "/setup"), {QStringLiteral("/LANG=3")});
    ASSERT_TRUE(launcher.waitForFinished(60000));
    const std::string errors = launcher.readAllStandardError().toStdString();
    // The wizard cannot be worked with nobody there: the installer ends unfinished.
    EXPECT_EQ(launcher.exitCode(), 6) << errors;
    EXPECT_NE(errors.find("not shown with nobody at the screen"), std::string::npos) << errors;
    EXPECT_TRUE(testing_support::FolderEntries(root.path()).empty());
}
