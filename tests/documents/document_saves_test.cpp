// Saving real label documents in both forms through the document manager: a read-only
// file is saved only under another name, a name where no file can be made is refused
// with the system's reason, and a Save As that writes nothing leaves the document
// under its old name.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DialogDriver.h"
#include "LabelFileSupport.h"
#include "TestSupport.h"
#include "documents/TCommonDocData.h"
#include "documents/TDocTemplate.h"
#include "documents/TStockDocument.h"
#include "documents/TView.h"
#include "documents/TVordOpenSaveData.h"
#include "documents/TVordRecentFiles.h"
#include "documents/vordDocManager.h"
#include "documents/vordDocument.h"
#include "platform/message_service.h"
#include "services/TLanguageModule.h"
#include "services/messages.h"
#include "tests/documents/IdleApplicationLink.h"

using testing_support::FolderEntries;
using testing_support::ReadFile;
using testing_support::ScopedFileSizeLimit;
using testing_support::TempDir;

namespace {

class PlainView : public QWidget, public TView {
public:
    PlainView(TDocument& doc, QWidget* parent) : QWidget(parent), TView(doc) {}
    ~PlainView() override { DetachFromDocument(); }
    QWidget* GetWindow() override { return this; }
};

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

struct Form {
    const char* extension;
    bool textForm;
};
constexpr Form Forms[] = {{"lbl", false}, {"lbt", true}};

class DocumentSavesTest : public LabelFileTest {
protected:
    void SetUp() override {
        LabelFileTest::SetUp();
        english_ = TLanguageModule::Load(TLanguageModule::EnglishModule);
        ASSERT_TRUE(english_);
        SetLanguageModule(english_.get());
        manager_.RegisterTemplate(std::make_unique<TDocTemplateT<vordDocument, PlainView>>(
            vordDocManager::LabelTemplateId, "VordLabel Label", "*.lbl", "lbl", dir_.path(), 0x4C200002));
        manager_.RegisterTemplate(std::make_unique<TDocTemplateT<TStockDocument, PlainView>>(
            vordDocManager::StockTemplateId, "VordLabel Stock", "*.stk", "stk", dir_.path(), 0x4E000002));
        manager_.RegisterTemplate(std::make_unique<TDocTemplateT<vordDocument, PlainView>>(
            vordDocManager::TextLabelTemplateId, "VordLabel Label (text)", "*.lbt", "lbt", dir_.path(), 0x4E200002));
        manager_.SetRecentFiles(&recent_);
        manager_.SetFileDialogRunner([this](TVordOpenSaveData& data, bool) {
            if (chosen_.empty()) return false;
            data.FileName = chosen_.front();
            chosen_.pop_front();
            // The file type of the chosen name's extension, among those offered.
            for (size_t i = 0; i < data.Templates.size(); ++i)
                if (data.FileName.ends_with("." + data.Templates[i]->GetDefaultExt())) data.FilterIndex = int(i) + 1;
            return true;
        });
        // The question before closing takes the answers the test queues; other boxes OK.
        platform::SetMessageAnswerer([this](const std::string&, const std::string& text, unsigned style) {
            messages_.push_back(text);
            if ((style & platform::MB_TYPEMASK) != platform::MB_YESNOCANCEL || answers_.empty())
                return platform::DefaultAnswer(style);
            const int answer = answers_.front();
            answers_.pop_front();
            return answer;
        });
        SetApplicationLink(&app_);
    }
    void TearDown() override {
        while (!manager_.GetDocuments().empty()) manager_.CloseDoc(*manager_.GetDocuments().back());
        SetApplicationLink(nullptr);
        SetLanguageModule(nullptr);
        LabelFileTest::TearDown();
    }

