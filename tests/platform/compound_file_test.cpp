/*
 * Checks the compound-file classes by writing trees of named streams and storages, reading them
 * back and comparing them with maps held in memory. A typical test creates or opens a
 * TCompoundFile, changes it through the storages and streams under Root(), and calls Commit, which
 * is what brings the pending changes to disk; Revert drops them instead. What was written is often
 * read twice, through the same storage objects and through TCompoundReader alone, so that a
 * mistake shared by the writing and reading halves of the storage layer still shows. Other tests
 * build images with TCompoundWriter, overwrite chosen bytes and expect a particular error on
 * opening.
 */
#include "platform/TCompoundFile.h"
#include "platform/TCompoundReader.h"
#include "platform/TCompoundWriter.h"
#include "platform/TStorage.h"
#include "platform/TStorageStream.h"
#include "platform/codepage.h"

#include "TestSupport.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace platform;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

using Tree = std::map<std::string, std::string>;  // "Part/Inner/Data" -> bytes; storages end in '/'

// Makes bytes that can be computed again from size and seed alone. The i / 251 term breaks the
// 256-byte period of i * 31: without it the bytes at 0 and 512 would be equal, with it they differ
// by 2, so swapped 512-byte sectors show up in a comparison. Equal arguments give equal bytes,
// which is what lets the expected trees be spelled out separately.
std::string pattern(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + seed * 7 + i / 251) & 0xFF);
    return bytes;
}

// Replaces an element of the same name, so a test can call it twice for one stream. A failure is
// recorded without stopping the test, and the result is then null, so callers that use the handle
// rely on the creation having worked.
std::shared_ptr<TStorageStream> put(TStorage& storage, const std::string& name, const std::string& bytes) {
    std::shared_ptr<TStorageStream> stream;
    EXPECT_EQ(storage.CreateStream(name, StgCreate::Replace, stream), StgResult::Ok) << name;
    if (stream) {
        EXPECT_EQ(stream->SetBytes(bytes), StgResult::Ok);
    }
    return stream;
}

std::shared_ptr<TStorage> folder(TStorage& storage, const std::string& name) {
    std::shared_ptr<TStorage> sub;
    EXPECT_EQ(storage.CreateStorage(name, StgCreate::Replace, sub), StgResult::Ok) << name;
    return sub;
}

// Opens a fresh handle for each read. When the open fails the result is an empty string, the same
// as for an empty stream; the recorded failure is what tells the two apart.
std::string get(TStorage& storage, const std::string& name) {
    std::shared_ptr<TStorageStream> stream;
    std::string bytes;
    EXPECT_EQ(storage.OpenStream(name, stream), StgResult::Ok) << name;
    if (stream) {
        EXPECT_EQ(stream->ReadAll(bytes), StgResult::Ok);
    }
    return bytes;
}

// Walks depth first, adding a storage's own key before going into it, so that empty storages leave
// a trace in the tree. An ASSERT here ends only the current call: the caller goes on with its next
// element, and the tree is left incomplete with the failure recorded.
void collect(TStorage& storage, const std::string& prefix, Tree& tree) {
    std::vector<StgElement> elements;
    ASSERT_EQ(storage.EnumElements(elements), StgResult::Ok);
    for (const StgElement& e : elements) {
        if (e.Kind == StgKind::Storage) {
            tree[prefix + e.Name + "/"] = "";
            std::shared_ptr<TStorage> sub;
            ASSERT_EQ(storage.OpenStorage(e.Name, sub), StgResult::Ok);
            collect(*sub, prefix + e.Name + "/", tree);
        } else {
            tree[prefix + e.Name] = get(storage, e.Name);
            // The size given by the enumeration and the bytes of the stream are obtained by
            // separate calls, so this holds the two to the same answer.
            EXPECT_EQ(tree[prefix + e.Name].size(), e.Size) << e.Name;
        }
    }
}

Tree treeOf(TCompoundFile& file) {
    Tree tree;
    collect(*file.Root(), "", tree);
    return tree;
}

// Opens the file anew from disk, so pending changes of another open TCompoundFile do not appear in
// the result. A failed open gives an empty tree.
Tree treeOf(const std::string& path) {
    std::unique_ptr<TCompoundFile> file;
    EXPECT_EQ(TCompoundFile::Open(path, StgMode::Read, file), StgResult::Ok) << path;
    return file ? treeOf(*file) : Tree();
}

// The same file read by the reader alone, without the storage objects over it.
void collectWithReader(const TCompoundReader& reader, size_t entry, const std::string& prefix, Tree& tree,
                       std::string* classIdOfPart) {
    // Entry 0 is the root, where treeWithReader starts; Children holds indexes into the same entry
    // list, so the recursion hands on an index rather than an object.
    for (size_t index : reader.At(entry).Children) {
        const TCompoundReader::Entry& child = reader.At(index);
        // The reader gives names in Unicode while the storages take and return Windows-1252, so
        // they are converted here to make both kinds of tree comparable key by key.
        const std::string name = prefix + UnicodeToAnsi(child.Name);
        if (child.Kind == StgKind::Storage) {
            tree[name + "/"] = "";
            // Only the storage named Part directly under the root matches, as name carries the
            // whole path: one nested deeper would read "Other/Part". The 16 bytes are taken raw,
            // in the order the reader holds them.
            if (classIdOfPart && name == "Part")
                classIdOfPart->assign(reinterpret_cast<const char*>(child.ClassId.data()), 16);
            collectWithReader(reader, index, name + "/", tree, classIdOfPart);
        } else {
            tree[name] = reader.StreamBytes(index);
            EXPECT_EQ(tree[name].size(), child.Size) << name;
        }
    }
}

// Takes the whole file into memory and parses it there. The class id is left untouched when the
// caller passes no pointer or the file has no Part storage.
Tree treeWithReader(const std::string& path, std::string* classIdOfPart = nullptr) {
    Tree tree;
    std::shared_ptr<const TCompoundReader> reader;
    EXPECT_EQ(TCompoundReader::Open(ReadFile(path), reader), StgResult::Ok) << path;
    if (reader) collectWithReader(*reader, 0, "", tree, classIdOfPart);
    return tree;
}

// The literal is split because a hex escape takes in every hex digit that follows: in
// "\x01CompObj" the C would become part of the escape.
const std::string kCompObj = "\x01" + std::string("CompObj");
// The first four bytes differ from one another, so a class id stored or read with its bytes
// swapped would not compare equal.
const StgClassId kPartClass = {0x00, 0x02, 0x08, 0x20, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};

