// The install set of this build installed by the real wizard into a temporary prefix,
// used, and removed again by the installed installer, with settings, menus and data
// folders of the test's own.
#include "WizardFixture.h"

#include "ProgramRuns.h"

#include "installer/MyMessage.h"
#include "installer/TFormMain.h"
#include "installer/TInstFormCopy.h"
#include "installer/TScriptIni.h"
#include "installer/install_paths.h"
#include "installer/script_values.h"

#include "platform/automation.h"
#include "platform/db_engine_calls.h"
#include "platform/desktop_database.h"

#include "setup/setup_launcher.h"

#include "database/bv_catalogue.h"
#include "database/driver_list.h"
#include "dialogs/TDBSelDialog.h"
#include "dialogs/TDBWizzard.h"
#include "label/TLabel.h"
#include "services/TLanguageModule.h"
#include "services/messages.h"

#include "platform/TButton.h"
#include "platform/TComboBox.h"
#include "platform/TListBox.h"

#include "DialogDriver.h"
#include "OutsideReaders.h"
#include "StoredLabel.h"

#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>

#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using testing_support::FileDifference;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

// The installation script's sample alias, on the text tables of the examples' samples folder.
const QString kSampleAlias = QStringLiteral("Brimvale Samples");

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

// A desktop tool's environment: the test's XDG folders (in the environment already) and
// system data of the test's own, nothing of the machine's.
testing_support::EnvironmentChanges desktopFolders(const std::string& home) {
    return {{"XDG_DATA_DIRS", JoinPath(home, "system-data")}};
}

// A desktop entry's keys of its [Desktop Entry] group.
std::map<std::string, std::string> entryKeys(const std::string& path) {
    std::map<std::string, std::string> keys;
    std::istringstream in(ReadFile(path));
    for (std::string line; std::getline(in, line);)
        if (const size_t equals = line.find('='); equals != std::string::npos)
            keys.emplace(line.substr(0, equals), line.substr(equals + 1));
    return keys;
}

// The words of an Exec line, each in double quotes as the installer writes them.
std::vector<std::string> execWords(const std::string& exec) {
    std::vector<std::string> words;
    for (size_t open = exec.find('"'); open != std::string::npos; open = exec.find('"', open)) {
        const size_t close = exec.find('"', open + 1);
        words.push_back(exec.substr(open + 1, close - open - 1));
        open = close + 1;
    }
    return words;
}

}  // namespace

