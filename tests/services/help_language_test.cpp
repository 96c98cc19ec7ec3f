/*
 * Checks how help requests become page paths and what the person is told when no program opens the
 * page, then how language modules are named, parsed from text and loaded. HelpPageWanted only
 * works out a path, while ShowHelp acts on the request. The module tests go from a table written
 * in the test to the English module that is delivered with the program.
 */
#include "services/TLanguageModule.h"
#include "platform/attended.h"
#include "platform/help.h"
#include "platform/message_service.h"
#include "services/messages.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using testing_support::TempDir;

namespace {

// The test writes no page into the folder, so the path does not depend on the page being there.
// Requests that show no page give an empty path.
TEST(Help, ContextNumbersAndContentsMapToPages) {
    TempDir dir;
    EXPECT_EQ(HelpPageWanted(HELP_CONTEXT, 1063, dir.path()), dir.file("1063.html"));
    EXPECT_EQ(HelpPageWanted(HELP_FINDER, 0, dir.path()), dir.file("index.html"));
    EXPECT_EQ(HelpPageWanted(HELP_CONTENTS, 0, dir.path()), dir.file("index.html"));
    EXPECT_EQ(HelpPageWanted(HELP_QUIT, 0, dir.path()), "");
    EXPECT_EQ(HelpPageWanted(HELP_WM_HELP, 0, dir.path()), "");
}

// HELP_QUIT succeeds even here because it has nothing to open.
TEST(Help, NobodyAtTheScreenStartsNothing) {
    EXPECT_FALSE(ShowHelp(nullptr, HELP_CONTEXT, 1063));
    EXPECT_FALSE(ShowHelp(nullptr, HELP_FINDER, 0));
    EXPECT_TRUE(ShowHelp(nullptr, HELP_QUIT, 0));
}

// With no help window of the program's own and no program of the desktop's to open the
// page (the offscreen platform opens nothing), the person is told so with the page's path.
TEST(Help, APageNothingOpensIsNamedToThePerson) {
    // Called without a folder, so the default one is used. The page must exist, or the message
    // below could have another cause.
    const std::string page = HelpPageWanted(HELP_FINDER, 0);
    ASSERT_TRUE(std::filesystem::exists(page)) << "the build makes the help pages";
    std::vector<std::string> told;
    // Records the text in place of a message box and answers with the default. It holds a
    // reference to told, so it must be removed before the test ends.
    platform::SetMessageAnswerer([&told](const std::string&, const std::string& text, unsigned style) {
        told.push_back(text);
        return platform::DefaultAnswer(style);
    });
    platform::SetAttendedForTests(true);
    EXPECT_FALSE(ShowHelp(nullptr, HELP_FINDER, 0));
    platform::SetAttendedForTests(false);
    platform::SetMessageAnswerer(nullptr);
    EXPECT_EQ(told, std::vector<std::string>{"No program opens the help page " + page + "."});
}

// The extension goes, at most six characters of the name stay and "3.dll" follows: LEXGERMN gives
// LEXGER3.dll, while the shorter LEX is not padded.
TEST(LanguageModule, NameRule) {
    EXPECT_EQ(TLanguageModule::ModuleName("LEXRES.DLL"), "LEXRES3.dll");
    EXPECT_EQ(TLanguageModule::ModuleName("LEXGERMN.DLL"), "LEXGER3.dll");
    EXPECT_EQ(TLanguageModule::ModuleName("LEX"), "LEX3.dll");
    EXPECT_EQ(TLanguageModule::LanguageCodes.size(), 26u);
    EXPECT_EQ(TLanguageModule::LanguageCodes.front(), "ENG");
    EXPECT_EQ(TLanguageModule::LanguageCodes.back(), "JAP");
}

// Each good line is an id, a tab and a text; "D23.102" is text 102 of dialog 23. Bad lines are
// passed over without failing the module.
TEST(LanguageModule, TableLinesEscapesAndBadLines) {
    auto module = TLanguageModule::FromText(
        "T", "# comment\r\n1\tOne\r\n\n2\tLine\\nfeed \\\\ \\t\\q\n3\t\nx\tbad\n-4\tneg\n70000\tbig\n1\tagain\n"
             "5\tCaf\xC3\xA9 \xE2\x82\xAC\nD23.102\t&Next >\nD23\tbad\nno tab\n");
    ASSERT_TRUE(module);
    ASSERT_TRUE(module->GetString(1));
    EXPECT_EQ(*module->GetString(1), "One");  // the first of two lines for an id wins
    // In the table these are \n, \\, \t and \q. The first three become line feed, backslash and
    // tab; the unknown \q keeps both characters.
    EXPECT_EQ(*module->GetString(2), "Line\nfeed \\ \t\\q");
    EXPECT_EQ(module->GetString(3), nullptr);  // empty counts as missing
    EXPECT_EQ(*module->GetString(5), "Caf\xE9 \x80");  // UTF-8 in the file, Windows-1252 out
    EXPECT_EQ(module->GetString(70000), nullptr);
    EXPECT_EQ(module->GetDialogText(23, 102).value_or("?"), "&Next >");
    EXPECT_FALSE(module->GetDialogText(23, 101));
}

TEST(LanguageModule, TheEnglishModuleShipsWithTheProgram) {
    auto english = TLanguageModule::Load(TLanguageModule::ModuleName("LEXRES.DLL"));
    ASSERT_TRUE(english) << TLanguageModule::DefaultFolder();
    std::string text;
    EXPECT_GT(LoadResString(english.get(), 1063, text), 0);
    EXPECT_EQ(text, "Application unproperly installed. Please install application from original disks.");
    EXPECT_GT(LoadResString(english.get(), 1303, text), 0);
    // Compares only the first 55 characters, up to the space after the inserted printer name, so
    // the rest of the text is free to change.
    EXPECT_EQ(FormatText(text, {"Lp1"}).substr(0, 55), "The default printer set on your operating system (Lp1) ");
    for (int id : {1002, 3500, 7557, 7827, 10000, 1095, 32761, 7950, 7951, 7954, 7955})
        EXPECT_GT(LoadResString(english.get(), id, text), 0) << id;
    EXPECT_FALSE(TLanguageModule::Load("LEXNONE3.dll"));
    // LEXRES3.dll is the module loaded above, yet with a path before the name nothing is loaded.
    EXPECT_FALSE(TLanguageModule::Load("../lang/LEXRES3.dll"));
}

}  // namespace
