/*
 * Checks how TModule reads strings, dialog texts, raw data, templates and bitmaps, and how a
 * widget is tied to a module. Most tests pass the text table and the template text straight to
 * FromText; the loading test writes them into a temporary folder first. Results are read back
 * through the getters, and table lines that were refused through LoadProblems.
 */
#include "platform/TModule.h"

#include "TestSupport.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

TEST(TModule, TextsOfNumberedAndNamedTemplates) {
    auto module = TModule::FromText("T.dll", "1\tOne\nD23.102\t&Next >\nDPage_One.7\tSeven\nD9x.1\tbad\n",
                                    "DIALOG page_one 1 0 0 9 9 0 @\nButton 7 0 0 0 0 5 5 @\nEND\n");
    EXPECT_EQ(*module->GetString(1), "One");
    EXPECT_EQ(module->GetDialogText(23, 102).value_or("?"), "&Next >");
    EXPECT_EQ(module->GetDialogText("PAGE_ONE", 7).value_or("?"), "Seven");
    EXPECT_EQ(module->GetDialogText("page_one", 7).value_or("?"), "Seven");
    const TDialogTemplate* page = module->FindTemplate("Page_One");
    ASSERT_TRUE(page);
    // The item's "@" title is filled in from the table's line for item 7.
    EXPECT_EQ(page->items.at(0).title, "Seven");
    ASSERT_EQ(module->LoadProblems().size(), 1u);
    EXPECT_EQ(module->LoadProblems()[0], "T.txt line 4 skipped");
}

// Raw data keep every byte: "\xHH" escapes, UTF-8 text as Windows-1252, and the text
// escapes; a bad id or a second line for one id is a skipped line.
TEST(TModule, RawDataByIdAndTheLinesThatAreNone) {
    auto module = TModule::FromText("T.dll",
                                    "R7\t\\x00\\x01a\\\\x41\\xfF\\x4\xC3\xA4\\t\nR\tx\nR70000\tx\nR7\tagain\n"
                                    "7\tseven\n");
    ASSERT_TRUE(module->GetRCData(7));
    // The doubled backslash becomes one, so x41 after it stays text; \x4 lacks a second hex digit
    // and stays as written; C3 A4 becomes the one byte E4. The length passed for the first two
    // bytes keeps the leading zero from ending the string.
    EXPECT_EQ(*module->GetRCData(7), std::string("\x00\x01", 2) + "a\\x41\xFF\\x4\xE4\t");
    // Strings and raw data are numbered apart, so 7 can name one of each.
    EXPECT_EQ(*module->GetString(7), "seven");
    EXPECT_FALSE(module->GetRCData(8));
    EXPECT_EQ(module->LoadProblems(),
              (std::vector<std::string>{"T.txt line 2 skipped", "T.txt line 3 skipped", "T.txt line 4 skipped"}));
}

TEST(TModule, SaysWhyATemplateIsMissing) {
    // Template 12 announces one control and ends without any; 13 announces none and is accepted.
    auto module = TModule::FromText("T.dll", "", "DIALOG 12 1 0 0 9 9 0 -\nEND\nDIALOG 13 0 0 0 9 9 0 -\nEND\n");
    std::string why;
    EXPECT_FALSE(module->FindTemplate(12, &why));
    EXPECT_EQ(why, "T.dlg line 1: the count says 1 controls, the template has 0");
    EXPECT_FALSE(module->FindTemplate("NOPE", &why));
    EXPECT_EQ(why, "no template NOPE in T.dll");
    EXPECT_TRUE(module->FindTemplate(13));
    EXPECT_TRUE(module->FindTemplate("13"));
}

TEST(TModule, LoadsTableTemplatesAndBitmapsFromFiles) {
    TempDir dir;
    // The file names differ in case from the module name asked for below, and must still be found.
    WriteFile(dir.file("lexres3.txt"), "5\tFive\nDBOX.0\tBox\n");
    WriteFile(dir.file("LexRes3.DLG"), "DIALOG BOX 0 0 0 9 9 0 @\nEND\n");
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(dir.file("77.png"))));
    auto module = TModule::Load("LEXRES3.dll", dir.path());
    ASSERT_TRUE(module);
    EXPECT_EQ(*module->GetString(5), "Five");
    ASSERT_TRUE(module->FindTemplate("box"));
    EXPECT_EQ(module->FindTemplate("box")->caption, "Box");
    EXPECT_TRUE(module->LoadBitmap(77).isNull());  // no bitmap folder yet
    module->SetBitmapFolder(dir.path());
    EXPECT_EQ(module->LoadBitmap(77).size(), QSize(4, 3));
    EXPECT_TRUE(module->LoadBitmap(78).isNull());
    EXPECT_FALSE(TModule::Load("MISSING.dll", dir.path()));
    EXPECT_FALSE(TModule::Load("../x/LEXRES3.dll", dir.path()));
}

TEST(TModule, AWindowFindsItsModuleUpItsParents) {
    // Declared before the frame, the modules outlive the widgets that refer to them.
    auto application = TModule::FromText("APP.exe", "");
    auto other = TModule::FromText("OTHER.dll", "");
    QWidget frame;
    auto* child = new QWidget(&frame);
    auto* grandChild = new QWidget(child);
    EXPECT_EQ(TModule::GetWindowModule(grandChild), nullptr);
    TModule::SetWindowModule(&frame, application.get());
    EXPECT_EQ(TModule::GetWindowModule(grandChild), application.get());
    TModule::SetWindowModule(child, other.get());
    EXPECT_EQ(TModule::GetWindowModule(grandChild), other.get());
    // Null takes the child's own entry away, so the search goes on up to the frame again.
    TModule::SetWindowModule(child, nullptr);
    EXPECT_EQ(TModule::GetWindowModule(grandChild), application.get());
}

}  // namespace