class EndToEnd : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        UseShellFolders();
        homeFolders_.Set("HOME", home_.path());
        homeFolders_.Set("XDG_DATA_HOME", home_.file(".local/share"));
    }
    void TearDown() override {
        homeFolders_.Restore();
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

    // The installed sample alias opens in the database wizard as a person works it: it is
    // listed, its table is listed and laid out, its fields are offered; the label set up
    // on it prints every record with the installed designer. The label file and its PDF
    // lie outside the installation.
    void PrintFromTheSampleAlias(const std::string& folder) {
        const auto language = TLanguageModule::Load(TLanguageModule::EnglishModule);
        ASSERT_TRUE(language);
        SetLanguageModule(language.get());
        auto label = std::make_unique<TLabel>(false);
        label->Printer.SelectPrinter("PDF");
        label->ApplyPrinter(false, false);
        QStringList tables, fields;
        {
            testing_support::ScopedDialogDriver driver([&](TDialog& d) {
                auto* wizard = dynamic_cast<TDBWizzard*>(&d);
                if (!wizard) return;
                testing_support::ClickButton(wizard->GetControl(TDBWizzard::AliasModeId));
                auto* aliases = qobject_cast<TComboBox*>(wizard->GetControl(TDBWizzard::AliasListId));
                const int alias = aliases->findText(kSampleAlias, Qt::MatchExactly);
                ASSERT_GE(alias, 0) << "the alias list holds the sample alias";
                aliases->setCurrentIndex(alias);
                emit aliases->activated(alias);
                auto* list = qobject_cast<TComboBox*>(wizard->GetControl(TDBWizzard::TableListId));
                for (int i = 0; i < list->count(); ++i) tables << list->itemText(i);
                SaveGrab(*wizard, "e2e_sample_alias_tables");
                QTest::mouseClick(wizard->GetButton(TWizzard::NextId), Qt::LeftButton);
                EXPECT_EQ(wizard->GetCurrentPage(), TDBWizzard::TextFieldsPage);
                SaveGrab(*wizard, "e2e_sample_alias_layout");
                QTest::mouseClick(wizard->GetButton(TWizzard::NextId), Qt::LeftButton);
                EXPECT_EQ(wizard->GetCurrentPage(), TDBWizzard::FieldsPage);
                auto* offered = qobject_cast<TListBox*>(wizard->GetControl(TDBWizzard::FieldListId));
                for (int i = 0; i < offered->count(); ++i) fields << QString::fromStdString(offered->GetString(i));
                SaveGrab(*wizard, "e2e_sample_alias_fields");
                QTest::mouseClick(wizard->GetButton(TWizzard::FinishId), Qt::LeftButton);
            });
            TDBSelDialog host(nullptr, label.get(), TDBSelDialog::TemplateId, language.get());
            host.RunDatabaseWizard();
        }
        FreeDriverList();
        CloseDatabaseEngine();
        ReleaseBvCatalogue();
        SetLanguageModule(nullptr);
        EXPECT_EQ(tables, QStringList{"ITEMS.TXT"});
        EXPECT_EQ(fields, (QStringList{"CODE", "NAME", "PRICE"}));
        ASSERT_FALSE(label->GetFunctions().empty()) << "the wizard set up the lookup";
        const std::string file = JoinPath(folder, "sample.lbl");
        ASSERT_TRUE(StoreLabel(std::move(label), file));

        WriteFile(JoinPath(folder, "sample.job"), "LABEL " + file + "\nPRINTJOBNAME sample\nPRINT UNLIMITED\nQUIT\n");
        QProcess designer;
        designer.setWorkingDirectory(QString::fromStdString(folder));
        designer.start(QString::fromStdString(JoinPath(Product(), "quorra3")),
                       {QString::fromStdString(JoinPath(folder, "sample.job"))});
        ASSERT_TRUE(designer.waitForFinished(120000));
        const std::string errors = designer.readAllStandardError().toStdString();
        EXPECT_EQ(designer.exitCode(), 0) << errors;
        const std::string printed = designer.readAllStandardOutput().toStdString();
        const size_t slash = printed.find('/');
        ASSERT_NE(slash, std::string::npos) << printed << errors;
        const std::string pdf = printed.substr(slash, printed.find(".pdf", slash) + 4 - slash);
        const std::string text = testing_support::PdfText(pdf);
        size_t at = 0;
        for (const char* value :
             {"B-100", "Brass hinge", "4.20", "B-200", "Copper nail", "0.15", "B-300", "Steel bracket", "2.75"}) {
            at = text.find(value, at);
            ASSERT_NE(at, std::string::npos) << value << " in " << text;
        }
    }

    testing_support::TempDir home_;
    testing_support::ScopedEnvironment homeFolders_;
};