// A label-like file: body streams of both block sizes, a preview, an empty stream,
// and an embedded object's storage with a nested storage.
Tree writeSample(const std::string& path) {
    std::unique_ptr<TCompoundFile> file;
    EXPECT_EQ(TCompoundFile::Create(path, file), StgResult::Ok);
    TStorage& root = *file->Root();
    // Streams below 4096 bytes go into the 64-byte blocks of the mini stream and the rest into
    // ordinary sectors. So 300 bytes take the first way and 9000 the second, while the preview's
    // 4096 is the smallest size that takes the second.
    put(root, "Contents", pattern(300, 1));
    put(root, "V30 Data", pattern(9000, 2));
    put(root, "V3 Data", "");
    put(root, "VORD Preview", pattern(4096, 3));
    // The length is given because the bytes contain zeros: built from the literal alone, the
    // string would end after its first byte. Eight bytes and the four letters of Part make 12.
    put(root, "OcDocument", std::string("\x01\x00\x01\x00\x00\x00\x04\x00Part", 12));
    auto part = folder(root, "Part");
    EXPECT_EQ(part->SetClassId(kPartClass), StgResult::Ok);
    put(*part, kCompObj, pattern(90, 4));
    auto inner = folder(*part, "Inner");
    put(*inner, "Data", pattern(70000, 5));
    EXPECT_TRUE(file->IsModified());
    EXPECT_EQ(file->Commit(), StgResult::Ok);
    EXPECT_FALSE(file->IsModified());
    // The expected tree is written out again rather than read from the file, so it does not depend
    // on the code under test. The file object is closed on return, and callers open the path
    // afresh.
    return Tree{{"Contents", pattern(300, 1)},
                {"V30 Data", pattern(9000, 2)},
                {"V3 Data", ""},
                {"VORD Preview", pattern(4096, 3)},
                {"OcDocument", std::string("\x01\x00\x01\x00\x00\x00\x04\x00Part", 12)},
                {"Part/", ""},
                {"Part/" + kCompObj, pattern(90, 4)},
                {"Part/Inner/", ""},
                {"Part/Inner/Data", pattern(70000, 5)}};
}

// Shows whether a commit left a temporary file behind. The directory is listed in no particular
// order, so a comparison with more than one name would need sorting first.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().native());
    return names;
}

}  // namespace

TEST(CompoundFile, StreamsAndEmbeddedStoragesRoundTrip) {
    TempDir dir;
    const std::string path = dir.file("label.lbl");
    Tree expected = writeSample(path);

    EXPECT_EQ(treeOf(path), expected);
    std::string classId;
    EXPECT_EQ(treeWithReader(path, &classId), expected);
    EXPECT_EQ(classId, std::string(reinterpret_cast<const char*>(kPartClass.data()), 16));

    std::unique_ptr<TCompoundFile> file;
    ASSERT_EQ(TCompoundFile::Open(path, StgMode::Read, file), StgResult::Ok);
    std::shared_ptr<TStorage> part;
    ASSERT_EQ(file->Root()->OpenStorage("Part", part), StgResult::Ok);
    StgClassId id{};
    EXPECT_EQ(part->GetClassId(id), StgResult::Ok);
    EXPECT_EQ(id, kPartClass);
    std::vector<StgElement> elements;
    ASSERT_EQ(file->Root()->EnumElements(elements), StgResult::Ok);
    std::vector<std::string> names;
    names.reserve(elements.size());
    for (const auto& e : elements) names.push_back(e.Name);
    // The format orders a storage's elements by the length of the name and only then by its
    // letters, not by creation. Hence Part with 4 characters comes first, V3 Data with 7 next,
    // then Contents before V30 Data with 8 each, and VORD Preview with 12 last.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Part", "V3 Data", "Contents", "V30 Data", "OcDocument", "VORD Preview"}));
}

TEST(CompoundFile, FilesWithLargeSectorsOpen) {
    // Files of the format's version 4 use 4096-byte sectors; made here with the writer alone.
    TempDir dir;
    const std::string path = dir.file("v4.lbl");
    {
        // The argument is the sector size as a power of two: 1 << 12 is 4096. The 700-byte stream
        // still goes to the mini stream and the 20000-byte one to large sectors, so both ways of
        // storing are covered.
        TCompoundWriter writer(12);
        writer.AddStream(TCompoundWriter::kRoot, "Contents", pattern(700, 1));
        writer.AddStream(TCompoundWriter::kRoot, "V3 Data", pattern(20000, 2));
        WriteFile(path, writer.Image());
    }
    Tree expected{{"Contents", pattern(700, 1)}, {"V3 Data", pattern(20000, 2)}};
    std::unique_ptr<TCompoundFile> file;
    ASSERT_EQ(TCompoundFile::Open(path, StgMode::ReadWrite, file), StgResult::Ok);
    EXPECT_EQ(treeOf(*file), expected);
    // Adding one stream and committing makes the two existing ones pass from the large-sector file
    // into the newly written one, which the reader then has to find complete.
    put(*file->Root(), "V30 Data", "added");
    ASSERT_EQ(file->Commit(), StgResult::Ok);
    expected["V30 Data"] = "added";
    EXPECT_EQ(treeWithReader(path), expected);
}

TEST(CompoundFile, StreamSizesOnBothSidesOfTheSmallBlockLimit) {
    TempDir dir;
    const std::string path = dir.file("sizes.lbl");
    // The sizes sit around the limits of the format: 63 to 65 around one mini block of 64 bytes,
    // 4095 to 4097 around the switch to ordinary sectors. The last, 1 << 20, fills 2048 sectors of
    // 512 bytes, whose chain needs 16 sectors of the table at 128 entries each.
    const size_t sizes[] = {0, 1, 63, 64, 65, 4095, 4096, 4097, 8191, 100000, 1 << 20};
    Tree expected;
    {
        std::unique_ptr<TCompoundFile> file;
        ASSERT_EQ(TCompoundFile::Create(path, file), StgResult::Ok);
        for (size_t size : sizes) {
            const std::string name = "S" + std::to_string(size);
            auto stream = put(*file->Root(), name, "");
            // Written in uneven pieces through the iostream, as the stream object writes.
            auto io = stream->OpenIOStream();
            std::string bytes = pattern(size, static_cast<unsigned>(size));
            // Pieces of 1000 bytes fit neither the 64-byte nor the 512-byte blocks, so writes
            // begin and end inside them. Size 4097 goes out as four pieces of 1000 and one of 97;
            // size 0 makes no write at all and must still leave an empty stream.
            for (size_t at = 0; at < size; at += 1000)
                io->write(bytes.data() + at, static_cast<std::streamsize>(std::min<size_t>(1000, size - at)));
            EXPECT_TRUE(io->good()) << name;
            expected[name] = bytes;
        }
        ASSERT_EQ(file->Commit(), StgResult::Ok);
    }
    EXPECT_EQ(treeOf(path), expected);
    EXPECT_EQ(treeWithReader(path), expected);
}

