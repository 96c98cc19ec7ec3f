// The desktop's caches of a data folder, made by the desktop's own tools, and gone again
// with the folders they leave empty once nothing is registered there.
#include "platform/desktop_database.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// The type and the glob here are what the first test looks up in the compiled caches, and the type
// must stay the same as the one in kHandler's MimeType line.
constexpr char kPackage[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
    "  <mime-type type=\"application/x-test-label\">\n    <comment>Label</comment>\n"
    "    <glob pattern=\"*.tlb\"/>\n  </mime-type>\n</mime-info>\n";
constexpr char kHandler[] =
    "[Desktop Entry]\nType=Application\nName=Test\nExec=test %F\nMimeType=application/x-test-label;\n";

// Files and folders are both listed, by their path relative to `folder`, so an empty folder left
// behind shows up in a comparison. Contents are not compared. A folder that cannot be opened gives
// an empty set, as the error code keeps the iterator's constructor from throwing.
std::set<std::string> tree(const std::string& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
        names.insert(fs::relative(entry.path(), folder).native());
    return names;
}

}  // namespace

TEST(DesktopDatabase, ARegistrationIsCompiledAndItsRemovalLeavesTheFolderAsItWas) {
    // What a user had before: a package and an entry of another program, compiled.
    TempDir data;
    WriteFile(data.file("mime/packages/other.xml"), "<mime-info/>\n");
    WriteFile(data.file("applications/other.desktop"), "[Desktop Entry]\nType=Application\nName=O\nExec=o\n");
    platform::UpdateDesktopDatabases(data.path());
    // Taken after the first update, so that the caches compiled for the other program belong to
    // the state the removal must restore.
    const auto before = tree(data.path());
    EXPECT_TRUE(before.count("mime/mime.cache"));
    // The other program's entry has no MimeType line, so there is nothing to index yet.
    EXPECT_FALSE(before.count("applications/mimeinfo.cache")) << "a cache of no type is none";

    WriteFile(data.file("mime/packages/test.xml"), kPackage);
    WriteFile(data.file("applications/test.desktop"), kHandler);
    platform::UpdateDesktopDatabases(data.path());
    // A globs2 line starts with a weight, as in "50:type:glob"; the search leaves it out and
    // matches the rest.
    EXPECT_NE(ReadFile(data.file("mime/globs2")).find("application/x-test-label:*.tlb"), std::string::npos);
    EXPECT_NE(ReadFile(data.file("applications/mimeinfo.cache")).find("application/x-test-label=test.desktop;"),
              std::string::npos);

    fs::remove(data.file("mime/packages/test.xml"));
    fs::remove(data.file("applications/test.desktop"));
    // The other package still needs mime.cache, while mimeinfo.cache must go with the last entry
    // that names a type.
    platform::UpdateDesktopDatabases(data.path());
    EXPECT_EQ(tree(data.path()), before);
}

TEST(DesktopDatabase, NothingRegisteredLeavesNoCacheAndNoEmptyFolder) {
    struct Case {
        const char* name;
        std::string package, entry;
    };
    const Case cases[] = {
        {"a package and its handler", kPackage, kHandler},
        {"a package only", kPackage, ""},
        {"an entry only", "", kHandler},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) {
        TempDir data;
        // An unrelated file in the data folder itself: it must survive as the only thing left.
        WriteFile(data.file("mine.txt"), "kept");
        if (!c.package.empty()) WriteFile(data.file("mime/packages/test.xml"), c.package);
        if (!c.entry.empty()) WriteFile(data.file("applications/test.desktop"), c.entry);
        platform::UpdateDesktopDatabases(data.path());
        // Removing a file that was never written just returns false, so the cases with one file or
        // none take the same steps.
        fs::remove(data.file("mime/packages/test.xml"));
        fs::remove(data.file("applications/test.desktop"));
        platform::UpdateDesktopDatabases(data.path());
        EXPECT_EQ(tree(data.path()), std::set<std::string>{"mine.txt"}) << c.name;
    }
}

TEST(DesktopDatabase, EmptyFoldersGoUpToTheTopAndNoFurther) {
    struct Case {
        const char* name;
        const char* folder;
        bool otherFile;  // top/x/kept
        std::set<std::string> left;
    };
    const std::set<std::string> untouched{"elsewhere", "top", "top/a", "top/a/b", "top/a/b/c", "top/x", "top/x/kept"};
    // From top/a/b/c the folders c, b and a go in turn, each empty once its child is gone, and the
    // climb ends at top even if that is empty too. Starting at top/a/b removes nothing, because it
    // still holds c: the search goes up, not down.
    const Case cases[] = {
        {"the chain below the top", "top/a/b/c", true, {"elsewhere", "top", "top/x", "top/x/kept"}},
        {"a trailing separator", "top/a/b/c/", true, {"elsewhere", "top", "top/x", "top/x/kept"}},
        {"an empty top stays", "top/a/b/c", false, {"elsewhere", "top"}},
        {"a folder that is not empty", "top/x", true, untouched},
        {"a folder above an empty one", "top/a/b", true, untouched},
        {"outside the top", "elsewhere", true, untouched},
    };
    for (const Case& c : cases) {
        TempDir root;
        fs::create_directories(root.file("top/a/b/c"));
        fs::create_directories(root.file("elsewhere"));
        // Without this file top/x is not made either, so top holds nothing once a is gone.
        if (c.otherFile) WriteFile(root.file("top/x/kept"), "");
        platform::RemoveEmptyFolders(root.file(c.folder), root.file("top"));
        EXPECT_EQ(tree(root.path()), c.left) << c.name;
    }
}