    // The sample label saved at `path` in its form, then opened through the manager
    // (under another spelling of the path when one is given).
    TDocument* SaveAndOpen(const std::string& path, bool textForm, mode_t mode = 0644, std::string openAs = {}) {
        TCommonDocData::HandOver(MakeSampleLabel().release(), false);
        auto document = std::make_unique<vordDocument>(textForm);
        EXPECT_TRUE(document->InitDoc());
        document->SetDocPath(path);
        EXPECT_TRUE(document->Commit(true)) << path;
        document.reset();
        ::chmod(path.c_str(), mode);
        TDocument* opened = manager_.OpenFile(openAs.empty() ? path : openAs);
        EXPECT_NE(opened, nullptr) << path;
        messages_.clear();
        return opened;
    }

    std::unique_ptr<TLanguageModule> english_;
    TempDir dir_;
    vordDocManager manager_;
    TVordRecentFiles recent_{4};
    IdleApplicationLink app_;
    std::deque<std::string> chosen_;
    std::deque<int> answers_;
    std::vector<std::string> messages_;
};

const char ReadOnlyText[] = "The file is read-only. Save the label under another name.";

// A read-only file, modified and closed with "Yes" to saving under its own name (as the
// save dialog spells it, not as the file was opened): the save dialog says 1263 and the
// question comes again; Save and a commit give 1263 too. The file stays as it was,
// read-only; another name saves the label.
TEST_F(DocumentSavesTest, AReadOnlyFileIsSavedOnlyUnderAnotherName) {
    for (const Form& form : Forms) {
        SCOPED_TRACE(form.extension);
        const std::string path = dir_.file(std::string("locked.") + form.extension);
        TDocument* doc =
            SaveAndOpen(path, form.textForm, 0444, dir_.path() + "/./locked." + std::string(form.extension));
        ASSERT_NE(doc, nullptr);
        ASSERT_FALSE(doc->IsWritable());
        const std::string before = ReadFile(path);
        doc->GetDocData()->GetLabel()->Settings.Title = "Changed";
        doc->SetDirty(true);

        chosen_ = {path};
        answers_ = {platform::IDYES, platform::IDCANCEL};
        EXPECT_FALSE(doc->CanClose());
        EXPECT_EQ(messages_.size(), 3u) << testing::PrintToString(messages_);
        EXPECT_EQ(std::count(messages_.begin(), messages_.end(), ReadOnlyText), 1);

        chosen_ = {path};
        manager_.SetCurrentDoc(doc);
        manager_.CmFileSave();
        EXPECT_EQ(std::count(messages_.begin(), messages_.end(), ReadOnlyText), 2);
        messages_.clear();
        EXPECT_FALSE(doc->Commit(true));
        EXPECT_EQ(messages_, std::vector<std::string>{ReadOnlyText});

        EXPECT_EQ(ReadFile(path), before);
        EXPECT_EQ(ModeOf(path), 0444u);
        EXPECT_TRUE(doc->IsDirty());
        EXPECT_TRUE(doc->IsReadOnlyName()) << doc->GetDocPath();

        const std::string copy = dir_.file(std::string("copy.") + form.extension);
        chosen_ = {copy};
        answers_ = {platform::IDYES};
        messages_.clear();
        EXPECT_TRUE(doc->CanClose()) << testing::PrintToString(messages_);
        EXPECT_EQ(ReadFile(path), before);
        EXPECT_TRUE(std::filesystem::exists(copy));
        EXPECT_EQ(doc->GetDocPath(), copy);
        EXPECT_TRUE(doc->IsWritable()) << "written under a name of its own";
        manager_.CloseDoc(*doc);
    }
}

// Written as a copy elsewhere (what File > Send does), a read-only label or stock stays
// as it was: under its own name and title, modified, and saved only under another name.
TEST_F(DocumentSavesTest, ACopyLeavesAReadOnlyDocumentAsItWas) {
    struct Kind {
        const char* extension;
        bool textForm, stock;
    };
    for (const Kind& kind : {Kind{"lbl", false, false}, Kind{"lbt", true, false}, Kind{"stk", false, true}}) {
        SCOPED_TRACE(kind.extension);
        const std::string path = dir_.file(std::string("locked.") + kind.extension);
        const std::string copy = dir_.file(std::string("copy.") + kind.extension);
        TDocument* doc = nullptr;
        if (kind.stock) {
            TCommonDocData::HandOver(MakeLabel(true).release(), true);
            {
                TStockDocument made;
                ASSERT_TRUE(made.InitDoc());
                made.SetDocPath(path);
                ASSERT_TRUE(made.Commit(true));
            }
            ::chmod(path.c_str(), 0444);
            doc = manager_.OpenFile(path);
        } else {
            doc = SaveAndOpen(path, kind.textForm, 0444);
        }
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(doc->IsReadOnlyName());
        const std::string bytes = ReadFile(path), title = doc->GetTitle();
        doc->SetDirty(true);

        ASSERT_TRUE(doc->CommitCopy(copy));
        EXPECT_TRUE(std::filesystem::exists(copy));
        EXPECT_EQ(doc->GetDocPath(), path);
        EXPECT_EQ(doc->GetTitle(), title);
        EXPECT_TRUE(doc->IsDirty());
        EXPECT_FALSE(doc->IsWritable());
        EXPECT_TRUE(doc->IsReadOnlyName());
        messages_.clear();
        EXPECT_FALSE(doc->Commit(true));
        EXPECT_EQ(messages_, std::vector<std::string>{ReadOnlyText});
        EXPECT_EQ(ReadFile(path), bytes);
        EXPECT_EQ(ModeOf(path), 0444u);
        doc->SetDirty(false);
        manager_.CloseDoc(*doc);
    }
}

// A label file that cannot be made says why, naming the path, in both forms alike; the
// text form makes no folder.
TEST_F(DocumentSavesTest, AFileThatCannotBeMadeSaysWhyNamingThePath) {
    std::filesystem::create_directory(dir_.file("folder.lbl"));
    std::filesystem::create_directory(dir_.file("folder.lbt"));
    testing_support::WriteFile(dir_.file("plain"), "a file");
    for (const Form& form : Forms) {
        SCOPED_TRACE(form.extension);
        const std::string ext = form.extension;
        const struct {
            std::string path;
            const char* reason;
        } cases[] = {
            {dir_.file("gone/new." + ext), "No such file or directory"},
            {dir_.file("folder." + ext), "Is a directory"},
            {dir_.file("plain/new." + ext), "Not a directory"},
        };
        TDocument* doc = SaveAndOpen(dir_.file("kept." + ext), form.textForm);
        ASSERT_NE(doc, nullptr);
        const auto entries = FolderEntries(dir_.path());
        for (const auto& c : cases) {
            messages_.clear();
            doc->SetDocPath(c.path);
            doc->SetDirty(true);
            EXPECT_FALSE(doc->Commit(true)) << c.path;
            EXPECT_EQ(messages_,
                      std::vector<std::string>{"Error: The data cannot be written.\r\n" + c.path + ": " + c.reason});
            EXPECT_TRUE(doc->IsDirty());
        }
        EXPECT_EQ(FolderEntries(dir_.path()), entries) << "no folder made, nothing left";
        EXPECT_FALSE(std::filesystem::exists(dir_.file("gone")));
        manager_.CloseDoc(*doc);
    }
}

// A Save As that writes nothing (here the disk fills) leaves the document under its old
// name and in its old form, as nothing was written under the new one.
TEST_F(DocumentSavesTest, ASaveAsThatWritesNothingKeepsTheOldName) {
    for (const Form& form : Forms) {
        for (const Form& to : Forms) {
            SCOPED_TRACE(std::string(form.extension) + " as " + to.extension);
            const std::string path = dir_.file(std::string("old.") + form.extension);
            TDocument* doc = SaveAndOpen(path, form.textForm);
            ASSERT_NE(doc, nullptr);
            const std::string before = ReadFile(path);
            TDocTemplate* const old = doc->GetTemplate();
            const std::string target = dir_.file(std::string("new.") + to.extension);
            chosen_ = {target};
            {
                ScopedFileSizeLimit limit(512);
                manager_.CmFileSaveAs();
            }
            TDocument* current = manager_.GetCurrentDoc();
            ASSERT_NE(current, nullptr);
            EXPECT_EQ(current->GetDocPath(), path);
            EXPECT_EQ(current->GetTitle(), std::string("old.") + form.extension);
            EXPECT_EQ(current->GetTemplate(), old);
            EXPECT_EQ(dynamic_cast<vordDocument&>(*current).IsTextForm(), form.textForm);
            EXPECT_FALSE(std::filesystem::exists(target));
            EXPECT_EQ(ReadFile(path), before);
            ASSERT_FALSE(messages_.empty());
            EXPECT_NE(messages_.back().find(": File too large"), std::string::npos) << messages_.back();

            // Saved again under its old name, it is written in its own form.
            current->SetDirty(true);
            EXPECT_TRUE(current->Commit(true));
            EXPECT_EQ(ReadFile(path).starts_with("[GENERAL]"), form.textForm);
            manager_.CloseDoc(*current);
            messages_.clear();
        }
    }
}

// Save As in the real dialog, a name typed with the other form's extension while the file
// type shows the label's own form: the file is written in the form its extension says, so
// that File > Open reads it, and the document takes that form.
TEST_F(DocumentSavesTest, SaveAsWritesTheFormTheTypedExtensionSays) {
    manager_.SetFileDialogRunner(nullptr);
    for (const Form& form : Forms) {
        const Form& to = form.textForm ? Forms[0] : Forms[1];
        SCOPED_TRACE(std::string(form.extension) + " typed as " + to.extension);
        TDocument* doc = SaveAndOpen(dir_.file(std::string("old.") + form.extension), form.textForm);
        ASSERT_NE(doc, nullptr);
        const std::string target = dir_.file(std::string("pallet.") + to.extension);
        std::string shownType;
        {
            testing_support::ScopedModalDriver driver([&](QDialog& running) {
                auto& dialog = dynamic_cast<QFileDialog&>(running);
                shownType = dialog.selectedNameFilter().toStdString();
                auto* name = running.findChild<QLineEdit*>("fileNameEdit");
                ASSERT_NE(name, nullptr);
                testing_support::TypeInto(name, QString::fromStdString(target));
                auto* buttons = running.findChild<QDialogButtonBox*>();
                ASSERT_NE(buttons, nullptr);
                for (QAbstractButton* button : buttons->buttons())
                    if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                        QTest::mouseClick(button, Qt::LeftButton);
            });
            manager_.CmFileSaveAs();
        }
        EXPECT_NE(shownType.find(std::string("*.") + form.extension), std::string::npos) << shownType;
        ASSERT_TRUE(std::filesystem::exists(target));
        EXPECT_EQ(ReadFile(target).starts_with("[GENERAL]"), to.textForm);
        TDocument* current = manager_.GetCurrentDoc();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->GetDocPath(), target);
        EXPECT_EQ(dynamic_cast<vordDocument&>(*current).IsTextForm(), to.textForm);
        EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
        while (!manager_.GetDocuments().empty()) manager_.CloseDoc(*manager_.GetDocuments().back());

        TDocument* opened = manager_.OpenFile(target);
        ASSERT_NE(opened, nullptr) << testing::PrintToString(messages_);
        EXPECT_EQ(dynamic_cast<vordDocument&>(*opened).GetLabel()->GetObjects().size(),
                  MakeSampleLabel()->GetObjects().size());
        manager_.CloseDoc(*opened);
        messages_.clear();
    }
}

}  // namespace
