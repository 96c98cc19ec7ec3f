/*
 * Checks how command-line arguments are told apart as options, paths and job files, and how the
 * registrar acts on the options it knows. The parsing functions are run over tables of inputs. A
 * TOcRegistrar works in its constructor: it takes its own option out of the line it is given, and
 * for RegServer or UnregServer it writes or removes the desktop files; Run then calls the
 * application. The desktop tests therefore redirect the settings folder and XDG_DATA_HOME before
 * they build a registrar, and read the files straight after.
 */
#include "app/TOcRegistrar.h"
#include "app/commandline.h"
#include "app/registration.h"

#include "ProgramRuns.h"
#include "TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A desktop tool's environment: the XDG folders below the test's `home`.
testing_support::EnvironmentChanges desktopFolders(const std::string& home) {
    // The list changes nothing by itself: it is handed to RunTool for the tool to run with. The
    // system folders point below the test's home too, so the machine's own entries cannot answer
    // in place of the registered one.
    return {{"HOME", home},
            {"XDG_DATA_HOME", home + "/data"},
            {"XDG_DATA_DIRS", home + "/system"},
            {"XDG_CONFIG_HOME", home + "/config"},
            {"XDG_CONFIG_DIRS", home + "/system-config"}};
}

// An option starts with a dash or a slash, and its name ends at "=" or ":", so "-Language=409"
// gives "Language". A further slash or a dot makes the argument a path, and a lone dash or slash
// is an option with an empty name.
TEST(CommandLine, OptionsAreSignedNamesAndPathsAreNot) {
    struct Case {
        const char* argument;
        bool option;
        const char* name;
    } cases[] = {
        {"/Automation", true, "Automation"}, {"-log", true, "log"},      {"-Language=409", true, "Language"},
        {"/x:3", true, "x"},                  {"-", true, ""},           {"/", true, ""},
        {"/home/me/a.lbl", false, ""},        {"a.lbl", false, ""},      {"-a.lbl", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        std::string name = "untouched";
        EXPECT_EQ(ParseOption(c.argument, name), c.option) << c.argument;
        // For an argument that is no option, what is left in name is not checked, so callers
        // should not rely on it.
        if (c.option) {
            EXPECT_EQ(name, c.name) << c.argument;
        }
    }
}

// The typed name must be a non-empty beginning of the full one, in any case. "automatic" fails at
// its last letter, and "automations" because it is longer.
TEST(CommandLine, ThePrefixTestTakesAbbreviationsButNotLongerNames) {
    struct Case {
        const char* name;
        bool matches;
    } cases[] = {{"automation", true}, {"a", true}, {"AUTO", true}, {"automatic", false}, {"automations", false},
                 {"", false},          {"x", false}};
    for (const Case& c : cases) EXPECT_EQ(MatchesOptionPrefix(c.name, "automation"), c.matches) << c.name;
}

TEST(CommandLine, TheRestOfLineTestCountsOnlyTheLastArgument) {
    const std::vector<std::string> last = {"a.lbl", "/LOG"};
    // The last parameter asks for an exact match of case: "/LOG" fits "log" with false and not
    // with true.
    EXPECT_TRUE(MatchesRestOfLine(last, 1, "log", false));
    EXPECT_FALSE(MatchesRestOfLine(last, 1, "log", true));
    // The name is right but another argument follows it; the line below fails because, unlike the
    // prefix test, this one wants the whole name.
    EXPECT_FALSE(MatchesRestOfLine({"-log", "a.lbl"}, 0, "log", false));
    EXPECT_FALSE(MatchesRestOfLine({"-logfile"}, 0, "log", false));
    EXPECT_TRUE(MatchesRestOfLine({"-novord"}, 0, "novord", true));
    EXPECT_FALSE(MatchesRestOfLine({"-NOVORD"}, 0, "novord", true));
}

TEST(CommandLine, AJobFileEndsInJobInAnyCase) {
    for (const char* name : {"a.job", "C:\\Jobs\\Print.JOB", "/tmp/x.Job"}) EXPECT_TRUE(IsJobFileName(name)) << name;
    // The ending must be the last one and must have a name in front of it, so "a.job.lbl" and a
    // bare ".job" are both rejected.
    for (const char* name : {"myjob/a.lbl", "jobs", "a.job.lbl", ".job", "-job"}) EXPECT_FALSE(IsJobFileName(name)) << name;
}

TEST(Registration, TheTablesHoldTheApplicationAndItsThreeTemplates) {
    EXPECT_EQ(*AppReg().Lookup("progid"), "VordLabelQK.Application");
    EXPECT_EQ(*AppReg().Lookup("CmdLine"), "/Automation");
    // Lookup returns a null pointer for an unknown key, so its result must be checked before it is
    // dereferenced. Value gives an empty string for a missing entry.
    EXPECT_EQ(AppReg().Lookup("nothing"), nullptr);
    const std::vector<TDocTemplateInfo*> chain = DocTemplates();
    // The check is fatal because the lines below index the chain up to 2, and they also fix its
    // order: the visible label template comes first.
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[0]->Value("docflags"), "0x4C200002");
    EXPECT_EQ(chain[1]->Value("docflags"), "0x4E000002");
    EXPECT_EQ(chain[2]->Value("docflags"), "0x4E200002");
    EXPECT_EQ(chain[0]->Value("docfilter"), "*.lbl");
    EXPECT_EQ(chain[2]->Value("format6"), "14,1,1088,3");
    EXPECT_EQ(chain[1]->Value("format0"), "") << "the stock template offers no formats";
    EXPECT_FALSE(chain[0]->IsHidden());
    EXPECT_TRUE(chain[1]->IsHidden() && chain[2]->IsHidden());
}