TEST(CompoundFile, CommitCopiesWhatWasNotRewritten) {
    TempDir dir;
    const std::string path = dir.file("label.lbl");
    Tree expected = writeSample(path);
    namespace fs = std::filesystem;
    // Sets a mode that can be recognised afterwards. The commit puts a new file in the old one's
    // place, so the mode has to be carried over and would otherwise be that of a newly created
    // file.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    std::unique_ptr<TCompoundFile> file;
    ASSERT_EQ(TCompoundFile::Open(path, StgMode::ReadWrite, file), StgResult::Ok);
    std::shared_ptr<TStorageStream> contents;
    ASSERT_EQ(file->Root()->OpenStream("Contents", contents), StgResult::Ok);
    ASSERT_EQ(contents->SetBytes("new body"), StgResult::Ok);
    put(*file->Root(), "V26 Data", pattern(5000, 9));
    ASSERT_EQ(file->Commit(), StgResult::Ok);
    // Only two entries of the expected tree change. The others, such as the 70000 bytes of
    // Part/Inner/Data, were never opened here and must be carried over from the old file by the
    // commit.
    expected["Contents"] = "new body";
    expected["V26 Data"] = pattern(5000, 9);
    EXPECT_EQ(treeWithReader(path), expected);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // Handles stay valid across the commit and a second transaction.
    std::string bytes;
    ASSERT_EQ(contents->ReadAll(bytes), StgResult::Ok);
    EXPECT_EQ(bytes, "new body");
    ASSERT_EQ(file->Root()->DestroyElement("Part"), StgResult::Ok);
    ASSERT_EQ(file->Commit(), StgResult::Ok);
    // Removing Part takes everything beneath it along, so every key that begins with "Part/" goes,
    // the storage's own key included. The erase returns the next iterator, as the erased one can
    // no longer be advanced.
    for (auto it = expected.begin(); it != expected.end();)
        it = it->first.rfind("Part/", 0) == 0 ? expected.erase(it) : std::next(it);
    EXPECT_EQ(treeWithReader(path), expected);
    // The only name left is the file's own: neither of the two commits may leave its temporary
    // file in the folder.
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"label.lbl"});
}

TEST(CompoundFile, RevertDropsEveryChange) {
    TempDir dir;
    const std::string path = dir.file("label.lbl");
    Tree expected = writeSample(path);
    const std::string before = ReadFile(path);

    std::unique_ptr<TCompoundFile> file;
    ASSERT_EQ(TCompoundFile::Open(path, StgMode::ReadWrite, file), StgResult::Ok);
    TStorage& root = *file->Root();
    std::shared_ptr<TStorageStream> contents;
    ASSERT_EQ(root.OpenStream("Contents", contents), StgResult::Ok);
    // Changes bytes 10 to 16 of the 300, so the revert has to undo a partial overwrite and not
    // just a replaced stream.
    ASSERT_EQ(contents->WriteAt(10, "changed", 7), StgResult::Ok);
    auto added = put(root, "Added", "x");
    ASSERT_EQ(root.DestroyElement("V30 Data"), StgResult::Ok);
    // The storage is renamed and then given a new stream under its new name, so the revert has to
    // undo changes that build on one another.
    ASSERT_EQ(root.RenameElement("Part", "Moved"), StgResult::Ok);
    std::shared_ptr<TStorage> moved;
    ASSERT_EQ(root.OpenStorage("Moved", moved), StgResult::Ok);
    put(*moved, "Extra", "y");
    EXPECT_TRUE(file->IsModified());

    ASSERT_EQ(file->Revert(), StgResult::Ok);
    EXPECT_FALSE(file->IsModified());
    EXPECT_EQ(treeOf(*file), expected);
    std::string bytes;
    ASSERT_EQ(contents->ReadAll(bytes), StgResult::Ok);  // the old handle reads the file's bytes again
    EXPECT_EQ(bytes, pattern(300, 1));
    // This stream never existed in the file, so there is nothing for its handle to fall back to.
    // It reports Reverted, while the handle of Contents, which the file does have, goes on
    // working.
    EXPECT_EQ(added->ReadAll(bytes), StgResult::Reverted);
    EXPECT_EQ(ReadFile(path), before);
    file.reset();
    EXPECT_EQ(ReadFile(path), before);  // closing without a commit writes nothing
}

TEST(CompoundFile, FailedCommitLeavesTheOldFileIntact) {
    TempDir dir;
    const std::string path = dir.file("label.lbl");
    Tree expected = writeSample(path);
    const std::string before = ReadFile(path);

    std::unique_ptr<TCompoundFile> file;
    ASSERT_EQ(TCompoundFile::Open(path, StgMode::ReadWrite, file), StgResult::Ok);
    put(*file->Root(), "Contents", "replaced");
    // The 2 MiB stream is four times the 512 KiB limit set below, so the commit is bound to hit
    // the limit while writing.
    put(*file->Root(), "Big", pattern(2 << 20, 7));

    // The file size limit stops the temporary file half way, as a full disk would.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered. An ordinary process may raise it again up to the hard limit,
    // whereas a lowered hard limit could not be undone.
    small.rlim_cur = 512 * 1024;
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored the write fails with an error instead, and the commit can report it.
    auto handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    StgResult result = file->Commit();
    // The limit applies to the whole process, so it is lifted directly after the commit and before
    // the checks, which may themselves write output.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, handler);

    EXPECT_EQ(result, StgResult::WriteFault);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"label.lbl"});
    EXPECT_TRUE(file->IsModified());
    EXPECT_EQ(get(*file->Root(), "Contents"), "replaced");  // the changes are still pending

    // The last step failing: the file's place is taken by a folder the rename cannot replace.
    std::filesystem::rename(path, dir.file("moved.lbl"));
    // Writing a file beneath label.lbl makes that path a folder, and one that is not empty, so
    // renaming a file onto it fails. The commit therefore gets as far as its last step before it
    // reports the fault.
    WriteFile(dir.file("label.lbl/keep"), "x");
    EXPECT_EQ(file->Commit(), StgResult::WriteFault);
    EXPECT_EQ(ReadFile(dir.file("label.lbl/keep")), "x");
    std::filesystem::remove_all(dir.file("label.lbl"));
    // The folder is gone and only the moved original remains, so the commit that failed at the
    // rename has removed its temporary file as well.
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"moved.lbl"});

    // Nothing stands at the path now, yet the result must hold the elements that were not
    // rewritten, such as V30 Data. Their bytes have to come from what the open file still holds,
    // not from opening the path again. The changes pending since before the two failures go out
    // with them.
    ASSERT_EQ(file->Commit(), StgResult::Ok);
    expected["Contents"] = "replaced";
    expected["Big"] = pattern(2 << 20, 7);
    EXPECT_EQ(treeWithReader(path), expected);
}

