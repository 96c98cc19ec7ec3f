// Printing from the File menu of the running designer: the print and test run loops
// over the print dialog, the step dialog of a test run, a job's PRINT tested against
// the active label, printer set-up, and the export for a stand-alone printer with a
// stand-in downloader. Prints go to the built-in "PDF" printer.
#include "RunningDesigner.h"

#include "DialogDriver.h"
#include "LabelBuilder.h"
#include "app/TVordFrame.h"
#include "app/services/TCommandEnabler.h"
#include "app/services/TRegProfile.h"
#include "app/services/messages.h"
#include "app/vordChild.h"
#include "app/vordClient.h"
#include "documents/APXProdDialog.h"
#include "documents/TProdEdit.h"
#include "documents/TDocument.h"
#include "documents/TSimulateDialog.h"
#include "documents/vordDocManager.h"
#include "documents/vordView.h"
#include "label/TInPlaceEditor.h"
#include "label/TText.h"
#include "platform/attended.h"
#include "platform/TStatic.h"
#include "platform/automation.h"
#include "platform/registry.h"

#include <QPushButton>
#include <QTimer>
#include <QTest>

#include <cstdlib>

using testing_support::ScopedDialogDriver;

namespace fs = std::filesystem;

namespace {

constexpr int kCode128 = 11;

std::vector<std::string> pdfsIn(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".pdf") found.push_back(entry.path().string());
    std::sort(found.begin(), found.end());
    return found;
}

void click(TDialog& dialog, int id) {
    QTest::mouseClick(qobject_cast<QPushButton*>(dialog.GetControl(id)), Qt::LeftButton);
}

class PrintMenuTest : public RunningDesigner {
protected:
    void SetUp() override {
        RunningDesigner::SetUp();
        StartIdle();
        ASSERT_TRUE(App && App->GetClient());
        Client = App->GetClient();
    }

    // A label of `rows` labels a sheet with a prompted code shown as text and as a barcode.
    // `lifetime`: labels per value (-1: one value for the whole run).
    void OpenLabel(const std::string& name, int rows, int pages = 1, int lifetime = -1) {
        LabelBuilder b(rows);
        b.Label().Settings.nPages = pages;
        TPromptVar* code = b.Prompt("Code", "A1", 10);
        code->ValueRequired = true;
        code->Lifetime = lifetime;
        code->PromptType = lifetime > 0 ? 1 : 0;
        b.Show(code);
        b.ShowBarcode(code, kCode128);
        ASSERT_TRUE(b.Save(dir_.file(name.c_str())));
        RunJob("open.job", "LABEL " + dir_.file(name.c_str()) + "\n");
        ASSERT_NE(Client->GetActiveChild(), nullptr);
    }
    vordView* View() { return dynamic_cast<vordView*>(Client->GetActiveChild()->GetClientWindow()); }
    bool Enabled(int id) {
        TCommandEnabler enabler(id);
        EXPECT_TRUE(Client->DispatchEnabler(enabler));
        return enabler.IsEnabled();
    }
    static std::string Shown(TDialog& step) {
        return dynamic_cast<TStatic*>(step.GetControl(TSimulateDialog::ShownId))->GetText();
    }
    static void SetQuantity(TDialog& print, const char* quantity) {
        auto* edit = qobject_cast<QLineEdit*>(print.GetControl(APXProdDialog::QuantityEditId));
        edit->selectAll();
        QTest::keyClicks(edit, quantity);
    }

    vordClient* Client = nullptr;
};