TEST_F(EndToEnd, InstallPrintAndRemoveTheInstallSet) {
    // Another designer runs meanwhile, from the build folder: it holds none of the
    // installation's files and blocks nothing.
    testing_support::TempDir otherHome;
    QProcess other;
    testing_support::EnvironmentChanges otherEnvironment = testing_support::AtAScreen();
    otherEnvironment.insert(otherEnvironment.end(), {{"HOME", otherHome.path()},
                                                     {"BRIMVALE_SETTINGS_DIR", otherHome.file("settings")},
                                                     {"XDG_DATA_HOME", otherHome.file("data")}});
    testing_support::StartProgram(other, {}, otherHome.path(), otherEnvironment);
    ASSERT_TRUE(other.waitForStarted());

    // What the machine held before: besides the test's own entries, the registrations of
    // another program in the store and in the data folder, its MIME database compiled.
    WriteFile(prefix_.file("before.txt"), "mine");
    WriteFile(home_.file(".local/share/applications/other.desktop"),
              "[Desktop Entry]\nType=Application\nName=Other\nExec=other\n");
    for (const char* key :
         {"CLSID\\{7D1E3F10-5A2B-4C3D-8E4F-0000000BEEF0}", "TypeLib\\{7D1E3F10-5A2B-4C3D-8E4F-0000000BEEF1}"}) {
        HKEY opened = 0;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(opened);
    }
    WriteFile(shell_.file("user/applications/Other/x.desktop"), "[Desktop Entry]\n");
    WriteFile(home_.file(".local/share/mime/packages/other.xml"), "<mime-info/>\n");
    platform::UpdateDesktopDatabases(home_.file(".local/share"));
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
    // Run on its own, the installer loads the database engine for the sample alias from
    // its own folder; this test's process has it loaded already.
    ASSERT_TRUE(fs::exists(setup_.file(kDbEngineModule)));

    Steps = {Grab("e2e_install_1", "bNext"), Grab("e2e_install_2", "bNext"), Grab("e2e_install_5", "bNext"),
             Grab("e2e_install_6", "bNext"), Grab("e2e_install_7", "bNext"), Grab("e2e_install_10", "bNext"),
             CopyRun("e2e_install_11"),      Grab("e2e_install_14", "bExit")};
    EXPECT_EQ(InstallMain(InstallerPath(), {}), 0);
    EXPECT_EQ(Shown, (std::vector<int>{1, 2, 5, 6, 7, 10, 11, 14}));

    for (const char* name :
         {"quorra3", "libvordplatform.so", "libvorddb.so", "libvordsvg.so", "liblinum3.so", "BVDS.so", "vordlib.so",
          "system/BARCODE.DEF", "system/XHELPS.DEF", "help/index.html", "help/jobs.html", "help/1136.html"})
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

    testing_support::TempDir labels;
    PrintFromTheSampleAlias(labels.path());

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

TEST_F(EndToEnd, AUserInstallsWithTheMenuAndRemovesFromItsEntry) {
    // A home with nothing of the suite: the menus, their data and the settings all lie below it
    // (as root the suite's groups are common ones: they go to the same folders here).
    const std::string data = home_.file(".local/share");
    const std::string shellFolders = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell folders";
    SetUserValue(shellFolders, "Programs", JoinPath(data, "applications"));
    SetUserValue(shellFolders, "Desktop", home_.file("Desktop"));
    SetMachineValue(shellFolders, "Common Programs", JoinPath(data, "applications"));
    Environment.Set("XDG_CONFIG_HOME", home_.file(".config"));
    Environment.Set("XDG_CONFIG_DIRS", home_.file("system-config"));
    // The user's own data sources, of which the user has none yet.
    Environment.Set("ODBCINI", home_.file(".odbc.ini"));
    const auto homeBefore = tree(home_.path());
    const auto settingsBefore = tree(settings_.path());
    const auto prefixBefore = tree(prefix_.path());
    const auto machineBefore = dump(HKEY_LOCAL_MACHINE);
    const auto userBefore = dump(HKEY_CURRENT_USER);
    const auto classesBefore = dump(HKEY_CLASSES_ROOT);

    for (const auto& entry : fs::directory_iterator(VORD_INSTALLSET_DIR))
        if (entry.is_regular_file() && entry.path().filename() != "setup")
            fs::copy(entry.path(), setup_.file(entry.path().filename().native()));
    TScriptIni(setup_.file("STUB.INF")).WriteString("Stub", "SOURCE", VORD_INSTALLSET_DIR);

    // The read-me page shows the users' read-me, not the developers'.
    std::string readMe;
    const TStep readMePage = Then(
        [&readMe](QDialog& d) {
            SaveGrab(d, "user_install_5");
            readMe = d.findChild<QPlainTextEdit*>("MemoText")->toPlainText().toStdString();
        },
        "bNext");
    Steps = {Press("bNext"),
             Press("bNext"),
             readMePage,
             Press("bNext"),
             Press("bNext"),
             Press("bNext"),
             CopyRun("user_install_11"),
             Press("bExit")};
    EXPECT_EQ(InstallMain(InstallerPath(), {}), 0);
    EXPECT_EQ(Shown, (std::vector<int>{1, 2, 5, 6, 7, 10, 11, 14}));
    EXPECT_EQ(readMe.rfind("Brimvale Label 3.0", 0), 0u) << readMe.substr(0, 200);
    for (const char* part : {"Starting the designer", "Where the settings are kept", "Removing Brimvale Label"})
        EXPECT_NE(readMe.find(part), std::string::npos) << part;
    EXPECT_EQ(readMe.find("ctest"), std::string::npos);

    // Every entry is valid and has its icon in the theme; one menu entry per program.
    std::vector<std::string> shown, programs;
    std::string removeExec, output;
    for (const auto& file : fs::recursive_directory_iterator(JoinPath(data, "applications"))) {
        if (file.path().extension() != ".desktop") continue;
        const std::string path = file.path().native();
        EXPECT_TRUE(testing_support::RunTool("desktop-file-validate", {QString::fromStdString(path)},
                                             desktopFolders(home_.path()), output))
            << output;
        EXPECT_EQ(output.find("error"), std::string::npos) << output;
        auto keys = entryKeys(path);
        ASSERT_FALSE(keys["Icon"].empty()) << path;
        bool themed = false;
        for (const auto& size : fs::directory_iterator(JoinPath(data, "icons/hicolor")))
            themed = themed || fs::is_regular_file(size.path() / "apps" / (keys["Icon"] + ".png"));
        EXPECT_TRUE(themed) << keys["Icon"];
        if (keys["NoDisplay"] == "true") continue;
        shown.push_back(keys["Name"]);
        programs.push_back(execWords(keys["Exec"]).at(0));
        if (keys["Exec"].find("SETUP/Install") != std::string::npos) removeExec = keys["Exec"];
    }
    std::sort(shown.begin(), shown.end());
    std::sort(programs.begin(), programs.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"Brimvale Label Designer", "Remove Brimvale Label"}));
    EXPECT_EQ(programs,
              (std::vector<std::string>{JoinPath(Product(), "SETUP/Install"), JoinPath(Product(), "quorra3")}));

    // Label files open with the designer.
    std::string type;
    std::istringstream globs(ReadFile(JoinPath(data, "mime/globs2")));
    for (std::string line; std::getline(globs, line);)
        if (line.ends_with(":*.lbl")) type = line.substr(line.find(':') + 1, line.rfind(':') - line.find(':') - 1);
    ASSERT_FALSE(type.empty());
    EXPECT_TRUE(testing_support::RunTool(
        "xdg-mime", {QStringLiteral("query"), QStringLiteral("default"), QString::fromStdString(type)},
        desktopFolders(home_.path()), output))
        << output;
    EXPECT_EQ(output, "brimvale-vordlabel.desktop");

    // The uninstall entry opens the installed installer on the page that removes it.
    const std::vector<std::string> words = execWords(removeExec);
    ASSERT_FALSE(words.empty()) << removeExec;
    Shown.clear();
    Answers = {MyMessage::mrYes};
    Steps = {Grab("user_remove_3", "SpeedButtonRemAll"), CopyRun("user_remove_11", false), Press("bExit")};
    EXPECT_EQ(InstallMain(words.front(), std::vector<std::string>(words.begin() + 1, words.end())), 0);
    EXPECT_EQ(Shown, (std::vector<int>{3, 11, 14}));

    EXPECT_EQ(tree(home_.path()), homeBefore);
    EXPECT_EQ(tree(settings_.path()), settingsBefore);
    EXPECT_EQ(tree(prefix_.path()), prefixBefore);
    EXPECT_EQ(dump(HKEY_LOCAL_MACHINE), machineBefore);
    EXPECT_EQ(dump(HKEY_CLASSES_ROOT), classesBefore);
    // Every start of the designer, its registration too, makes the key of its user settings: the user's.
    auto userAfter = dump(HKEY_CURRENT_USER);
    std::erase_if(userAfter, [&userBefore](const std::string& key) {
        return !userBefore.count(key) && key.find('|') == std::string::npos &&
               std::string("SOFTWARE\\BRIMVALE\\QK\\3.0").starts_with(UpperCase(key));
    });
    EXPECT_EQ(userAfter, userBefore);
}

