// The open dialogs' previews: the heads of label and stock files read without the
// label, and pictures shown as they load, in the real dialogs of the language module.
#include "documents/TBitmapOpenDialog.h"
#include "documents/TLabelOpenDialog.h"

#include "DialogDriver.h"
#include "LabelFileSupport.h"
#include "services/TDeskTop.h"
#include "services/TLanguageModule.h"
#include "services/messages.h"
#include "controls/TIO.h"
#include "documents/TCommonDocData.h"
#include "documents/vordDocument.h"
#include "platform/message_service.h"
#include "platform/window_ids.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <sstream>

using testing_support::SaveGrab;
using testing_support::ScopedModalDriver;
using testing_support::SelectInFileDialog;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

constexpr int PreviewTemplate = 1001;

// What a dialog shows: the three texts in the order of controls 102, 103 and 105.
template <class Dialog>
class Shown : public Dialog {
public:
    using Dialog::Dialog;
    std::array<std::string, 3> Texts() const {
        std::array<std::string, 3> texts;
        const int ids[] = {Dialog::IDC_TEXT1, Dialog::IDC_TEXT2, Dialog::IDC_TEXT3};
        for (size_t i = 0; i < texts.size(); ++i)
            texts[i] = qobject_cast<QLabel*>(platform::FindWindowById(this, ids[i]))->text().toStdString();
        return texts;
    }
    QSize Picture() const {
        return Dialog::PreviewPicture ? QSize(Dialog::PreviewPicture->Width(), Dialog::PreviewPicture->Height())
                                      : QSize();
    }
};

// Stream-object bytes written by `write`.
template <class F>
std::string Bytes(F write) {
    std::ostringstream out;
    TIO io(nullptr, &out);
    write(io);
    return out.str();
}

std::string Head(int version, const char* title, const char* description, const char* author,
                 const std::string& preview = {}) {
    return Bytes([&](TIO& io) {
               if (version > 0) {
                   io.Write("VordPower");
                   io.Write(short(version));
               }
           }) +
           preview + Bytes([&](TIO& io) {
               io.Write(title);
               io.Write(description);
               io.Write(author);
           });
}

// A preview block: the count and a packed bitmap of `size` (or just a count).
std::string PreviewBlock(QSize size, int32_t count = -1) {
    std::vector<uint8_t> packed;
    if (size.isValid()) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        packed = TDib::FromImage(image)->GetPacked();
    }
    return Bytes([&](TIO& io) {
        io.Write(ULong32(count < 0 ? uint32_t(packed.size()) : uint32_t(count)));
        if (!packed.empty()) io.Write(static_cast<const void*>(packed.data()), Long32(int32_t(packed.size())));
    });
}

class OpenDialogPreviewTest : public LabelFileTest {
protected:
    void SetUp() override {
        LabelFileTest::SetUp();
        module_ = TLanguageModule::Load(TLanguageModule::EnglishModule);
        ASSERT_TRUE(module_);
        SetLanguageModule(module_.get());
        platform::SetMessageAnswerer([this](const std::string&, const std::string& text, unsigned) {
            shown_.push_back(text);
            return platform::IDOK;
        });
        data_.Filter = "Labels|*.lbl|Stocks|*.stk|";
        data_.InitialDir = dir_.path();
    }
    void TearDown() override {
        platform::SetMessageAnswerer(nullptr);
        SetLanguageModule(nullptr);
        LabelFileTest::TearDown();
    }

    // A label saved by its document, with its preview when `preview`.
    std::string SaveLabel(const char* name, bool preview, const std::string& description = "Aisle 4") {
        auto label = MakeSampleLabel();
        label->Settings.Title = "Shelf label";
        label->Settings.Description = description;
        label->Settings.Author = "Mara";
        TCommonDocData::HandOver(label.release(), false);
        vordDocument document;
        EXPECT_TRUE(document.InitDoc());
        const std::string path = dir_.file(name);
        document.SetDocPath(path);
        DeskTop().SavePreview = preview;
        EXPECT_TRUE(document.Commit(true));
        DeskTop().SavePreview = false;
        return path;
    }