TEST_F(PrintMenuTest, EachConfirmedPrintDialogPrintsOnceWithItsValues) {
    OpenLabel("codes.lbl", 2);
    ASSERT_TRUE(Enabled(vordClient::CmFilePrintId));
    int dialogs = 0;
    std::vector<int> printedBefore;
    ScopedDialogDriver driver([&](TDialog& d) {
        auto* print = dynamic_cast<APXProdDialog*>(&d);
        ASSERT_TRUE(print);
        if (++dialogs > 3) {
            click(d, platform::IDCANCEL);
            return;
        }
        EXPECT_EQ(Enabled(vordClient::CmFilePrintId), true);
        TProdEdit* row = print->GetRowEdit(0);
        ASSERT_TRUE(row);
        row->selectAll();
        QTest::keyClicks(row, ("P" + std::to_string(dialogs)).c_str());
        SetQuantity(d, "2");
        click(d, platform::IDOK);
    });
    Client->CmFilePrint();
    EXPECT_EQ(dialogs, 4);
    const std::vector<std::string> pdfs = pdfsIn(dir_.path());
    ASSERT_EQ(pdfs.size(), 3u) << "three prints";
    for (size_t i = 0; i < pdfs.size(); ++i) {
        const QImage page =
            testing_support::RenderPdfPage(pdfs[i], 300, 1, dir_.file(("page" + std::to_string(i)).c_str()));
        std::vector<std::string> codes = testing_support::DecodedTexts(page);
        std::sort(codes.begin(), codes.end());
        const std::string value = "P" + std::to_string(i + 1);
        EXPECT_EQ(codes, (std::vector<std::string>{value, value})) << pdfs[i];
    }
    EXPECT_EQ(View()->GetLabel()->Settings.DefaultQuantity, 2);
}

TEST_F(PrintMenuTest, ATestRunStepsSheetBySheetAndPagesBeforeTheNextSheet) {
    struct Case {
        const char* name;
        int pages;
        const char* print;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"sheets.lbl", 1, "PRINT 10,1", {"1 - 3", "4 - 7", "8 - 10"}},
        {"pages.lbl", 3, "PRINT 8", {"1 - 4", "1 - 4", "1 - 4", "5 - 8", "5 - 8", "5 - 8"}},
    };
    for (const Case& c : cases) {
        OpenLabel(c.name, 4, c.pages);
        std::vector<std::string> steps;
        std::vector<int> pages;
        ScopedDialogDriver driver([&](TDialog& d) {
            ASSERT_TRUE(dynamic_cast<TSimulateDialog*>(&d));
            steps.push_back(Shown(d));
            pages.push_back(View()->GetLabel()->Settings.CurrentPage);
            EXPECT_EQ(View()->GetMouseMode(), vordView::ModePreview);
            if (steps.size() == 1) testing_support::SaveGrab(*View(), "app", std::string("test_run_") + c.name);
            click(d, TSimulateDialog::NextId);
        });
        testing_support::WriteFile(dir_.file("test.job"), std::string(c.print) + "\n");
        RunJobFile(*GetCommandClient(), dir_.file("test.job").c_str(), kTestRun);
        EXPECT_EQ(steps, c.steps) << c.name;
        if (c.pages == 3) {
            EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 1, 2, 3})) << "each page of a sheet before the next sheet";
        }
        EXPECT_NE(View()->GetMouseMode(), vordView::ModePreview);
        EXPECT_TRUE(pdfsIn(dir_.path()).empty()) << "a test run prints nothing";
    }
}

TEST_F(PrintMenuTest, PrintNowInTheTestRunPrintsOnceAndTheDialogReturns) {
    OpenLabel("now.lbl", 4);
    std::vector<std::string> seen;
    ScopedDialogDriver driver([&](TDialog& d) {
        if (dynamic_cast<TSimulateDialog*>(&d)) {
            seen.push_back("step " + Shown(d));
            click(d, TSimulateDialog::PrintId);
        } else if (seen.empty()) {
            seen.push_back("print dialog");
            EXPECT_EQ(d.windowTitle().toStdString(), LoadResString(APXProdDialog::TextPreviewCaption));
            SetQuantity(d, "3");
            click(d, platform::IDOK);
        } else {
            seen.push_back("print dialog again");
            click(d, platform::IDCANCEL);
        }
    });
    Client->CmFilePrintPreview();
    EXPECT_EQ(seen, (std::vector<std::string>{"print dialog", "step 1 - 3", "print dialog again"}));
    const std::vector<std::string> pdfs = pdfsIn(dir_.path());
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_EQ(testing_support::DecodedTexts(testing_support::RenderPdfPage(pdfs[0], 300, 1, dir_.file("now"))).size(),
              3u);
}

// The value-entry editor as the view drives it: typed characters go into the text.
class TypingEditor : public TInPlaceEditor {
public:
    explicit TypingEditor(TObject& object) : Object(object) {}
    TObject* GetObject() const override { return &Object; }
    int GetMode() const override { return 1; }
    void HideCursor() override {}
    void ShowCursor() override {}
    int GetState() const override { return 1; }
    void SetState(int) override {}
    void RefreshLines() override {}
    int SetCaretFromPoint(const TPoint&) override { return 0; }
    int HandleKey(int key, unsigned modifiers, bool character) override {
        if (character) {
            static_cast<TText&>(Object).Contents += char(key);
            return 1;
        }
        if (key == Qt::Key_Backspace) static_cast<TText&>(Object).Contents.clear();
        return key == Qt::Key_Return && (modifiers & Qt::ControlModifier) ? 2 : 1;
    }
    void SyncFromText() override {}
    TObject& Object;
};