TEST(Registration, TheRegistrarTakesItsOwnOptionsAndTheFirstMatchWins) {
    testing_support::ScopedSettingsFolder settings;
    // "/Un" is a beginning of both UnregServer and Unregister, and the first of them is taken. The
    // list left shows that arguments the registrar does not know stay in the line.
    struct Case {
        std::vector<std::string> line;
        TOcRegistrar::TOption option;
        std::vector<std::string> left;
    } cases[] = {
        {{"/Un", "a.lbl"}, TOcRegistrar::UnregServer, {"a.lbl"}},
        {{"-unregister"}, TOcRegistrar::Unregister, {}},
        {{"/Automation", "-log"}, TOcRegistrar::Automation, {"-log"}},
        {{"-Embedding"}, TOcRegistrar::Embedding, {}},
        {{"/Language=409", "x.lbl"}, TOcRegistrar::Language, {"x.lbl"}},
        {{"-NoRegValidate"}, TOcRegistrar::NoRegValidate, {}},
    };
    for (Case& c : cases) {
        // The registrar removes its option from the vector it is given, so it works on a copy and
        // c.line stays whole for the failure messages.
        std::vector<std::string> line = c.line;
        bool ran = false;
        TOcRegistrar registrar(
            AppReg(),
            [&](bool) {
                ran = true;
                return 3;
            },
            line, DocTemplates(), "/opt/q/quorra3");
        EXPECT_TRUE(registrar.IsOptionSet(c.option)) << c.line.front();
        EXPECT_EQ(line, c.left) << c.line.front();
        EXPECT_EQ(registrar.Run(), 3) << "the application's status is the program's";
        EXPECT_TRUE(ran);
    }
}

TEST(Registration, TheDesktopKnowsTheProgramUntilItIsUnregistered) {
    testing_support::ScopedSettingsFolder settings;
    testing_support::TempDir home;
    const std::string data = home.file("data");
    // The folder is made beforehand so that it can still be listed at the end, when it has to be
    // empty.
    std::filesystem::create_directories(data);
    const testing_support::ScopedEnvironment dataHome("XDG_DATA_HOME", data);
    std::vector<std::string> line = {"-RegServer"};
    // Building the object does the registration. Run is not called, so a null application function
    // is enough here.
    const TOcRegistrar registering(AppReg(), nullptr, line, DocTemplates(), "/opt/brimvale/quorra3");

    // One entry that opens the label files, with the icon it names, and no menu entry of its own.
    const std::string entryPath = TOcRegistrar::DesktopEntryPath(data);
    const std::string entry = testing_support::ReadFile(entryPath);
    EXPECT_NE(entry.find("\nNoDisplay=true\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=brimvale-vordlabel\n"), std::string::npos) << entry;
    std::string output;
    EXPECT_TRUE(testing_support::RunTool(QStringLiteral("desktop-file-validate"), {QString::fromStdString(entryPath)},
                                         desktopFolders(home.path()), output))
        << output;
    EXPECT_EQ(output.find("error"), std::string::npos) << output;
    const QImage icon(QString::fromStdString(TOcRegistrar::IconPath(data, 32)));
    EXPECT_EQ(icon.size(), QSize(32, 32));
    const std::string labelType = TOcRegistrar::MimeType(GetLabelTemplate());
    // globs2 belongs to the compiled MIME database, so this line shows that the database was
    // rebuilt and not just that the package file was written.
    EXPECT_NE(testing_support::ReadFile(data + "/mime/globs2").find(labelType + ":*.lbl"), std::string::npos);
    EXPECT_TRUE(testing_support::RunTool(
        QStringLiteral("xdg-mime"),
        {QStringLiteral("query"), QStringLiteral("default"), QString::fromStdString(labelType)},
        desktopFolders(home.path()), output));
    EXPECT_EQ(output, "brimvale-vordlabel.desktop");

    // The first registrar took its option out of the vector, so the line is filled again.
    line = {"-UnregServer"};
    const TOcRegistrar unregistering(AppReg(), nullptr, line, DocTemplates(), "/opt/brimvale/quorra3");
    // An empty listing means that the folders and databases made while registering are gone as
    // well, not only the entry itself.
    EXPECT_EQ(testing_support::FolderEntries(data), std::vector<std::string>{});
    EXPECT_EQ(testing_support::FolderEntries(settings.path()), std::vector<std::string>{});
}

TEST(Registration, TheDesktopEntryQuotesTheProgramPath) {
    testing_support::ScopedSettingsFolder settings;
    testing_support::TempDir data;
    const testing_support::ScopedEnvironment dataHome("XDG_DATA_HOME", data.path());
    std::vector<std::string> line = {"/RegServer"};
    TOcRegistrar registrar(AppReg(), nullptr, line, DocTemplates(), "/opt/my $dir/quorra3");
    const std::string entry = testing_support::ReadFile(TOcRegistrar::DesktopEntryPath(data.path()));
    // A path with a space must be quoted in Exec, and a dollar sign inside the quotes needs a
    // backslash. "/opt/my $dir/quorra3" is thus written with "\$dir"; the second backslash here
    // belongs to the C++ literal.
    EXPECT_NE(entry.find("Exec=\"/opt/my \\$dir/quorra3\" %F\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("MimeType=application/x-vord-document-1;application/x-vord-document-2;\n"),
              std::string::npos);
    const std::string package = testing_support::ReadFile(TOcRegistrar::MimePackagePath(data.path()));
    EXPECT_NE(package.find("<glob pattern=\"*.lbt\"/>"), std::string::npos);
    // Three templates are passed in, but only two document types are registered, and no "*.stk"
    // pattern is among them.
    EXPECT_EQ(package.find("*.stk"), std::string::npos);
}

}  // namespace