    std::unique_ptr<TLanguageModule> module_;
    std::vector<std::string> shown_;
    TOpenSaveDialog::TData data_;
    TempDir dir_;
};

TEST_F(OpenDialogPreviewTest, LabelAndStockHeadsGiveTextsAndPicture) {
    using Texts = std::array<std::string, 3>;
    const QSize none;
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        Texts texts;
        QSize picture;
        size_t messages;
    };
    const Case cases[] = {
        {"head.lbl",
         [](const std::string& p) {
             MakeCompoundFile(p, {{"Contents", Head(30, "T", "D", "A")}, {"VORD Preview", PreviewBlock({8, 4})}});
         },
         {"A", "D", "T"}, QSize(8, 4), 0},
        {"zero.lbl",
         [](const std::string& p) {
             MakeCompoundFile(p, {{"Contents", Head(30, "T", "D", "A")}, {"VORD Preview", PreviewBlock(QSize(), 0)}});
         },
         {"A", "D", "T"}, none, 0},
        {"nopreview.lbl", [](const std::string& p) { MakeCompoundFile(p, {{"Contents", Head(30, "T", "D", "A")}}); },
         {"A", "D", "T"}, none, 0},
        {"nomagic.lbl",
         [](const std::string& p) { MakeCompoundFile(p, {{"Contents", Head(0, "A long first text", "Second", "Third")}}); },
         {"Third", "Second", "A long first text"}, none, 0},
        {"X.LBL", [](const std::string& p) { MakeCompoundFile(p, {{"Contents", Head(30, "Upper", "", "")}}); },
         {"", "", "Upper"}, none, 0},
        // The count is refused before anything is allocated: no preview at all.
        {"hugecount.lbl",
         [](const std::string& p) {
             MakeCompoundFile(p, {{"Contents", Head(30, "T", "D", "A")},
                              {"VORD Preview", PreviewBlock(QSize(), 0x7FFFFFF0)}});
         },
         {}, none, 0},
        {"nocontents.lbl", [](const std::string& p) { MakeCompoundFile(p, {{"Other", "x"}}); }, {}, none, 0},
        {"plain.lbl", [](const std::string& p) { WriteFile(p, "not a compound file"); }, {}, none, 0},
        {"v20.stk", [](const std::string& p) { WriteFile(p, Head(20, "Stock", "Old", "Ann")); },
         {"Ann", "Old", "Stock"}, none, 0},
        {"v21.stk", [](const std::string& p) { WriteFile(p, Head(21, "Stock", "New", "Ann", PreviewBlock({6, 9}))); },
         {"Ann", "New", "Stock"}, QSize(6, 9), 0},
        {"nomagic.stk", [](const std::string& p) { WriteFile(p, Head(0, "S1", "S2", "S3")); },
         {"S3", "S2", "S1"}, none, 0},
        // An unreadable body: the stream's own message.
        {"short.stk", [](const std::string& p) { WriteFile(p, Head(21, "S", "", "", PreviewBlock(QSize(), 5000))); },
         {}, none, 1},
        {"cut.stk", [](const std::string& p) { WriteFile(p, Head(21, "Stock", "New", "Ann").substr(0, 14)); },
         {}, none, 1},
        {"other.txt", [](const std::string& p) { WriteFile(p, Head(30, "T", "D", "A")); }, {}, none, 0},
    };
    std::string shortRead;
    LoadResString(module_.get(), 10003, shortRead);
    Shown<TLabelOpenDialog> dialog(nullptr, data_, TResId(PreviewTemplate), nullptr, module_.get(), 1);
    for (const Case& c : cases) {
        const std::string path = dir_.file(c.name);
        c.make(path);
        shown_.clear();
        dialog.SetControls(QString::fromStdString(path));
        EXPECT_EQ(dialog.Texts(), c.texts) << c.name;
        EXPECT_EQ(dialog.Picture(), c.picture) << c.name;
        ASSERT_EQ(shown_.size(), c.messages) << c.name;
        if (c.messages) {
            EXPECT_NE(shown_.front().find(shortRead), std::string::npos) << c.name;
        }
    }
    // A file that is gone clears the preview without a message.
    dialog.SetControls(QString::fromStdString(dir_.file("gone.lbl")));
    EXPECT_EQ(dialog.Texts(), Texts{});
}