TEST_F(PrintMenuTest, ValuesTypedOnTheLabelArePrintedByItsBarcode) {
    OpenLabel("typed.lbl", 2, 1, 1);
    DeskTop().EasyProduction = true;
    vordView::SetEditorFactory(
        [](TLabel&, TObject& object, int, bool) { return std::make_unique<TypingEditor>(object); });
    bool typed = false, onLabel = false;
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        vordView* view = View();
        if (typed || view->GetMouseMode() != vordView::ModePrompting || !view->GetLabel()->GetInPlaceEditor()) return;
        typed = true;
        onLabel = Client->OnLabelProduction;
        testing_support::SaveGrab(*view, "app", "typing_on_the_label");
        QTest::keyClick(view, Qt::Key_Backspace);
        QTest::keyClicks(view, "Z9");
        QTest::keyClick(view, Qt::Key_Return, Qt::ControlModifier);
        platform::SetAttendedForTests(false);
    });
    int dialogs = 0;
    ScopedDialogDriver driver([&](TDialog& d) {
        if (++dialogs > 1) {
            click(d, platform::IDCANCEL);
            return;
        }
        SetQuantity(d, "1");
        click(d, platform::IDOK);
        // The print run waits for the values typed on the label.
        platform::SetAttendedForTests(true);
        typist.start(20);
    });
    Client->CmFilePrint();
    typist.stop();
    platform::SetAttendedForTests(false);
    vordView::SetEditorFactory(nullptr);
    DeskTop().EasyProduction = false;
    EXPECT_TRUE(typed);
    EXPECT_TRUE(onLabel) << "the print commands are off while values are typed on the label";
    EXPECT_FALSE(Client->OnLabelProduction);
    const std::vector<std::string> pdfs = pdfsIn(dir_.path());
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_EQ(testing_support::DecodedTexts(testing_support::RenderPdfPage(pdfs[0], 300, 1, dir_.file("typed"))),
              (std::vector<std::string>{"Z9"}));
}

TEST_F(PrintMenuTest, PrintingIsOffInPageViewAndPrinterSetupForTheDefaultPrinter) {
    OpenLabel("enable.lbl", 2);
    TLabel& label = *View()->GetLabel();
    EXPECT_TRUE(Enabled(vordClient::CmFilePrintId));
    EXPECT_TRUE(Enabled(vordClient::CmPrinterPropertiesId));
    label.Settings.DefaultPrinter = true;
    EXPECT_FALSE(Enabled(vordClient::CmPrinterSetupId));
    EXPECT_TRUE(Enabled(vordClient::CmPrinterPropertiesId));
    Client->CmPrinterSetup();
    EXPECT_FALSE(View()->GetDocument().IsDirty()) << "a label following the default printer is left alone";
    label.Settings.DefaultPrinter = false;
    Client->CmPrinterSetup();
    EXPECT_TRUE(View()->GetDocument().IsDirty()) << "the set-up, answered by default, marks the label changed";
    EXPECT_EQ(label.Printer.GetSetup().GetDeviceName(), "PDF");
    label.PageView = true;
    EXPECT_FALSE(Enabled(vordClient::CmFilePrintId));
    label.PageView = false;
    Client->OnLabelProduction = true;
    EXPECT_FALSE(Enabled(vordClient::CmFilePrintId));
    EXPECT_FALSE(Enabled(vordClient::CmFilePrintPreviewId));
    EXPECT_FALSE(Enabled(vordClient::CmDownloadId));
    Client->OnLabelProduction = false;
    label.Printer.GetSetup().Error = 1;
    EXPECT_FALSE(Enabled(vordClient::CmFilePrintId));
    EXPECT_FALSE(Enabled(vordClient::CmPrinterPropertiesId));
}

// ---------------------------------------------------------------- the stand-alone download

