// Names typed into the Save As dialog of the running designer, as a person types them:
// whatever the name, the file written opens again as what it holds by every road (File >
// Open, the command line, a job's LABEL line, the recent files), or the dialog says why
// and comes again with a name that does.
#include "DesignerUser.h"
#include "LabelBuilder.h"
#include "documents/TDocument.h"
#include "documents/TStockView.h"
#include "documents/TVordRecentFiles.h"

#include <QAbstractItemView>
#include <QMessageBox>

using testing_support::ReadFile;

namespace {

constexpr char kNameOffered[] = "A file is opened again by the end of its name";

class SaveAsNames : public DesignerUser {
protected:
    // Save As with `typed` typed into the name field and Save clicked in every save
    // dialog that comes; the names the dialogs showed when they came again.
    std::vector<std::string> SaveAs(const std::string& typed) {
        std::vector<std::string> offered;
        int shown = 0;
        ScopedModalDriver driver([&](QDialog& dialog) {
            if (++shown > 3) {
                dialog.reject();
                return;
            }
            auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            if (shown == 1) {
                dialog.findChild<QAbstractItemView*>("listView")->clearSelection();
                TypeFileName(dialog, typed);
            } else {
                offered.push_back(name->text().toStdString());
            }
            // No file is there to be replaced: a question whether to replace one fails the test.
            QTimer::singleShot(0, [] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    ADD_FAILURE() << box->text().toStdString();
                    QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
                }
            });
            ClickAccept(dialog);
        });
        Choose(vordDocManager::CmFileSaveAsId);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        return offered;
    }
    // File > Open with the file's whole name typed, whatever file type the dialog shows.
    void OpenByTyping(const std::string& path) {
        ScopedModalDriver driver([&](QDialog& dialog) {
            dynamic_cast<QFileDialog&>(dialog).setDirectory(QString::fromStdString(fs::path(path).parent_path()));
            TypeFileName(dialog, fs::path(path).filename());
            ClickAccept(dialog);
        });
        Choose(vordDocManager::CmFileOpenId);
    }
    bool IsStockShown() {
        vordChild* child = App->GetClient()->GetActiveChild();
        return child && dynamic_cast<TStockView*>(child->GetClientWindow());
    }
    // The document of the active window, or null.
    TDocument* Shown() {
        vordChild* child = App->GetClient()->GetActiveChild();
        auto* view = child ? dynamic_cast<TView*>(child->GetClientWindow()) : nullptr;
        return view ? &view->GetDocument() : nullptr;
    }
    void CloseShown() {
        Choose(vordDocManager::CmFileCloseId);
        EXPECT_TRUE(QTest::qWaitFor([this] { return App->GetClient()->GetActiveChild() == nullptr; }))
            << testing::PrintToString(Messages);
    }
    // The file opened by each road a person has shows as what it holds, with nothing said.
    void ExpectOpensByEveryRoad(const std::string& path, bool stock) {
        const auto expectShown = [&](const char* road) {
            TDocument* doc = Shown();
            ASSERT_NE(doc, nullptr) << road << ": " << testing::PrintToString(Messages);
            EXPECT_EQ(doc->GetDocPath(), path) << road;
            EXPECT_EQ(IsStockShown(), stock) << road;
            if (!stock) {
                EXPECT_EQ(Objects(), designed_) << road;
            }
            EXPECT_TRUE(Messages.empty()) << road << ": " << testing::PrintToString(Messages);
            CloseShown();
        };
        OpenByTyping(path);
        expectShown("File > Open");
        ProcessCommandLine(*GetCommandClient(), {dir_.file("quorra3"), path});
        expectShown("the command line");
        Choose(TVordRecentFiles::FirstCommand);
        expectShown("the recent files");
        if (stock) return;
        std::string errors;
        ASSERT_EQ(RunForStatus("print.job", "LABEL \"" + path + "\"\nPRINT 1\n", errors), 0) << errors;
        std::vector<fs::path> pdfs;
        for (const auto& entry : fs::directory_iterator(dir_.path()))
            if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path());
        ASSERT_EQ(pdfs.size(), 1u) << "a job's LABEL line";
        EXPECT_NE(testing_support::PdfText(pdfs[0].string()).find("L-1"), std::string::npos) << "a job's LABEL line";
        fs::remove(pdfs[0]);
        // The job leaves its label open, as a job from the command line does.
        EXPECT_EQ(Shown() ? Shown()->GetDocPath() : std::string(), path);
        CloseShown();
    }

    std::vector<ObjectState> designed_;
};