TEST_F(OpenDialogPreviewTest, ASavedLabelIsPreviewedInTheLiveDialog) {
    const std::string plain = SaveLabel("plain.lbl", false), shown = SaveLabel("shown.lbl", true);
    Shown<TLabelOpenDialog> dialog(nullptr, data_, TResId(PreviewTemplate), "Open", module_.get(), 1);
    ScopedModalDriver driver([&](QDialog& running) {
        SelectInFileDialog(dialog, QString::fromStdString(plain));
        EXPECT_EQ(dialog.Texts(), (std::array<std::string, 3>{"Mara", "Aisle 4", "Shelf label"}));
        EXPECT_FALSE(dialog.Picture().isValid());
        SelectInFileDialog(dialog, QString::fromStdString(shown));
        EXPECT_EQ(dialog.Texts(), (std::array<std::string, 3>{"Mara", "Aisle 4", "Shelf label"}));
        EXPECT_EQ(dialog.Picture(), QSize(100, 100));
        SaveGrab(dialog, "documents", "label_open_dialog");
        running.accept();
    });
    EXPECT_EQ(dialog.Execute(), platform::IDOK);
    EXPECT_EQ(data_.FileName, shown);
    EXPECT_EQ(dialog.GetPreview(), 1);
}

// A description as long as a label keeps (255 characters) is shown whole, on as many
// lines as it takes, above the picture.
TEST_F(OpenDialogPreviewTest, TheWholeDescriptionIsShown) {
    std::string description;
    while (description.size() < 255) description += "Shelf labels of aisle 4, two across. ";
    description.resize(255);
    const std::string path = SaveLabel("long.lbl", true, description);
    Shown<TLabelOpenDialog> dialog(nullptr, data_, TResId(PreviewTemplate), "Open", module_.get(), 1);
    ScopedModalDriver driver([&](QDialog& running) {
        SelectInFileDialog(dialog, QString::fromStdString(path));
        EXPECT_EQ(dialog.Texts()[1], description);
        const auto* shown = qobject_cast<QLabel*>(platform::FindWindowById(&dialog, TLabelOpenDialog::IDC_TEXT2));
        EXPECT_LE(shown->heightForWidth(shown->width()), shown->height()) << "every line in sight";
        const QWidget* picture = platform::FindWindowById(&dialog, TLabelOpenDialog::IDC_PICTURE);
        EXPECT_LE(shown->geometry().bottom(), picture->geometry().top());
        SaveGrab(dialog, "documents", "label_open_dialog_description");
        running.accept();
    });
    EXPECT_EQ(dialog.Execute(), platform::IDOK);
}

TEST_F(OpenDialogPreviewTest, PicturesArePreviewedAsTheyLoad) {
    const std::string pictures = testing_support::TestDataFolder() + "/pictures";
    data_.Filter = "Pictures|*.bmp;*.wmf|";
    data_.InitialDir = pictures;
    Shown<TBitmapOpenDialog> dialog(nullptr, data_, TResId(PreviewTemplate), "Picture", module_.get(), 1);
    dialog.SetControls(QString::fromStdString(pictures + "/colours24.bmp"));
    const QSize bitmap = dialog.Picture();
    EXPECT_TRUE(bitmap.isValid() && !bitmap.isEmpty());
    EXPECT_EQ(dialog.Texts(), (std::array<std::string, 3>{}));
    ScopedModalDriver driver([&](QDialog& running) {
        SelectInFileDialog(dialog, QString::fromStdString(pictures + "/placeable.wmf"));
        EXPECT_TRUE(dialog.Picture().isValid() && !dialog.Picture().isEmpty());
        SaveGrab(dialog, "documents", "bitmap_open_dialog");
        running.reject();
    });
    EXPECT_EQ(dialog.Execute(), platform::IDCANCEL);
    // Not a picture: no preview.
    WriteFile(dir_.file("broken.bmp"), "BM garbage");
    dialog.SetControls(QString::fromStdString(dir_.file("broken.bmp")));
    EXPECT_FALSE(dialog.Picture().isValid());
}

}  // namespace
