#include "controls/FileSpec.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

TEST(FileSpec, SplitsAtBothSeparators) {
    struct Case {
        const char* path;
        const char* drive;
        const char* dir;
        const char* name;
        const char* ext;
        int flags;
    };
    using F = FileSpec;
    const Case cases[] = {
        {"C:\\LABELS\\A.LBL", "C:", "\\LABELS\\", "A", ".LBL", F::DRIVE | F::DIRECTORY | F::FILENAME | F::EXTENSION},
        {"/home/u/x.tar.gz", "", "/home/u/", "x.tar", ".gz", F::DIRECTORY | F::FILENAME | F::EXTENSION},
        {"c:file.txt", "c:", "", "file", ".txt", F::DRIVE | F::FILENAME | F::EXTENSION},
        {"mixed\\dir/name", "", "mixed\\dir/", "name", "", F::DIRECTORY | F::FILENAME},
        {"a/b/", "", "a/b/", "", "", F::DIRECTORY},
        {"..", "", "", "..", "", F::FILENAME},
        {"x/.", "", "x/", ".", "", F::DIRECTORY | F::FILENAME},
        {".profile", "", "", "", ".profile", F::EXTENSION},
        {"\\\\server\\share\\f", "", "\\\\server\\share\\", "f", "", F::DIRECTORY | F::FILENAME},
        {"1:x", "", "", "1:x", "", F::FILENAME},
        {"*.lbl", "", "", "*", ".lbl", F::WILDCARDS | F::FILENAME | F::EXTENSION},
        {"", "", "", "", "", 0},
    };
    for (const Case& c : cases) {
        FileSpec f(c.path);
        EXPECT_EQ(f.drive(), c.drive) << c.path;
        EXPECT_EQ(f.dir(), c.dir) << c.path;
        EXPECT_EQ(f.file(), c.name) << c.path;
        EXPECT_EQ(f.ext(), c.ext) << c.path;
        EXPECT_EQ(f.flags(), c.flags) << c.path;
        f.merge();
        EXPECT_EQ(f.path(), c.path) << "merging the parts gives the path back";
    }
}

TEST(FileSpec, ReplacingAPartRebuildsThePath) {
    FileSpec f("C:\\LABELS\\A.LBL");
    f.ext(".LBT");
    EXPECT_EQ(f.path(), "C:\\LABELS\\A.LBT");
    f.ext("TXT");
    EXPECT_EQ(f.path(), "C:\\LABELS\\A.TXT");
    f.file("B");
    EXPECT_EQ(f.path(), "C:\\LABELS\\B.TXT");
    f.dir("\\OTHER");
    EXPECT_EQ(f.path(), "C:\\OTHER\\B.TXT");
    f.drive("d");
    EXPECT_EQ(f.path(), "d:\\OTHER\\B.TXT");
    f.drive("");
    EXPECT_EQ(f.path(), "\\OTHER\\B.TXT");

    FileSpec unix("/opt/x.lbl");
    unix.dir("/srv/labels");
    EXPECT_EQ(unix.path(), "/srv/labels/x.lbl");
}

TEST(FileSpec, FileextTakesTheExtensionFromTheFirstDot) {
    struct Case {
        const char* given;
        const char* name;
        const char* ext;
    };
    const Case cases[] = {{"report.old.txt", "report", ".old.txt"}, {"README", "README", ""}, {".hidden", "", ".hidden"}};
    for (const Case& c : cases) {
        FileSpec f("/tmp/dir/x.y");
        f.fileext(c.given);
        EXPECT_EQ(f.file(), c.name);
        EXPECT_EQ(f.ext(), c.ext);
        EXPECT_EQ(f.path(), std::string("/tmp/dir/") + c.given);
    }
}

TEST(FileSpec, TrailingSlashes) {
    struct Case {
        const char* path;
        const char* added;
        const char* stripped;
    };
    const Case cases[] = {
        {"/tmp/x", "/tmp/x/", "/tmp/x"},
        {"C:\\x", "C:\\x\\", "C:\\x"},
        {"/tmp/y/", "/tmp/y/", "/tmp/y"},
        {"C:\\y\\", "C:\\y\\", "C:\\y"},
        {"name", "name/", "name"},
    };
    for (const Case& c : cases) {
        FileSpec a(c.path);
        a.addTrailingSlash();
        EXPECT_EQ(a.path(), c.added);
        EXPECT_EQ(a.file(), "") << "split again: all directory";
        FileSpec s(c.path);
        s.stripTrailingSlash();
        EXPECT_EQ(s.path(), c.stripped);
    }
}

TEST(FileSpec, SameDrive) {
    EXPECT_TRUE(FileSpec("c:").sameDrive(FileSpec("C:")));
    EXPECT_TRUE(FileSpec("c:\\a").sameDrive(FileSpec("C:/b")));
    EXPECT_FALSE(FileSpec("D:\\a").sameDrive(FileSpec("C:\\a")));
    EXPECT_TRUE(FileSpec("/a").sameDrive(FileSpec("C:\\a")));
}

TEST(FileSpec, SearchesForNormalFiles) {
    testing_support::TempDir dir;
    for (const char* name : {"B.LBL", "a.lbl", "c.txt", "README", ".hidden.lbl"})
        testing_support::WriteFile(dir.file(name), "x");
    std::filesystem::create_directory(dir.file("folder.lbl"));

    struct Case {
        const char* pattern;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"*.lbl", {"B.LBL", "a.lbl"}},
        {"?.TXT", {"c.txt"}},
        {"*.*", {"B.LBL", "README", "a.lbl", "c.txt"}},
        {"READ*", {"README"}},
        {"*.doc", {}},
    };
    for (const Case& c : cases) {
        FileSpec f(dir.path() + "/" + c.pattern);
        std::vector<std::string> found;
        for (bool hit = f.first(); hit; hit = f.next()) {
            EXPECT_EQ(f.dir(), dir.path() + "/");
            found.push_back(f.file() + f.ext());
        }
        EXPECT_EQ(found, c.found) << c.pattern;
    }
}

TEST(FileSpec, IsDirectory) {
    testing_support::TempDir dir;
    testing_support::WriteFile(dir.file("f.txt"), "x");
    EXPECT_TRUE(FileSpec(dir.path()).isDirectory());
    EXPECT_TRUE(FileSpec(dir.path() + "/").isDirectory());
    EXPECT_FALSE(FileSpec(dir.file("f.txt")).isDirectory());
    EXPECT_FALSE(FileSpec(dir.file("missing")).isDirectory());
    EXPECT_TRUE(FileSpec("/").isDirectory());
    EXPECT_FALSE(FileSpec("").isDirectory());
}