class DownloadTest : public PrintMenuTest {
protected:
    void SetUp() override {
        PrintMenuTest::SetUp();
        ::setenv("BRIMVALE_DRIVE_D", dir_.path().c_str(), 1);
        ::setenv("FAKE_DOWNLOADER_LOG", Log.c_str(), 1);
        fs::create_directories(dir_.file("Out"));
        DeskTop().ExportDir = "D:\\Out";
    }
    void TearDown() override {
        ::unsetenv("BRIMVALE_DRIVE_D");
        ::unsetenv("FAKE_DOWNLOADER_LOG");
        PrintMenuTest::TearDown();
    }
    static void SetInstalled(int installed) {
        HKEY key = 0;
        ASSERT_EQ(platform::CreateMachineKeyForSetup("Software\\Brimvale\\QK\\3.0\\Special", &key), ERROR_SUCCESS);
        const uint32_t value = uint32_t(installed);
        RegSetValueEx(key, "PelldropInstalled", 0, REG_DWORD, reinterpret_cast<const uint8_t*>(&value), sizeof value);
        RegCloseKey(key);
    }
    static void InstallDownloader() {
        std::string error;
        ASSERT_EQ(platform::RegisterServer(FAKE_DOWNLOADER, error), S_OK) << error;
    }
    std::string Calls() const { return fs::exists(Log) ? testing_support::ReadFile(Log) : std::string(); }
    bool Shown(int id) const {
        const std::string text = LoadResString(id);
        return std::any_of(Messages.begin(), Messages.end(),
                           [&](const std::string& m) { return m.find(text) != std::string::npos; });
    }

    const std::string Log = dir_.file("downloader.log");
};

TEST_F(DownloadTest, TheExportWritesBothFilesAndCallsTheDownloader) {
    SetInstalled(1);
    InstallDownloader();
    OpenLabel("Box.lbl", 2);
    Client->CmDownload();
    EXPECT_TRUE(fs::exists(dir_.file("Out/Box.pnl")));
    EXPECT_TRUE(fs::exists(dir_.file("Out/Box.lvr")));
    const int32_t handle = static_cast<int32_t>(static_cast<uint32_t>(Client->effectiveWinId()));
    EXPECT_EQ(Calls(), "D:\\Out|Box|" + std::to_string(handle) + "\n");

    // A folder ending in a backslash gets none added, and is passed as it stands.
    DeskTop().ExportDir = "D:\\Out\\";
    fs::remove(dir_.file("Out/Box.pnl"));
    fs::remove(Log);
    Client->CmDownload();
    EXPECT_TRUE(fs::exists(dir_.file("Out/Box.pnl")));
    EXPECT_EQ(Calls(), "D:\\Out\\|Box|" + std::to_string(handle) + "\n");
}

TEST_F(DownloadTest, NothingIsWrittenWithoutTheDownloaderOrForAnUnsavedLabel) {
    SetInstalled(0);
    OpenLabel("Box.lbl", 2);
    Client->CmDownload();
    EXPECT_TRUE(Shown(1290));
    EXPECT_FALSE(fs::exists(dir_.file("Out/Box.pnl")));

    SetInstalled(1);
    Messages.clear();
    dynamic_cast<vordDocManager&>(*App->GetDocManager()).CmFileNew();
    Client->CmDownload();
    EXPECT_TRUE(Shown(1197));
    EXPECT_TRUE(fs::is_empty(dir_.file("Out")));
    EXPECT_EQ(Calls(), "");
}

TEST_F(DownloadTest, WithoutARegisteredDownloaderTheExportSaysSoAndGoesOn) {
    SetInstalled(1);
    OpenLabel("Box.lbl", 2);
    Client->CmDownload();
    EXPECT_TRUE(fs::exists(dir_.file("Out/Box.pnl")));
    EXPECT_FALSE(Messages.empty()) << "the unresolved ProgID is reported";
}

TEST_F(DownloadTest, AlwaysEnabledExportNeedsNoOpenLabel) {
    EXPECT_FALSE(Enabled(vordClient::CmDownloadId));
    DeskTop().AlwaysEnableExportToPocket = true;
    EXPECT_TRUE(Enabled(vordClient::CmDownloadId));
    SetInstalled(1);
    Client->CmDownload();
    EXPECT_TRUE(Messages.empty()) << "with no label nothing happens after the installation check";
    DeskTop().AlwaysEnableExportToPocket = false;
}

}  // namespace