TEST(CompoundFile, NamesMatchWithoutRegardToCase) {
    TempDir dir;
    const std::string path = dir.file("names.lbl");
    std::unique_ptr<TCompoundFile> file;
    ASSERT_EQ(TCompoundFile::Create(path, file), StgResult::Ok);
    TStorage& root = *file->Root();
    put(root, "Contents", "body");
    put(root, "\xC4rger", "umlaut");  // "Ärger" in Windows-1252

    std::shared_ptr<TStorageStream> stream;
    std::shared_ptr<TStorage> storage;
    EXPECT_EQ(get(root, "CONTENTS"), "body");
    EXPECT_EQ(get(root, "contents"), "body");
    EXPECT_EQ(get(root, "\xE4RGER"), "umlaut");
    // Streams and storages share one set of names. An existing stream blocks a new storage of that
    // name as well, while opening it as a storage finds nothing, because the kind does not match.
    EXPECT_EQ(root.CreateStream("contents", StgCreate::FailIfExists, stream), StgResult::AlreadyExists);
    EXPECT_EQ(root.CreateStorage("CONTENTS", StgCreate::FailIfExists, storage), StgResult::AlreadyExists);
    EXPECT_EQ(root.OpenStorage("contents", storage), StgResult::NotFound);

    struct Case {
        std::string name;
        StgResult expected;
    };
    // A name holds at most 31 characters, since its 64-byte field has room for 32 UTF-16 units
    // with the closing zero. The four separators are refused, but a control character in front is
    // allowed, as the format's own property streams use one.
    const Case cases[] = {
        {"", StgResult::InvalidName},
        {std::string(31, 'a'), StgResult::Ok},
        {std::string(32, 'a'), StgResult::InvalidName},
        {"a/b", StgResult::InvalidName},
        {"a\\b", StgResult::InvalidName},
        {"a:b", StgResult::InvalidName},
        {"a!b", StgResult::InvalidName},
        {"\x05SummaryInformation", StgResult::Ok},
    };
    for (const Case& c : cases) EXPECT_EQ(root.CreateStream(c.name, StgCreate::Replace, stream), c.expected) << c.name;

    ASSERT_EQ(file->Commit(), StgResult::Ok);
    // From here on the code goes through file->Root(), because root was taken from the file object
    // that this call replaces.
    ASSERT_EQ(TCompoundFile::Open(path, StgMode::ReadWrite, file), StgResult::Ok);
    EXPECT_EQ(get(*file->Root(), "CONTENTS"), "body");
    EXPECT_EQ(get(*file->Root(), "\xE4rger"), "umlaut");
    ASSERT_EQ(file->Root()->OpenStream("cOnTeNtS", stream), StgResult::Ok);
    EXPECT_EQ(stream->Name(), "Contents");  // the spelling is kept
    // A change of case alone must not count as a clash of the element with itself. The rename
    // further down is refused because its new name matches a different element, the one created as
    // Ärger.
    EXPECT_EQ(file->Root()->RenameElement("contents", "CONTENTS"), StgResult::Ok);
    EXPECT_EQ(stream->Name(), "CONTENTS");
    EXPECT_EQ(file->Root()->RenameElement("CONTENTS", "\xC4RGER"), StgResult::AlreadyExists);
}

TEST(CompoundFile, IOStreamSeeksReadsAndWrites) {
    auto file = TCompoundFile::CreateInMemory();
    auto stream = put(*file->Root(), "Contents", "");
    auto io = stream->OpenIOStream();
    *io << "VordPower";
    // Nine bytes are written so far, so seeking to 12 and writing two makes 14, with bytes 9 to 11
    // filled by zeros.
    io->seekp(12);  // past the end: the gap reads as zeros
    io->write("\x15\x00", 2);
    io->seekg(0);
    std::string word(9, '\0');
    io->read(word.data(), 9);
    EXPECT_EQ(word, "VordPower");
    EXPECT_EQ(io->tellg(), 9);
    char rest[5] = {};
    io->read(rest, 5);
    EXPECT_EQ(std::string(rest, 5), std::string("\0\0\0\x15\0", 5));
    EXPECT_EQ(io->get(), std::char_traits<char>::eof());  // at the end
    // Reading at the end has set the fail bit, and a seek on a failed stream does nothing, so the
    // state is cleared first. Two bytes before the end of 14 is position 12, where 0x15 stands.
    io->clear();
    io->seekg(-2, std::ios::end);
    EXPECT_EQ(io->get(), 0x15);
    io->unget();
    EXPECT_EQ(io->peek(), 0x15);

    std::string bytes;
    ASSERT_EQ(stream->ReadAll(bytes), StgResult::Ok);
    EXPECT_EQ(bytes, std::string("VordPower\0\0\0\x15\0", 14));

    // A file open for reading: reads work, every change is refused.
    std::string image;
    // The file has not been committed, so the image has to include pending changes; otherwise
    // Contents would be missing below.
    ASSERT_EQ(file->WriteImage(image), StgResult::Ok);
    std::unique_ptr<TCompoundFile> readOnly;
    ASSERT_EQ(TCompoundFile::OpenImage(image, StgMode::Read, readOnly), StgResult::Ok);
    std::shared_ptr<TStorageStream> ro;
    ASSERT_EQ(readOnly->Root()->OpenStream("contents", ro), StgResult::Ok);
    auto rio = ro->OpenIOStream();
    std::string head(9, '\0');
    rio->read(head.data(), 9);
    EXPECT_EQ(head, "VordPower");
    *rio << "x";
    // The refusal must reach the iostream as the bad bit: bad() stays false when only the fail bit
    // is set.
    EXPECT_TRUE(rio->bad());
    EXPECT_EQ(ro->SetBytes("x"), StgResult::AccessDenied);
    // The out pointer is the handle in use, and it is read through again at the end of the test,
    // so a refused creation has to leave it as it was.
    EXPECT_EQ(readOnly->Root()->CreateStream("New", StgCreate::Replace, ro), StgResult::AccessDenied);
    EXPECT_EQ(readOnly->Root()->DestroyElement("Contents"), StgResult::AccessDenied);
    EXPECT_EQ(readOnly->Commit(), StgResult::AccessDenied);

    // Once the element is gone its handles and iostreams fail cleanly.
    ASSERT_EQ(file->Root()->DestroyElement("CONTENTS"), StgResult::Ok);
    EXPECT_EQ(stream->ReadAll(bytes), StgResult::Reverted);
    io->clear();
    io->seekg(0);
    EXPECT_EQ(io->get(), std::char_traits<char>::eof());
    // The handle outlives its file here. It must answer with Reverted instead of reaching into the
    // closed file.
    readOnly.reset();
    EXPECT_EQ(ro->ReadAll(bytes), StgResult::Reverted);
}