// A label opened from its file, saved as names of every kind: a name of a form the label
// can take is written in that form; any other has the label's own extension offered
// after it, and says why.
TEST_F(SaveAsNames, ALabelIsSavedUnderANameEveryRoadOpens) {
    StartPastTheOpenWizard();
    LabelBuilder b(1);
    b.Show(b.Prompt("Lot", "L-1", 6));
    ASSERT_TRUE(b.Save(dir_.file("source.lbl")));
    const struct {
        std::string typed, saved;
        bool textForm, said;
    } cases[] = {
        {"upper.LBL", "upper.LBL", false, false},
        {"mixed.Lbt", "mixed.Lbt", true, false},
        {"bare", "bare.lbl", false, false},
        {"notes.txt", "notes.txt.lbl", false, true},
        {"Shelf 1.5 cm", "Shelf 1.5 cm.lbl", false, true},
        {"kept.lbl.old", "kept.lbl.old.lbl", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        OpenByTyping(dir_.file("source.lbl"));
        designed_ = Objects();
        const std::vector<std::string> offered = SaveAs(c.typed);
        EXPECT_EQ(offered, c.said ? std::vector<std::string>{c.saved} : std::vector<std::string>{});
        EXPECT_EQ(Messages.size(), c.said ? 1u : 0u) << testing::PrintToString(Messages);
        if (c.said && !Messages.empty()) {
            EXPECT_NE(Messages[0].find(kNameOffered), std::string::npos) << Messages[0];
        }
        Messages.clear();
        const std::string path = dir_.file(c.saved);
        ASSERT_TRUE(fs::exists(path));
        EXPECT_FALSE(fs::exists(dir_.file(c.typed)) && c.typed != c.saved) << "nothing under the name refused";
        EXPECT_EQ(ReadFile(path).starts_with("[GENERAL]"), c.textForm);
        EXPECT_EQ(Shown()->GetDocPath(), path);
        CloseShown();
        ExpectOpensByEveryRoad(path, false);
    }
}

// A stock, saved as names of a label's forms or of no form, stays a stock: the stock's
// own extension takes the place of a label's, or follows any other name.
TEST_F(SaveAsNames, AStockIsSavedOnlyUnderAStocksName) {
    StartPastTheOpenWizard();
    ASSERT_TRUE(LabelBuilder(2).Save(dir_.file("source.lbl")));
    // A label unchanged since it was opened is saved as a stock by a stock's name.
    OpenByTyping(dir_.file("source.lbl"));
    EXPECT_TRUE(SaveAs("made.stk").empty());
    ASSERT_TRUE(IsStockShown());
    ASSERT_TRUE(Messages.empty()) << testing::PrintToString(Messages);
    CloseShown();
    const struct {
        std::string typed, saved;
        bool said;
    } cases[] = {
        {"upper.STK", "upper.STK", false},
        {"crate.lbl", "crate.stk", true},
        {"box.LBT", "box.stk", true},
        {"notes.txt", "notes.txt.stk", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        OpenByTyping(dir_.file("made.stk"));
        ASSERT_TRUE(IsStockShown());
        const std::vector<std::string> offered = SaveAs(c.typed);
        EXPECT_EQ(offered, c.said ? std::vector<std::string>{c.saved} : std::vector<std::string>{});
        EXPECT_EQ(Messages.size(), c.said ? 1u : 0u) << testing::PrintToString(Messages);
        Messages.clear();
        const std::string path = dir_.file(c.saved);
        ASSERT_TRUE(fs::exists(path));
        EXPECT_FALSE(fs::exists(dir_.file(c.typed)) && c.typed != c.saved) << "nothing under the name refused";
        EXPECT_EQ(Shown()->GetDocPath(), path);
        EXPECT_TRUE(IsStockShown());
        CloseShown();
        ExpectOpensByEveryRoad(path, true);
    }
}

}  // namespace
