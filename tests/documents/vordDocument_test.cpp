/*
 * Tests how labels, templates and stocks are saved to disk and opened again, and what remains when
 * either step fails. A label is handed over, a document is made around it, and InitDoc runs before
 * Commit writes or Open reads. Round trips save a sample, open it, save it under a second path and
 * compare the two files byte for byte. Failure tests damage a saved file or block the write, then
 * check the result, the modified mark, the old file and the messages. The plain fixture looks for
 * message ids, while the one with the English module compares whole texts.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <QImage>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

#include "LabelFileSupport.h"
#include "StoredLabel.h"
#include "services/TDeskTop.h"
#include "services/TLanguageModule.h"
#include "services/messages.h"
#include "documents/TCommonDocData.h"
#include "documents/TStockDocument.h"
#include "documents/vordDocument.h"
#include "label/TGraphics.h"
#include "label/TLabel.h"
#include "label/TOleObject.h"
#include "platform/TXOwl.h"
#include "variables/TVar.h"

using testing_support::FolderEntries;
using testing_support::ReadFile;
using testing_support::ScopedFileSizeLimit;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Matches the decimal id anywhere in a text, so 1168 would also be found inside 11680. It relies
// on the message carrying its number, which is why the tests that load the English module compare
// the wording instead.
bool Mentions(const std::vector<std::string>& messages, int id) {
    for (const std::string& text : messages)
        if (text.find(std::to_string(id)) != std::string::npos) return true;
    return false;
}

}  // namespace

// Gives each test its own folder and the steps for making, opening and saving a document in the
// order they must run. GoogleTest builds a new fixture for every test, so file names such as
// first.lbl can be reused between tests.
class DocumentStorageTest : public LabelFileTest {
protected:
    // A document made for `path` around `label` (handed over as the next label).
    std::unique_ptr<vordDocument> MakeDocument(std::unique_ptr<TLabel> label, const std::string& path,
                                               bool textForm = false) {
        // release() gives up the caller's ownership, so a document has to follow to pick the label
        // up. The flag is false for a label and true for a stock.
        TCommonDocData::HandOver(label.release(), false);
        auto document = std::make_unique<vordDocument>(textForm);
        document->SetDocPath(path);
        return document;
    }
    // Uses EXPECT and not ASSERT because ASSERT returns without a value and cannot stand in a
    // function that returns one. After a failed open the document is still returned and the test
    // goes on.
    std::unique_ptr<vordDocument> OpenDocument(const std::string& path, bool textForm = false) {
        auto document = MakeDocument(MakeLabel(), path, textForm);
        EXPECT_TRUE(document->InitDoc()) << path;
        EXPECT_TRUE(document->Open(0)) << path;
        return document;
    }
    // Saves a new document at `path`.
    void Save(std::unique_ptr<TLabel> label, const std::string& path, bool textForm = false) {
        // The document goes through InitDoc with an empty path, as a new one, and gets its real
        // path only before the commit. OpenDocument does the reverse and sets the path first. A
        // failed ASSERT here leaves only this helper, not the calling test.
        auto document = MakeDocument(std::move(label), "", textForm);
        ASSERT_TRUE(document->InitDoc());
        document->SetDocPath(path);
        ASSERT_TRUE(document->Commit(true)) << path;
    }

    TempDir dir_;
};

TEST_F(DocumentStorageTest, ALabelFileSavesEveryStreamAsItWasRead) {
    // The setting is shared through DeskTop(), so the test sets the value it depends on. The four
    // zero bytes expected for the preview below follow from it.
    DeskTop().SavePreview = false;
    const std::string first = dir_.file("first.lbl"), second = dir_.file("second.lbl");
    Save(MakeSampleLabel(), first);
    auto document = OpenDocument(first);
    EXPECT_FALSE(document->IsDirty());
    EXPECT_EQ(document->GetLabel()->GetObjects().size(), 5u);
    // Save As: the old file stays as it was.
    const std::string before = ReadFile(first);
    document->SetDocPath(second);
    ASSERT_TRUE(document->Commit(true));
    EXPECT_EQ(ReadFile(first), before);

    const auto a = StoredStreams(first), b = StoredStreams(second);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : a) names.push_back(name);
    // The names stand in byte order. Digits sort before letters, so V26 comes before V2R3, and a
    // space sorts before a digit, so V3 Data comes before V30 Data.
    EXPECT_EQ(names, (std::vector<std::string>{"Contents", "OcDocument", "V21R2 Data", "V21R6 Data", "V26 Data",
                                               "V2R3 Data", "V2R4 Data", "V2R5 Data", "V3 Data", "V30 Data",
                                               "VORD Preview"}));
    // Equal counts, together with finding each name of the first file in the second, prove that
    // both hold the same set of streams.
    ASSERT_EQ(b.size(), a.size());
    for (const auto& [name, bytes] : a)
        EXPECT_EQ(testing_support::BytesDifference("first " + name, bytes, "second " + name, b.at(name)), "");
    EXPECT_EQ(testing_support::BytesDifference("preview", a.at("VORD Preview"), "none", std::string(4, '\0')), "")
        << "no preview unless the setting asks for one";
    // With no parts the list is still written: the next id and a count, both zero.
    EXPECT_EQ(a.at("OcDocument"), std::string(6, '\0'));
}

TEST_F(DocumentStorageTest, ThePreviewStreamHoldsAPackedSixteenColourPicture) {
    DeskTop().SavePreview = true;
    const std::string path = dir_.file("preview.lbl");
    Save(MakeSampleLabel(), path);
    // Put back at once so that the setting does not carry over into later tests. A failed ASSERT
    // inside Save returns only from Save, so this line is still reached.
    DeskTop().SavePreview = false;
    const std::string preview = StoredStreams(path).at("VORD Preview");
    // The smallest size is a four-byte count, a 40-byte bitmap header and 16 palette entries of
    // four bytes. Stopping here also keeps the reads below inside the string.
    ASSERT_GT(preview.size(), 4u + 40u + 64u);
    // Builds a little-endian number from width bytes. The cast to uint8_t comes first because a
    // negative char would otherwise spread its sign over the higher bytes.
    auto le = [&](size_t at, int width) {
        uint32_t value = 0;
        for (int i = 0; i < width; ++i) value |= uint32_t(uint8_t(preview[at + size_t(i)])) << (8 * i);
        return value;
    };
    // The leading count covers what follows it and not its own four bytes. The bitmap header
    // therefore starts at offset 4, which puts its size at 4, width at 8, height at 12 and bits
    // per pixel at 18.
    EXPECT_EQ(le(0, 4), preview.size() - 4);
    EXPECT_EQ(le(4, 4), 40u);
    EXPECT_EQ(le(8, 4), 100u);
    EXPECT_EQ(le(12, 4), 100u);
    EXPECT_EQ(le(18, 2), 4u) << "bits per pixel";
    // A row of 100 pixels at four bits takes 50 bytes and is padded to a multiple of four, giving
    // 52. The whole stream is 4 + 40 + 64 + 5200 = 5308 bytes.
    EXPECT_EQ(preview.size(), 4u + 40u + 64u + 52u * 100u);
}

TEST_F(DocumentStorageTest, ATemplateSavesKeyForKeyAsItWasRead) {
    const std::string first = dir_.file("first.lbt"), second = dir_.file("second.lbt");
    Save(MakeSampleLabel(), first, true);
    const std::string text = ReadFile(first);
    EXPECT_NE(text.find("Magic=\"VordLabel\""), std::string::npos);
    EXPECT_NE(text.find("[PARAGRAPH1]"), std::string::npos);
    EXPECT_NE(text.find("[CONC1]"), std::string::npos);
    EXPECT_NE(text.find("RFIDBlockData1=\"CAFE\""), std::string::npos) << text;

    auto document = OpenDocument(first, true);
    TLabel& label = *document->GetLabel();
    EXPECT_EQ(label.GetObjects().size(), 5u);
    EXPECT_EQ(label.RFID.RFIDID, 3);
    document->SetDocPath(second);
    ASSERT_TRUE(document->Commit(true));
    // Comparing the whole text also catches a changed key order, number format or line ending,
    // which the searches above would miss.
    EXPECT_EQ(ReadFile(second), text);
}

TEST_F(DocumentStorageTest, ATemplateWithoutAVersionReadsAsVersion24) {
    const std::string path = dir_.file("old.lbt");
    Save(MakeSampleLabel(), path, true);
    std::string text = ReadFile(path);
    const size_t at = text.find("Version=29\r\n");
    ASSERT_NE(at, std::string::npos);
    // Twelve characters are the ten of Version=29 plus the carriage return and line feed, so no
    // blank line is left behind.
    text.erase(at, 12);
    WriteFile(path, text);
    auto document = OpenDocument(path, true);
    EXPECT_EQ(document->GetLabel()->GetObjects().size(), 5u);
    EXPECT_EQ(document->GetLabel()->GetVersion(), 29) << "written back as the current version";
}

// Each form needs its own way to fail, since the template is written to a temporary file and the
// label file goes through a writer that limits names. Both must end with the same message and the
// same untouched file.
TEST_F(DocumentStorageTest, AFailedSaveKeepsTheOldFileAndTheDocumentModified) {
    struct Case {
        const char* file;
        bool textForm;
        int message;
    };
    for (const Case& c : {Case{"kept.lbl", false, 10004}, Case{"kept.lbt", true, 10004}}) {
        const std::string path = dir_.file(c.file);
        Save(MakeSampleLabel(), path, c.textForm);
        const std::string before = ReadFile(path);
        auto document = OpenDocument(path, c.textForm);
        if (c.textForm) {
            // The new text goes beside the old file first; a folder in its way stops it.
            const std::string blocker = path + ".tmp" + std::to_string(::getpid());
            std::filesystem::create_directory(blocker);
            // A file inside keeps the folder from being removed as an empty one, so the obstacle
            // stays for the whole save.
            WriteFile(blocker + "/keep", "x");
        } else {
            // A name longer than a stored name can be stops the writer.
            (*document->GetLabel()->GetVariables().begin())->Name = "ThirteenChars";
        }
        // A document just opened is not modified. Without this mark the check after the failed
        // commit could not show that the mark was kept.
        document->SetDirty(true);
        EXPECT_FALSE(document->Commit(true)) << c.file;
        EXPECT_TRUE(document->IsDirty()) << c.file;
        EXPECT_EQ(ReadFile(path), before) << c.file;
        EXPECT_TRUE(Mentions(TakeMessages(), c.message)) << c.file;
    }
}

// Hostile files and failed saves, with the messages as the user reads them.
class HostileDocumentTest : public DocumentStorageTest {
protected:
    // The fixture keeps the module in english_ because SetLanguageModule receives only a raw
    // pointer. The module must live as long as it is set.
    void SetUp() override {
        DocumentStorageTest::SetUp();
        english_ = TLanguageModule::Load(TLanguageModule::EnglishModule);
        ASSERT_TRUE(english_);
        SetLanguageModule(english_.get());
    }
    void TearDown() override {
        // Cleared before the fixture's members are destroyed, since the pointer would otherwise
        // outlive the module that english_ frees.
        SetLanguageModule(nullptr);
        DocumentStorageTest::TearDown();
    }
    // The one message shown since the last call.
    std::string TakeMessage() {
        const std::vector<std::string> messages = TakeMessages();
        // An unexpected second message fails the test here, even if the first one has the right
        // text. With no message at all an empty string is returned, because front() on an empty
        // vector is undefined.
        EXPECT_EQ(messages.size(), 1u);
        return messages.empty() ? std::string() : messages.front();
    }

    std::unique_ptr<TLanguageModule> english_;
};

// A disk that fills (here: the file-size limit) while a label is saved: the message
// names the file and the reason, the document stays modified, the old file stays as it
// was and nothing is left beside it. With room again the same document saves.
TEST_F(HostileDocumentTest, ASaveOnAFullDiskSaysWhereAndWhyAndLosesNothing) {
    for (const auto& [file, textForm] : {std::pair{"full.lbl", false}, std::pair{"full.lbt", true}}) {
        const std::string path = dir_.file(file);
        Save(MakeSampleLabel(), path, textForm);
        const std::string before = ReadFile(path);
        // The folder listing is taken while only the good file is there, so a temporary file left
        // by the failed save would show up as a difference.
        const auto entries = FolderEntries(dir_.path());
        auto document = OpenDocument(path, textForm);
        // The changed title makes the later successful save differ from the old bytes, which is
        // how the retry is shown to have really written.
        document->GetLabel()->Settings.Title = "Changed";
        document->SetDirty(true);
        {
            // The limit applies only inside this block. It has to be lifted before the retry
            // below, which uses the same document without making or marking it again.
            ScopedFileSizeLimit limit(512);
            EXPECT_FALSE(document->Commit(true)) << file;
        }
        EXPECT_TRUE(document->IsDirty()) << file;
        EXPECT_EQ(ReadFile(path), before) << file;
        EXPECT_EQ(FolderEntries(dir_.path()), entries) << file;
        EXPECT_EQ(TakeMessage(), "Error: The data cannot be written.\r\n" + path + ": File too large") << file;

        EXPECT_TRUE(document->Commit(true)) << file;
        EXPECT_NE(ReadFile(path), before) << file;
    }
}

// Damaged templates: a count larger than the sections present or than the binary form
// could hold fails the read, naming the key, instead of reading defaults in place of
// the missing records without end.
TEST_F(HostileDocumentTest, ATemplateCountingMoreThanItHoldsFailsNamingTheCount) {
    const std::string good = dir_.file("good.lbt");
    Save(MakeSampleLabel(), good, true);
    const std::string text = ReadFile(good);
    struct Case {
        const char* from;
        const char* to;
        const char* detail;  // below the message
    };
    // Three kinds of check are covered: the value must be a whole number, lie within 0 to 32767
    // and agree with the numbered sections. With nTexts=30000 the range is met and TEXT1 exists,
    // so the read stops at TEXT2. With nTexts=0 the leftover TEXT1 gives the mismatch away.
    const Case cases[] = {
        {"nLinFuncFunctions=0", "nLinFuncFunctions=2000000000", "nLinFuncFunctions is 2000000000, outside 0 to 32767"},
        {"nLinFuncFunctions=0", "nLinFuncFunctions=3", "nLinFuncFunctions is 3, and the file has no section LINFUNC1"},
        {"nEuroFunctions=0", "nEuroFunctions=5", "nEuroFunctions is 5, and the file has no section EURO1"},
        {"nInputVars=2", "nInputVars=2000000000", "nInputVars is 2000000000, outside 0 to 32767"},
        {"nTexts=1", "nTexts=-1", "nTexts is -1, outside 0 to 32767"},
        {"nTexts=1", "nTexts=30000", "nTexts is 30000, and the file has no section TEXT2"},
        {"nTexts=1", "nTexts=abc", "[GENERAL] nTexts is abc, not a whole number"},
        {"nTexts=1", "nTexts=0", "nTexts is 0, and the file also has section TEXT1"},
    };
    for (const Case& c : cases) {
        std::string damaged = text;
        const size_t at = damaged.find(c.from);
        // The cases depend on the counts the sample label writes, such as one text and two input
        // variables. If the sample changes, the search text must change with it.
        ASSERT_NE(at, std::string::npos) << c.from;
        damaged.replace(at, std::strlen(c.from), c.to);
        const std::string path = dir_.file("damaged.lbt");
        WriteFile(path, damaged);
        // OpenDocument would not do here, because it reports a failed open as a test failure.
        auto document = MakeDocument(MakeLabel(), path, true);
        ASSERT_TRUE(document->InitDoc());
        EXPECT_FALSE(document->Open(0)) << c.to;
        EXPECT_EQ(TakeMessage(), std::string("Error: The file cannot be read: its data is damaged.\r\n") + c.detail);
    }
}

// A hand-written template need not carry the magic value, which is read and not compared;
// a text file without the template's first section is no template.
TEST_F(HostileDocumentTest, ATemplateWithoutTheMagicValueOpens) {
    const std::string path = dir_.file("hand.lbt");
    Save(MakeSampleLabel(), path, true);
    std::string text = ReadFile(path);
    const size_t at = text.find("Magic=\"VordLabel\"\r\n");
    ASSERT_NE(at, std::string::npos);
    // Nineteen characters are the 17 of the key with its quoted value plus the line ending.
    text.erase(at, 19);
    WriteFile(path, text);
    auto document = OpenDocument(path, true);
    EXPECT_EQ(document->GetLabel()->GetObjects().size(), 5u);
    EXPECT_TRUE(TakeMessages().empty());

    // The section is one a template may hold, but GENERAL is absent, so the refusal rests on the
    // missing first section and not on unreadable text.
    WriteFile(path, "[TEXT1]\r\nKind=301\r\n");
    auto notTemplate = MakeDocument(MakeLabel(), path, true);
    ASSERT_TRUE(notTemplate->InitDoc());
    EXPECT_FALSE(notTemplate->Open(0));
    EXPECT_EQ(TakeMessage(), "Error: The label file has no label in it.\r\n" + path + ": no section GENERAL");
}

// A picture whose header claims gigabytes is refused unread: the label opens without it,
// and the picture failure names the file.
TEST_F(HostileDocumentTest, ALabelNamingAPictureThatClaimsGigabytesOpensWithoutLoadingIt) {
    const std::string bmp = dir_.file("logo.bmp"), pcx = dir_.file("logo.pcx");
    QImage bitmap(8, 8, QImage::Format_RGB32);
    bitmap.fill(Qt::black);
    // A real picture is needed while the label is built and saved. Its name is swapped for the
    // oversized file only afterwards, in the template's text.
    ASSERT_TRUE(bitmap.save(QString::fromStdString(bmp), "BMP"));
    auto label = MakeSampleLabel();
    label->AddObject(new TGraphics(label.get(), label->IncLastObjectId(), 100, 100, bmp), false);
    const std::string path = dir_.file("picture.lbt");
    Save(std::move(label), path, true);
    std::string text = ReadFile(path);
    const size_t at = text.find(bmp);
    ASSERT_NE(at, std::string::npos);
    WriteFile(path, text.replace(at, bmp.size(), pcx));

    // 30000 x 30000 dots in 4 planes of 65535 bytes a line: 7.8 GB from 130 bytes.
    std::string header(128, '\0');
    header[0] = 0x0A;
    header[1] = 5;
    header[2] = 1;
    header[3] = 1;
    // PCX stores the largest x in bytes 8 and 9 and the largest y in bytes 10 and 11, low byte
    // first. 0x752F is 29999, and counting from zero makes 30000 dots each way.
    header[8] = header[10] = char(0x2F);  // 29999
    header[9] = header[11] = char(0x75);
    header[65] = 4;
    header[66] = header[67] = char(0xFF);
    // The explicit length of two is needed because the literal ends in a zero byte that would
    // otherwise be dropped. Added to the 128-byte header it makes the 130 bytes.
    WriteFile(pcx, header + std::string("\xFF\x00", 2));

    auto document = OpenDocument(path, true);
    // The picture keeps its place and its file's name, without a picture: every print names it.
    EXPECT_EQ(document->GetLabel()->GetObjects().size(), 6u);
    const TGraphics* picture = nullptr;
    for (TObject* object : document->GetLabel()->GetObjects())
        if (auto* graphics = dynamic_cast<TGraphics*>(object)) picture = graphics;
    ASSERT_NE(picture, nullptr);
    // The flag and the null Dib go together, so code that uses the picture's data must allow for
    // an object that has a file name but no bitmap.
    EXPECT_TRUE(picture->NotLoaded);
    EXPECT_EQ(picture->Dib, nullptr);
    EXPECT_EQ(picture->FileName, pcx);
    EXPECT_EQ(TakeMessage(), "The picture cannot be loaded.\r\nThe picture cannot be loaded: " + pcx);
}

TEST_F(DocumentStorageTest, ALabelWithAnEmbeddedObjectIsNotSavedAsATemplate) {
    auto label = MakeSampleLabel();
    auto* embedded = new TOleObject(label.get(), label->IncLastObjectId());
    embedded->PartName = "Part";
    label->AddObject(embedded, false);
    auto document = MakeDocument(std::move(label), "", true);
    ASSERT_TRUE(document->InitDoc());
    const std::string path = dir_.file("embedded.lbt");
    document->SetDocPath(path);
    document->SetDirty(true);
    EXPECT_FALSE(document->Commit(true));
    EXPECT_TRUE(document->IsDirty());
    // The refusal must come before anything is created at the path, so not even an empty template
    // remains.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(Mentions(TakeMessages(), 1168));
}

// An embedded object deleted keeps its part in the file while Undo may bring it back; once
// nothing holds the part (the label opened again), the next save leaves it out, name and
// storage.
TEST_F(DocumentStorageTest, APartNothingHoldsIsNotWrittenAgain) {
    const std::string path = dir_.file("embedded.lbl");
    // Works on a copy, because the commits below rewrite the file and the shared test data must
    // stay unchanged.
    std::filesystem::copy_file(testing_support::TestDataFolder() + "/corpus/embedded.lbl", path);
    // The part list's names, and the storages of the file's root.
    const auto stored = [&] {
        // Each call opens the file on disk again, so it shows the result of the latest commit and
        // not the document's state in memory. The file object is local and is released on return,
        // before the next save.
        std::unique_ptr<platform::TCompoundFile> file;
        EXPECT_EQ(platform::TCompoundFile::Open(path, platform::StgMode::Read, file), platform::StgResult::Ok);
        std::vector<platform::StgElement> elements;
        if (file) file->Root()->EnumElements(elements);
        std::vector<std::string> storages;
        for (const platform::StgElement& element : elements)
            if (element.Kind == platform::StgKind::Storage) storages.push_back(element.Name);
        return std::pair{StoredStreams(path)["OcDocument"], storages};
    };
    // Declared outside the block because the name is still needed after the first document, and
    // with it the undo history, has been destroyed.
    std::string part;
    {
        auto document = OpenDocument(path);
        TLabel& label = *document->GetLabel();
        TOleObject* embedded = nullptr;
        for (TObject* object : label.GetObjects())
            if (auto* ole = dynamic_cast<TOleObject*>(object)) embedded = ole;
        ASSERT_NE(embedded, nullptr);
        part = embedded->PartName;
        ASSERT_FALSE(part.empty());
        // Proves that the name is in the list to begin with, so that its absence at the end means
        // something.
        ASSERT_NE(stored().first.find(part), std::string::npos);
        label.DeselectAll();
        label.SelectObject(embedded, true);
        label.DeleteSelection();
        ASSERT_TRUE(document->Commit(true));
        EXPECT_NE(stored().first.find(part), std::string::npos) << "Undo may bring it back";
        ASSERT_TRUE(label.Undo(true));
        ASSERT_TRUE(document->Commit(true));
        EXPECT_NE(stored().first.find(part), std::string::npos);
        // Redo deletes the object again, so the last save in this block holds a label without it.
        // The next open then finds no object that refers to the part.
        ASSERT_TRUE(label.Redo());
        ASSERT_TRUE(document->Commit(true));
    }
    auto document = OpenDocument(path);
    for (TObject* object : document->GetLabel()->GetObjects()) EXPECT_NE(object->Kind, TObject::KindOle);
    document->SetDirty(true);
    ASSERT_TRUE(document->Commit(true));
    const auto [list, storages] = stored();
    EXPECT_EQ(list.find(part), std::string::npos);
    // An entry would add its name after these six bytes, so the size shows that the list is empty
    // and not merely missing this one name.
    EXPECT_EQ(list.size(), 6u) << "the next id and a count of none";
    EXPECT_EQ(std::count(storages.begin(), storages.end(), part), 0);
    EXPECT_EQ(document->GetParts().size(), 0u);
}

TEST_F(DocumentStorageTest, ALabelFileWithoutItsBodyDoesNotOpen) {
    const std::string path = dir_.file("empty.lbl");
    // The container itself is well formed but holds a single empty stream and none of the others a
    // saved label has, such as Contents.
    MakeCompoundFile(path, {{"V30 Data", ""}});
    auto document = MakeDocument(MakeLabel(), path);
    ASSERT_TRUE(document->InitDoc());
    EXPECT_FALSE(document->Open(0));
    EXPECT_TRUE(Mentions(TakeMessages(), 10001));
}

TEST_F(DocumentStorageTest, ThePartListIsReadUpToANameTooLong) {
    const std::string good = dir_.file("good.lbl");
    Save(MakeSampleLabel(), good);
    // The other streams come from a good save, so only the replaced part list can make the open
    // fail.
    auto streams = StoredStreams(good);
    const std::string part(33, 'P');
    streams["OcDocument"] = std::string("\x02\x00\x02\x00\x00\x00\x04\x00Part\x21\x00", 12) + part;
    const std::string bad = dir_.file("bad.lbl");
    MakeCompoundFile(bad, streams);
    auto document = MakeDocument(MakeLabel(), bad);
    ASSERT_TRUE(document->InitDoc());
    EXPECT_FALSE(document->Open(0));
    // The entry read before the bad one stays in the document although Open returns false, so a
    // failed open does not mean an empty part list.
    EXPECT_EQ(document->GetParts().size(), 1u);
    EXPECT_EQ(document->GetParts()[0]->GetName(), "Part");
}

TEST_F(DocumentStorageTest, AStockIsOnePlainFileSavedAsItWasRead) {
    const std::string first = dir_.file("first.stk"), second = dir_.file("second.stk");
    auto label = MakeLabel(true);
    label->Settings.Title = "Stock";
    label->Settings.LabelSizeX = 5000;
    label->Settings.SetupUnits(*label);
    TCommonDocData::HandOver(label.release(), true);
    {
        // The block ends the first document's life before its file is read and a second one is
        // opened.
        TStockDocument document;
        ASSERT_TRUE(document.InitDoc());
        document.SetDocPath(first);
        ASSERT_TRUE(document.Commit(true));
    }
    const std::string bytes = ReadFile(first);
    // The version, then the preview block: a zero count while previews are not saved.
    EXPECT_EQ(bytes.substr(0, 18), std::string("\x0A\x00VordPower\x00\x1D\x00\x00\x00\x00\x00", 18));

    // No label is handed over this time, yet the document has a stock label once Open has run.
    TStockDocument document;
    document.SetDocPath(first);
    ASSERT_TRUE(document.InitDoc());
    ASSERT_TRUE(document.Open(0));
    EXPECT_TRUE(document.GetLabel()->IsStock());
    EXPECT_EQ(document.GetLabel()->Settings.Title, "Stock");
    document.SetDocPath(second);
    ASSERT_TRUE(document.Commit(true));
    EXPECT_EQ(ReadFile(second), bytes);

    // A file that cannot be made there says why and keeps the document modified.
    document.SetDocPath(dir_.file("missing/folder/x.stk"));
    // A plain file stands where the path needs a folder, so the system reports "Not a directory"
    // and not a missing file.
    WriteFile(dir_.file("missing"), "a file where a folder should be");
    EXPECT_FALSE(document.Commit(true));
    EXPECT_TRUE(document.IsDirty());
    const std::vector<std::string> shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(dir_.file("missing/folder/x.stk") + ": Not a directory"), std::string::npos) << shown[0];

    // A stock that is not there makes Open throw, where the label and template failures above
    // return false. The path is passed straight to Open here, without SetDocPath.
    TStockDocument unreadable;
    EXPECT_THROW(unreadable.Open(0, dir_.file("none.stk")), TXOwl);
}