TEST(CompoundFile, StoragesCopyBetweenFilesAndThroughMemory) {
    TempDir dir;
    const std::string source = dir.file("source.lbl");
    Tree sample = writeSample(source);
    Tree part;
    for (const auto& [name, bytes] : sample) {
        // Turns the sample's keys into those the copy should have: "Part/Inner/Data" becomes
        // "Object 2/Inner/Data". The five characters cut off are "Part/".
        if (name.rfind("Part/", 0) == 0) part["Object 2/" + name.substr(5)] = bytes;
    }
    part["Object 2/"] = "";

    const std::string target = dir.file("target.lbl");
    std::unique_ptr<TCompoundFile> to;
    ASSERT_EQ(TCompoundFile::Create(target, to), StgResult::Ok);
    {
        std::unique_ptr<TCompoundFile> from;
        ASSERT_EQ(TCompoundFile::Open(source, StgMode::Read, from), StgResult::Ok);
        ASSERT_EQ(from->Root()->CopyElementTo("part", *to->Root(), "Object 2"), StgResult::Ok);
    }  // the source closes before the copy is committed; its unread bytes come along
    ASSERT_EQ(to->Commit(), StgResult::Ok);
    EXPECT_EQ(treeWithReader(target), part);
    std::shared_ptr<TStorage> copied;
    ASSERT_EQ(to->Root()->OpenStorage("OBJECT 2", copied), StgResult::Ok);
    StgClassId id{};
    ASSERT_EQ(copied->GetClassId(id), StgResult::Ok);
    EXPECT_EQ(id, kPartClass);

    // A storage cannot be copied into itself.
    std::shared_ptr<TStorage> inner;
    ASSERT_EQ(copied->OpenStorage("Inner", inner), StgResult::Ok);
    // The target lies inside the source, so the copy would meet its own output and never come to
    // an end. Both ways of copying have to notice this, also when the target is a deeper storage
    // and not the source itself.
    EXPECT_EQ(to->Root()->CopyElementTo("Object 2", *inner, "Loop"), StgResult::InvalidArgument);
    EXPECT_EQ(copied->CopyTo(*inner), StgResult::InvalidArgument);

    // A whole storage through memory, as the clipboard carries an embedded object.
    auto clip = TCompoundFile::CreateInMemory();
    ASSERT_EQ(copied->CopyTo(*clip->Root()), StgResult::Ok);
    // For a file in memory the commit sets the state that a revert goes back to. The stream added
    // next is dropped again, and the copied elements stay.
    ASSERT_EQ(clip->Commit(), StgResult::Ok);
    put(*clip->Root(), "Dropped", "z");
    ASSERT_EQ(clip->Revert(), StgResult::Ok);
    std::string image;
    ASSERT_EQ(clip->WriteImage(image), StgResult::Ok);
    std::unique_ptr<TCompoundFile> pasted;
    ASSERT_EQ(TCompoundFile::OpenImage(image, StgMode::Read, pasted), StgResult::Ok);
    Tree expected;
    for (const auto& [name, bytes] : part) {
        // CopyTo puts the contents of the storage straight into the root, so the nine characters
        // of "Object 2/" are cut from each key. The storage's own key is left out because a root
        // has no entry in the tree; its class id moves to the root and is checked below.
        if (name != "Object 2/") expected[name.substr(9)] = bytes;
    }
    EXPECT_EQ(treeOf(*pasted), expected);
    ASSERT_EQ(pasted->Root()->GetClassId(id), StgResult::Ok);
    EXPECT_EQ(id, kPartClass);
}