TEST_F(EndToEnd, LauncherOnTheSetWithNobodyAtTheScreen) {
    struct Case {
        const char* name;
        const char* program;
        const char* platform;  // QT_QPA_PLATFORM, none when null
        const char* display;   // DISPLAY, none when null
        int status;
        std::string text;
        bool first;  // the text opens the standard error
    };
    const Case cases[] = {
        // No display at all: the launcher says so first and copies nothing.
        {"setup, no display", "/setup", nullptr, nullptr, SETUP_NO_DISPLAY, kInstallerNoDisplayText, true},
        {"Install, no display", "/Install", nullptr, nullptr, kInstallNotFinished, kInstallerNoDisplayText, true},
        // Qt's offscreen platform alone shows nothing: no display either.
        {"setup, offscreen", "/setup", "offscreen", nullptr, SETUP_NO_DISPLAY, kInstallerNoDisplayText, true},
        // A platform that draws through a screen device is passed over, as the designer passes it.
        {"setup, eglfs", "/setup", "eglfs", nullptr, SETUP_NO_DISPLAY, kInstallerNoDisplayText, true},
        {"Install, minimalegl", "/Install", "minimalegl", nullptr, kInstallNotFinished, kInstallerNoDisplayText, true},
        // A display nobody looks at: the wizard cannot be worked, and the installer ends unfinished.
        {"setup, offscreen at a display", "/setup", "offscreen", ":0", SETUP_NOT_DONE,
         ": not shown with nobody at the screen", false},
    };
    for (const Case& c : cases) {
        testing_support::TempDir root;
        QProcess launcher;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        if (c.platform) environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(c.platform));
        if (c.display) environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.display));
        environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(root.path()));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(home_.path()));
        launcher.setProcessEnvironment(environment);
        launcher.start(QString::fromStdString(std::string(VORD_INSTALLSET_DIR) + c.program),
                       {QStringLiteral("/LANG=3")});
        ASSERT_TRUE(launcher.waitForFinished(60000)) << c.name;
        const std::string errors = launcher.readAllStandardError().toStdString();
        EXPECT_EQ(launcher.exitCode(), c.status) << c.name << ": " << errors;
        const size_t at = errors.find(c.text);
        EXPECT_TRUE(c.first ? at == 0 : at != std::string::npos) << c.name << ": " << errors;
        EXPECT_TRUE(testing_support::FolderEntries(root.path()).empty()) << c.name;
    }
}