TEST(CompoundFile, DamagedFilesGiveAnErrorNotACrash) {
    TempDir dir;
    const std::string good = dir.file("good.lbl");
    writeSample(good);
    const std::string image = ReadFile(good);
    // Overwrites bytes without changing the length, so the error found comes from the patched
    // field and not from a shorter or longer file.
    auto patched = [&](size_t offset, const std::string& bytes) {
        std::string copy = image;
        copy.replace(offset, bytes.size(), bytes);
        return copy;
    };
    // The type of the directory's first entry, the root.
    const size_t sectorSize = size_t{1} << uint8_t(image[0x1E]);
    const size_t directory = uint8_t(image[0x30]) | uint8_t(image[0x31]) << 8 | uint8_t(image[0x32]) << 16;
    // Sector n starts after the header, which takes one whole sector but no less than 512 bytes.
    // With 512-byte sectors and the directory in sector 3, the type byte is at 512 + 3 * 512 +
    // 0x42 = 2114. The assertion that follows confirms the place before anything is patched there.
    const size_t rootType = std::max<size_t>(512, sectorSize) + directory * sectorSize + 0x42;
    ASSERT_EQ(image[rootType], 5);
    struct Case {
        const char* what;
        std::string bytes;
        StgResult expected;
    };
    // The signature decides between the two errors: without it the input is not a compound file,
    // with it any later fault makes the file corrupt. Numbers are stored low byte first, so the
    // bytes FF FF FF 0F read as 0x0FFFFFFF, far beyond any sector of this file.
    const Case cases[] = {
        {"empty", "", StgResult::NotCompoundFile},
        {"text", "[GENERAL]\r\nMagic=VordLabel\r\n", StgResult::NotCompoundFile},
        {"signature only", image.substr(0, 8), StgResult::Corrupt},
        {"header only", image.substr(0, 512), StgResult::Corrupt},
        {"sector shift 7", patched(0x1E, std::string("\x07\x00", 2)), StgResult::Corrupt},
        {"mini sector shift 9", patched(0x20, std::string("\x09\x00", 2)), StgResult::Corrupt},
        {"table count huge", patched(0x2C, "\xFF\xFF\xFF\x0F"), StgResult::Corrupt},
        {"table sector outside", patched(0x4C, "\xFF\xFF\xFF\x0F"), StgResult::Corrupt},
        {"directory outside", patched(0x30, std::string("\x00\x00\x01\x00", 4)), StgResult::Corrupt},
        {"first entry a storage, not the root", patched(rootType, "\x01"), StgResult::Corrupt},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file("bad.lbl");
        WriteFile(path, c.bytes);
        std::unique_ptr<TCompoundFile> file;
        // Each input goes once through the disk and once through memory and has to give the same
        // error both ways, leaving the file pointer null.
        EXPECT_EQ(TCompoundFile::Open(path, StgMode::ReadWrite, file), c.expected) << c.what;
        EXPECT_EQ(TCompoundFile::OpenImage(c.bytes, StgMode::Read, file), c.expected) << c.what;
        EXPECT_EQ(file, nullptr) << c.what;
    }
    std::unique_ptr<TCompoundFile> file;
    EXPECT_EQ(TCompoundFile::Open(dir.file("missing.lbl"), StgMode::Read, file), StgResult::FileNotFound);
    EXPECT_EQ(TCompoundFile::Open(dir.path(), StgMode::Read, file), StgResult::NotCompoundFile);
    // A FIFO that nobody writes is refused at once, never waited on.
    ASSERT_EQ(::mkfifo(dir.file("stalled.lbl").c_str(), 0600), 0);
    EXPECT_EQ(TCompoundFile::Open(dir.file("stalled.lbl"), StgMode::Read, file), StgResult::NotCompoundFile);
    EXPECT_EQ(TCompoundFile::Create(dir.file("no/such/folder/new.lbl"), file), StgResult::FileNotFound);

    // Cut short or with bytes changed anywhere in its tables: the file opens with an
    // error, or opens and every stream reads or fails, never more.
    std::vector<std::string> variants;
    // 509 shares no factor with 512, so the cuts move through the sectors instead of falling on
    // the same offset in each. The first variant is empty.
    for (size_t size = 0; size < image.size(); size += 509) variants.push_back(image.substr(0, size));
    for (size_t at = 0; at < image.size(); at += 7) {
        std::string copy = image;
        // The value is 0x5A, 0x5B or 0x5C in turn and never zero, so every variant really differs
        // from the good image in one byte.
        copy[at] = static_cast<char>(copy[at] ^ (0x5A + at % 3));
        variants.push_back(copy);
    }
    for (const std::string& bytes : variants) {
        if (TCompoundFile::OpenImage(bytes, StgMode::ReadWrite, file) != StgResult::Ok) continue;
        std::vector<StgElement> elements;
        ASSERT_EQ(file->Root()->EnumElements(elements), StgResult::Ok);
        for (const StgElement& e : elements) {
            std::shared_ptr<TStorageStream> stream;
            std::string data;
            // The result of the read is ignored on purpose: success and error are both acceptable
            // for a damaged stream, and what counts is that the call returns. The same goes for
            // writing the image again below. An element that does not open as a stream is passed
            // over.
            if (file->Root()->OpenStream(e.Name, stream) == StgResult::Ok) stream->ReadAll(data);
        }
        std::string rewritten;
        file->WriteImage(rewritten);
    }
}

TEST(CompoundFile, DirectoriesTooLargeToWalkAreRefused) {
    // A valid file whose directory is longer than the reader walks: written with the
    // writer alone, refused on opening.
    TempDir dir;
    const std::string path = dir.file("many.lbl");
    {
        TCompoundWriter writer;
        // With the root this makes 4201 directory entries of 128 bytes each. The streams hold one
        // byte, so the directory is what makes the file large.
        for (int i = 0; i < 4200; ++i) writer.AddStream(TCompoundWriter::kRoot, "S" + QString::number(i), "x");
        WriteFile(path, writer.Image());
    }
    std::unique_ptr<TCompoundFile> file;
    EXPECT_EQ(TCompoundFile::Open(path, StgMode::Read, file), StgResult::Corrupt);

    // Nor does a commit write what could not be opened again.
    ASSERT_EQ(TCompoundFile::Create(path, file), StgResult::Ok);
    for (int i = 0; i < 4200; ++i) put(*file->Root(), "S" + std::to_string(i), "x");
    EXPECT_EQ(file->Commit(), StgResult::WriteFault);
    // Neither Create nor the failed commit has touched the path. It still holds the oversized file
    // from the first half of the test, which is why the answer is Corrupt; a missing file would
    // give FileNotFound.
    EXPECT_EQ(TCompoundFile::Open(path, StgMode::Read, file), StgResult::Corrupt);  // still the old file
}

namespace {

// Keeps the first 16 hex digits, that is 8 bytes of the hash. Empty input gives da39a3ee5e6b4b0d,
// which is the value listed below for the streams of size 0.
std::string sha1Head(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha1)
        .toHex()
        .left(16)
        .toStdString();
}

// Places every element of `tree` in the file; a storage's key sorts before its elements'.
void build(TCompoundFile& file, const Tree& tree) {
    for (const auto& [path, bytes] : tree) {
        std::shared_ptr<TStorage> parent = file.Root();
        size_t from = 0;
        // Opens each storage on the way and stops before a slash that ends the key.
        // "Part/Inner/Data" opens Part and Inner and leaves from at 11, the start of Data.
        // "Part/Inner/" opens only Part and leaves from at 5, so that Inner is then created as a
        // folder.
        for (size_t slash; (slash = path.find('/', from)) != std::string::npos && slash + 1 < path.size();
             from = slash + 1) {
            std::shared_ptr<TStorage> sub;
            ASSERT_EQ(parent->OpenStorage(path.substr(from, slash - from), sub), StgResult::Ok) << path;
            parent = sub;
        }
        if (path.back() == '/')
            folder(*parent, path.substr(from, path.size() - from - 1));
        else
            put(*parent, path.substr(from), bytes);
    }
}

// Copies the four bytes because the offset need not be aligned for a 32-bit number. The value
// comes out in the machine's byte order, so it equals the file's on little-endian machines. The
// caller must keep at + 4 within the image.
uint32_t le32At(const std::string& image, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, image.data() + at, 4);
    return value;
}

void set32At(std::string& image, size_t at, uint32_t value) { std::memcpy(image.data() + at, &value, 4); }

// Each element's size and hash, so that a failure does not print megabytes.
std::map<std::string, std::string> summary(const Tree& tree) {
    std::map<std::string, std::string> lines;
    for (const auto& [name, bytes] : tree) lines[name] = std::to_string(bytes.size()) + " " + sha1Head(bytes);
    return lines;
}

}  // namespace

TEST(CompoundFile, FilesWrittenEarlierReadAsBefore) {
    // Written by an earlier version of the program: every element, its size and a hash of its bytes.
    struct Element {
        std::string name;
        uint64_t size;
        std::string sha1;
    };
    struct Case {
        const char* path;
        std::vector<Element> elements;
    };
    // The elements are listed in directory order, shorter names first, because they are compared
    // by position. A change in that order fails here even when each stream still reads correctly.
    const Case cases[] = {
        {"tests/data/labels/embedded.lbl",
         {{"V3 Data", 31, "7b46e4525a2bd541"},
          {"Contents", 3206, "f4743336f8ebbbeb"},
          {"V26 Data", 10, "84dd99dbec5062ce"},
          {"V30 Data", 194, "cbc7ae355d730722"},
          {"V2R3 Data", 18, "6d0d26b404d1d993"},
          {"V2R4 Data", 0, "da39a3ee5e6b4b0d"},
          {"V2R5 Data", 10, "ef9e18dbeb9596c1"},
          {"OcDocument", 13, "5fbf4a3a8e325a23"},
          {"V21R2 Data", 128, "0ae4f711ef5d6e9d"},
          {"V21R6 Data", 751, "e26da9c9c88c14d5"},
          {"VORD Preview", 4, "9069ca78e7450a28"}}},
        {"examples/demo.lbl",
         {{"V3 Data", 16, "89790ebaa608c307"},
          {"Contents", 1493, "1442f0bbea3fe384"},
          {"V26 Data", 6, "7e20e46204020628"},
          {"V30 Data", 15, "51740bd3a74e02c1"},
          {"V2R3 Data", 10, "31430f7767cfe03b"},
          {"V2R4 Data", 0, "da39a3ee5e6b4b0d"},
          {"V2R5 Data", 10, "ef9e18dbeb9596c1"},
          {"OcDocument", 6, "7722745105e9e02e"},
          {"V21R2 Data", 128, "0ae4f711ef5d6e9d"},
          {"V21R6 Data", 324, "2830afd37034bbdf"},
          {"VORD Preview", 4, "9069ca78e7450a28"}}},
        // A spreadsheet from another program, as the data sources read them.
        {"tests/data/excel/orders.xls", {{"Workbook", 8192, "a60d971e5957d0fa"}}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TCompoundFile> file;
        ASSERT_EQ(TCompoundFile::Open(std::string(VORD_SOURCE_DIR) + "/" + c.path, StgMode::Read, file), StgResult::Ok)
            << c.path;
        std::vector<StgElement> elements;
        ASSERT_EQ(file->Root()->EnumElements(elements), StgResult::Ok);
        // Stops the test on a different count, since the loop below uses one index for both lists.
        ASSERT_EQ(elements.size(), c.elements.size()) << c.path;
        for (size_t i = 0; i < elements.size(); ++i) {
            EXPECT_EQ(elements[i].Name, c.elements[i].name) << c.path;
            EXPECT_EQ(elements[i].Size, c.elements[i].size) << c.path << " " << elements[i].Name;
            EXPECT_EQ(sha1Head(get(*file->Root(), elements[i].Name)), c.elements[i].sha1)
                << c.path << " " << elements[i].Name;
        }
        StgClassId id{};
        EXPECT_EQ(file->Root()->GetClassId(id), StgResult::Ok);
        EXPECT_EQ(id, StgClassId{});
    }
}

TEST(CompoundFile, TreesOfEveryShapeRoundTrip) {
    Tree deep;
    std::string prefix;
    for (int level = 0; level < 40; ++level) {
        // Each pass extends the path, so the tree is one chain of 40 storages with a stream at the
        // bottom. The small stream added to Level 0 gives the chain a storage with two children.
        prefix += "Level " + std::to_string(level) + "/";
        deep[prefix] = "";
    }
    deep[prefix + "Data"] = pattern(5000, 1);
    deep["Level 0/Small"] = pattern(100, 2);
    Tree siblings;
    // Names are a run of one letter followed by the number, so i = 27 gives BBB27. The runs vary
    // from 1 to 25 letters, which sets the format's order by length against the alphabetical order
    // in which the map hands them over. The longest, 25 letters and three digits, stays under the
    // limit of 31.
    for (int i = 0; i < 300; ++i)
        siblings[std::string(1 + i % 25, char('A' + i % 26)) + std::to_string(i)] = pattern(i, i);
    // 110 sectors of the table: more than the header's slots name.
    const size_t pastHeaderSlots = 110 * 128 * 512;
    struct Case {
        const char* what;
        Tree tree;
        bool difat;
    };
    const Case cases[] = {
        {"nothing", {}, false},
        {"an empty stream", {{"Empty", ""}}, false},
        {"one byte below the mini stream limit", {{"S", pattern(4095, 3)}}, false},
        {"at the mini stream limit", {{"S", pattern(4096, 4)}}, false},
        {"an empty storage", {{"Part/", ""}, {"Contents", "x"}}, false},
        {"deep storages", deep, false},
        {"many siblings", siblings, false},
        {"tables past the header's slots", {{"Big", pattern(pastHeaderSlots, 5)}, {"Small", "y"}}, true},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.file("shape.lbl");
        {
            std::unique_ptr<TCompoundFile> file;
            ASSERT_EQ(TCompoundFile::Create(path, file), StgResult::Ok);
            build(*file, c.tree);
            ASSERT_EQ(file->Commit(), StgResult::Ok) << c.what;
        }
        EXPECT_EQ(summary(treeOf(path)), summary(c.tree)) << c.what;
        EXPECT_EQ(summary(treeWithReader(path)), summary(c.tree)) << c.what;
        const std::string image = ReadFile(path);
        EXPECT_EQ(image.size() % 512, 0u) << c.what;
        // The header counts the extra list sectors at 0x48 and the table sectors at 0x2C. Both are
        // checked, so that the large case really passes the 109 slots and the small ones do not
        // use a list they have no need for.
        EXPECT_EQ(le32At(image, 0x48) > 0, c.difat) << c.what << ": DIFAT sectors " << le32At(image, 0x48);
        EXPECT_EQ(le32At(image, 0x2C) > 109, c.difat) << c.what << ": table sectors " << le32At(image, 0x2C);
    }
}

TEST(CompoundFile, DamagedTablesAndDirectoriesAreCorrupt) {
    // Directory ids 1 to 3 in the order added; "Sub" is the root's middle child, with
    // "Big" to its left and "Small" to its right.
    TCompoundWriter writer;
    writer.AddStream(TCompoundWriter::kRoot, "Big", pattern(5000, 1));
    writer.AddStream(TCompoundWriter::kRoot, "Small", pattern(100, 2));
    writer.AddStorage(TCompoundWriter::kRoot, "Sub");
    const std::string good = writer.Image();
    // Sector n starts at 512 + 512 * n, as the header takes the room of one sector. The header
    // gives the first sector of the directory at 0x30, of the table at 0x4C and of the mini
    // stream's table at 0x3C.
    const size_t entries = 512 + 512 * size_t{le32At(good, 0x30)};
    // Entries are 128 bytes long, so the root and ids 1 to 3 fill exactly one sector of 512. A
    // higher id could lie in a sector elsewhere in the file, where this sum would not find it.
    auto entry = [&](uint32_t id, size_t field) { return entries + 128 * id + field; };
    const size_t fat = 512 + 512 * size_t{le32At(good, 0x4C)};
    const size_t miniFat = 512 + 512 * size_t{le32At(good, 0x3C)};
    // Field 0x74 is the first sector of the stream. For Small, which has only 100 bytes, the
    // number counts 64-byte blocks of the mini stream instead.
    const uint32_t bigStart = le32At(good, entry(1, 0x74));
    const uint32_t smallStart = le32At(good, entry(2, 0x74));

    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        StgResult expected;
    };
    // The fields used are the type at 0x42, the left sibling at 0x44, the child at 0x4C, and the
    // size with its low half at 0x78 and its high half at 0x7C. Big takes ten sectors in a row, so
    // the table entry for bigStart + 1 is the second link of its chain; pointing it back to
    // bigStart closes a loop.
    const Case cases[] = {
        {"a stream's chain loops", [&](std::string& f) { set32At(f, fat + 4 * (bigStart + 1), bigStart); },
         StgResult::Corrupt},
        {"a stream's chain ends in a free sector",
         [&](std::string& f) { set32At(f, fat + 4 * (bigStart + 1), 0xFFFFFFFF); }, StgResult::Corrupt},
        {"a stream starts past the end", [&](std::string& f) { set32At(f, entry(1, 0x74), 0x10000); },
         StgResult::Corrupt},
        {"a stream's size is past the file", [&](std::string& f) { set32At(f, entry(1, 0x78), 1 << 20); },
         StgResult::Corrupt},
        {"two streams share sectors",
         [&](std::string& f) {
             set32At(f, entry(2, 0x74), bigStart);
             // The size has to be raised too: at 100 bytes the new start would be taken as a block
             // of the mini stream, and the two streams would not meet.
             set32At(f, entry(2, 0x78), 5000);
         },
         StgResult::Corrupt},
        {"a mini stream's chain loops", [&](std::string& f) { set32At(f, miniFat + 4 * smallStart, smallStart); },
         StgResult::Corrupt},
        {"a table sector listed twice",
         [&](std::string& f) {
             // The count goes up to 2 and the second slot, at 0x50, repeats the first, so that one
             // sector claims to describe two different parts of the file.
             set32At(f, 0x2C, 2);
             set32At(f, 0x50, le32At(f, 0x4C));
         },
         StgResult::Corrupt},
        {"an entry is its own sibling", [&](std::string& f) { set32At(f, entry(1, 0x44), 1); }, StgResult::Corrupt},
        {"a storage holds itself", [&](std::string& f) { set32At(f, entry(3, 0x4C), 3); }, StgResult::Corrupt},
        {"a storage holds the root", [&](std::string& f) { set32At(f, entry(3, 0x4C), 0); }, StgResult::Corrupt},
        {"a directory id past the directory", [&](std::string& f) { set32At(f, entry(0, 0x4C), 4000); },
         StgResult::Corrupt},
        {"an entry of an unknown type", [&](std::string& f) { f[entry(2, 0x42)] = 3; }, StgResult::Corrupt},
        {"names differing in case only",
         [&](std::string& f) {
             // Names are stored with two bytes a letter, so the letters sit at 0, 2 and 4. Sub
             // becomes bIG, which has the same length and matches Big once case is ignored.
             f[entry(3, 0)] = 'b';
             f[entry(3, 2)] = 'I';
             f[entry(3, 4)] = 'G';
         },
         StgResult::Corrupt},
        // Version 3 readers ignore the high half of a stream's size.
        {"junk in a size's high half", [&](std::string& f) { set32At(f, entry(1, 0x7C), 0xFFFFFFFF); }, StgResult::Ok},
    };
    for (const Case& c : cases) {
        // Damage is done to a fresh copy, so the cases do not add up and their order does not
        // matter.
        std::string image = good;
        c.damage(image);
        std::unique_ptr<TCompoundFile> file;
        EXPECT_EQ(TCompoundFile::OpenImage(image, StgMode::Read, file), c.expected) << c.what;
        if (c.expected == StgResult::Ok && file) {
            // Opening is not enough for the case that is allowed: the stream must also read with
            // its proper length of 5000, which shows that the junk was ignored.
            EXPECT_EQ(get(*file->Root(), "Big"), pattern(5000, 1)) << c.what;
        }
    }

    // Version 4 keeps all 64 bits of a size.
    TCompoundWriter large(12);
    large.AddStream(TCompoundWriter::kRoot, "Big", pattern(5000, 1));
    std::string v4 = large.Image();
    // With 4096-byte sectors the directory starts at 4096 + 4096 * n; 128 more leads to entry 1
    // and 0x7C to the high half of its size. The 5000 bytes then read as 0xFFFFFFFF00001388, which
    // no file can hold.
    set32At(v4, 4096 + 4096 * size_t{le32At(v4, 0x30)} + 128 + 0x7C, 0xFFFFFFFF);
    std::unique_ptr<TCompoundFile> file;
    EXPECT_EQ(TCompoundFile::OpenImage(v4, StgMode::Read, file), StgResult::Corrupt);
}
