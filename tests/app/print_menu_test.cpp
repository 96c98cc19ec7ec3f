// Printing from the File menu of the running designer: the print and test run loops
// over the print dialog, the step dialog of a test run, a job's PRINT tested against
// the active label, printer set-up, and the export for a stand-alone printer with a
// stand-in downloader. Prints go to the built-in "PDF" printer.
#include "RunningDesigner.h"

#include "DialogDriver.h"
#include "LabelBuilder.h"
#include "OutsideReaders.h"
#include "app/TVordFrame.h"
#include "services/TCommandEnabler.h"
#include "services/TDeskTop.h"
#include "services/TRegProfile.h"
#include "services/messages.h"
#include "app/vordChild.h"
#include "app/vordClient.h"
#include "documents/APXProdDialog.h"
#include "documents/TProdEdit.h"
#include "documents/TDocument.h"
#include "documents/TProduction.h"
#include "documents/TSimulateDialog.h"
#include "documents/TStockView.h"
#include "printing/TPrintSetupDialog.h"
#include "documents/vordDocManager.h"
#include "documents/vordView.h"
#include "variables/TVars.h"
#include "variables/modes.h"
#include "label/TBarcode.h"
#include "label/TText.h"
#include "printing/own_driver_records.h"
#include "platform/RecordingDriver.h"
#include "platform/TStatic.h"
#include "platform/automation.h"
#include "platform/registry.h"
#include "printing/printer_table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>

#include <gmock/gmock.h>

#include <cstdio>
#include <map>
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

// The barcodes of the first page, label by label: LabelBuilder's labels of `rows` a sheet.
std::vector<std::string> printedCodes(const std::string& pdf, int rows, const std::string& prefix) {
    constexpr int dpi = 300;
    const auto dots = [](double mm) { return int(mm * dpi / 25.4 + 0.5); };
    const QImage page = testing_support::RenderPdfPage(pdf, dpi, 1, prefix);
    const double pitch = 297.0 / rows;
    std::vector<std::string> codes;
    for (int row = 0; row < rows; ++row)
        for (const std::string& text : testing_support::DecodedTexts(
                 page.copy(QRect(dots(10), dots(2 + row * pitch), dots(180), dots(pitch - 5)))))
            codes.push_back(text);
    return codes;
}

// The labels a step dialog says it shows.
std::string shownLabels(TDialog& step) {
    return dynamic_cast<TStatic*>(step.GetControl(TSimulateDialog::ShownId))->GetText();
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
    void OpenLabel(const std::string& name, int rows, int pages = 1) {
        LabelBuilder b(rows);
        b.Label().Settings.nPages = pages;
        TPromptVar* code = b.Prompt("Code", "A1", 10);
        code->ValueRequired = true;
        b.Show(code);
        b.ShowBarcode(code, kCode128);
        ASSERT_TRUE(b.Save(dir_.file(name.c_str())));
        RunJob("open.job", "LABEL " + dir_.file(name.c_str()) + "\n");
        ASSERT_NE(Client->GetActiveChild(), nullptr);
    }
    // A label with nothing on it that a stand-alone printer could not hold.
    void OpenPlainLabel(const std::string& name) {
        LabelBuilder b(2);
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
    // The File menu's item `id`, brought up to date as opening the menu does.
    QAction* FileMenuItem(int id) {
        QMenu* file = App->GetMainWindow()->menuBar()->actions().value(0)->menu();
        if (!file) return nullptr;
        emit file->aboutToShow();
        for (QAction* action : file->actions())
            if (action->data().toInt() == id) return action;
        return nullptr;
    }
    void ChooseFromFileMenu(int id) {
        QAction* item = FileMenuItem(id);
        ASSERT_NE(item, nullptr) << id;
        ASSERT_TRUE(item->isEnabled()) << id;
        item->trigger();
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
    // Each print holds the quantity, both labels with the value of its own dialog.
    std::vector<std::string> values;
    for (size_t i = 0; i < pdfs.size(); ++i) {
        const std::vector<std::string> codes =
            printedCodes(pdfs[i], 2, dir_.file(("page" + std::to_string(i)).c_str()));
        ASSERT_EQ(codes.size(), 2u) << pdfs[i];
        EXPECT_EQ(codes[0], codes[1]);
        values.push_back(codes[0]);
    }
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<std::string>{"P1", "P2", "P3"}));
    EXPECT_EQ(View()->GetLabel()->Settings.DefaultQuantity, 2);
}

// A print that fails in a way of no print's own (here the label printer's driver throws)
// shows its message; the designer goes on with the label as it was, and prints again.
TEST_F(PrintMenuTest, AFailedPrintShowsWhyAndTheDesignerGoesOnWithTheLabelAsItWas) {
    OpenLabel("cable.lbl", 2);
    // The driver fails from the moment the print is confirmed.
    bool confirmed = false;
    auto driver = std::make_shared<platform::RecordingDriver>(3);
    driver->AnswerWith(
        [&confirmed](const platform::RecordingDriver::Record&) -> std::optional<platform::RecordingDriver::Reply> {
            if (confirmed) throw std::runtime_error("The label printer's cable came loose.");
            return std::nullopt;
        });
    platform::RegisterOwnDriver("Label printer", driver);
    TLabel& label = *View()->GetLabel();
    label.Printer.SelectPrinter("Label printer");
    label.ApplyPrinter(false, false);
    View()->GetDocument().SetDirty(false);
    const size_t objects = label.GetObjects().size();
    const size_t variables = label.GetVariables().size();
    Messages.clear();
    int dialogs = 0;
    {
        ScopedDialogDriver print([&](TDialog& d) {
            ASSERT_TRUE(dynamic_cast<APXProdDialog*>(&d));
            confirmed = ++dialogs == 1;
            click(d, confirmed ? platform::IDOK : platform::IDCANCEL);
        });
        ChooseFromFileMenu(vordClient::CmFilePrintId);
    }
    platform::UnregisterOwnDriver("Label printer");
    EXPECT_EQ(dialogs, 2) << "the print dialog came back after the failure";
    ASSERT_EQ(Messages.size(), 1u) << testing::PrintToString(Messages);
    EXPECT_NE(Messages[0].find("the print did not finish"), std::string::npos) << Messages[0];
    EXPECT_NE(Messages[0].find("The label printer's cable came loose."), std::string::npos) << Messages[0];
    EXPECT_EQ(label.GetObjects().size(), objects);
    EXPECT_EQ(label.GetVariables().size(), variables);
    EXPECT_EQ(label.Printer.GetSetup().GetDeviceName(), "Label printer");
    EXPECT_EQ(label.GetProduction(), nullptr);
    EXPECT_FALSE(View()->GetDocument().IsDirty());
    EXPECT_TRUE(Enabled(vordClient::CmFilePrintId)) << "nothing counts as printing any more";
    testing_support::SaveGrab(*App->GetMainWindow(), "app", "print_failed_designer_goes_on");

    // The same label prints again on the built-in printer.
    label.Printer.SelectPrinter("PDF");
    label.ApplyPrinter(false, false);
    dialogs = 0;
    ScopedDialogDriver again([&](TDialog& d) { click(d, ++dialogs == 1 ? platform::IDOK : platform::IDCANCEL); });
    Client->CmFilePrint();
    EXPECT_EQ(pdfsIn(dir_.path()).size(), 1u);
}

// A job's PRINT tested against the active label: what each step dialog showed, and
// the label page shown with it.
struct TestRunSteps {
    std::vector<std::string> shown;
    std::vector<int> pages;
};

TestRunSteps RunTestJob(vordView& view, const std::string& job, const std::string& print) {
    TestRunSteps steps;
    ScopedDialogDriver driver([&](TDialog& d) {
        ASSERT_TRUE(dynamic_cast<TSimulateDialog*>(&d));
        steps.shown.push_back(shownLabels(d));
        steps.pages.push_back(view.GetLabel()->Settings.CurrentPage);
        EXPECT_EQ(view.GetMouseMode(), vordView::ModePreview);
        if (steps.shown.size() == 1)
            testing_support::SaveGrab(view, "app",
                                      "test_run_" + std::to_string(view.GetLabel()->Settings.nPages) + "_pages");
        click(d, TSimulateDialog::NextId);
    });
    testing_support::WriteFile(job, print + "\n");
    RunJobFile(*GetCommandClient(), job.c_str(), kTestRun);
    EXPECT_NE(view.GetMouseMode(), vordView::ModePreview);
    return steps;
}

TEST_F(PrintMenuTest, ATestRunStepsSheetBySheetFromItsStartPosition) {
    OpenLabel("sheets.lbl", 4);
    const TestRunSteps steps = RunTestJob(*View(), dir_.file("test.job"), "PRINT 10,1");
    EXPECT_EQ(steps.shown, (std::vector<std::string>{"1 - 3", "4 - 7", "8 - 10"}));
    EXPECT_TRUE(pdfsIn(dir_.path()).empty()) << "a test run prints nothing";
}

TEST_F(PrintMenuTest, ATestRunShowsEachPageOfASheetBeforeTheNextSheet) {
    OpenLabel("pages.lbl", 4, 3);
    const TestRunSteps steps = RunTestJob(*View(), dir_.file("test.job"), "PRINT 8");
    EXPECT_EQ(steps.shown, (std::vector<std::string>{"1 - 4", "1 - 4", "1 - 4", "5 - 8", "5 - 8", "5 - 8"}));
    EXPECT_EQ(steps.pages, (std::vector<int>{1, 2, 3, 1, 2, 3}));
}

TEST_F(PrintMenuTest, PrintNowInTheTestRunPrintsOnceAndTheDialogReturns) {
    OpenLabel("now.lbl", 4);
    std::vector<std::string> seen;
    ScopedDialogDriver driver([&](TDialog& d) {
        if (dynamic_cast<TSimulateDialog*>(&d)) {
            seen.push_back("step " + shownLabels(d));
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
    EXPECT_EQ(printedCodes(pdfs[0], 4, dir_.file("now")), (std::vector<std::string>{"A1", "A1", "A1"}));
}

// A turn of the mouse wheel by `notches` over `widget`, down for negative ones.
void Wheel(QWidget* widget, int notches, Qt::KeyboardModifiers modifiers = {}) {
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

// While the step dialog is up nothing is modal: the label's view zooms by Ctrl+wheel and
// scrolls by the wheel and its scroll bar, so that every label of the sheet can be looked
// over. Clicks and keys on the label, the menus' shortcuts and closing the label or the
// program are held back; the step's Print prints what the run showed.
TEST_F(PrintMenuTest, WhileTheStepDialogIsUpTheViewScrollsAndZoomsAndNothingElseMoves) {
    OpenLabel("look.lbl", 4);
    vordView& view = *View();
    TLabel& label = *view.GetLabel();
    vordChild* child = Client->GetActiveChild();
    const size_t objects = label.GetObjects().size();
    int printDialogs = 0;
    bool stepped = false;
    ScopedDialogDriver driver([&](TDialog& d) {
        if (!dynamic_cast<TSimulateDialog*>(&d)) {
            click(d, ++printDialogs == 1 ? platform::IDOK : platform::IDCANCEL);
            return;
        }
        stepped = true;
        EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        const int zoom = label.GetZoom();
        Wheel(view.viewport(), 4, Qt::ControlModifier);
        EXPECT_GT(label.GetZoom(), zoom) << "Ctrl+wheel zooms in";
        QScrollBar* bar = view.verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0) << "zoomed in, the sheet is larger than the view";
        bar->setValue(0);
        Wheel(view.viewport(), -2);
        const int wheeled = bar->value();
        EXPECT_GT(wheeled, 0) << "the wheel scrolls down";
        // A click on the scroll bar below its handle pages down.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - bar->width() - 2));
        EXPECT_GT(bar->value(), wheeled) << "the scroll bar takes the mouse";
        testing_support::SaveGrab(*App->GetMainWindow(), "app", "test_run_looked_over");

        // Held back: a click and Del on the label, Ctrl+P, closing the label and the program.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.viewport()->rect().center());
        QTest::keyClick(view.viewport(), Qt::Key_Delete);
        QTest::keyClick(App->GetMainWindow(), Qt::Key_P, Qt::ControlModifier);
        EXPECT_FALSE(child->close());
        EXPECT_FALSE(App->GetMainWindow()->close());
        EXPECT_EQ(Client->GetActiveChild(), child);
        EXPECT_EQ(label.GetObjects().size(), objects);
        EXPECT_EQ(view.GetMouseMode(), vordView::ModePreview);
        EXPECT_EQ(printDialogs, 1) << "no other print began";
        click(d, TSimulateDialog::PrintId);
    });
    Client->CmFilePrintPreview();
    EXPECT_TRUE(stepped);
    const std::vector<std::string> pdfs = pdfsIn(dir_.path());
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_EQ(printedCodes(pdfs[0], 4, dir_.file("looked")), (std::vector<std::string>{"A1"}));
    // Afterwards the label takes clicks and closes again.
    EXPECT_NE(view.GetMouseMode(), vordView::ModePreview);
    EXPECT_TRUE(child->close());
}

// The values each label of the step dialog's sheet shows, as the view draws them.
std::vector<std::string> ShownSerials(vordView& view, int labels) {
    TLabel& label = *view.GetLabel();
    std::vector<std::string> shown;
    auto* run = dynamic_cast<TProduction*>(label.GetProduction());
    if (!run) return shown;
    for (int i = 0; i < labels; ++i) {
        run->PrepareLabel(i);
        for (TObject* object : label.GetObjects())
            if (object->Kind == TObject::KindText) shown.push_back(static_cast<TText*>(object)->Contents);
    }
    return shown;
}

// A counter typed into the print dialog of a test run: each pass of the run, the print
// now and a print of the menu or of a job with the same entries hold the same values, and
// what a test run showed leaves the counter where it was.
TEST_F(PrintMenuTest, EveryRoadOfATestRunPrintsWhatItsStepDialogShowed) {
    LabelBuilder b(2);
    // A real print moves the serial's offered start on; the lot counts from its fixed
    // start in every print.
    TPromptVar* serial = b.Serial("Serial", "000001", 6);
    serial->DynamicValue = true;
    b.Show(serial);
    TPromptVar* lot = b.Serial("Lot", "0100", 4);
    lot->DefaultType = TPromptVar::FixedDefault;
    b.Show(lot);
    const std::string path = dir_.file("serial.lbl");
    ASSERT_TRUE(b.Save(path));
    RunJob("open.job", "LABEL " + path + "\n");
    ASSERT_NE(Client->GetActiveChild(), nullptr);
    vordView& view = *View();

    // Each print dialog takes 000001 and two labels; what each one offered, and what
    // each pass of the test run showed.
    std::vector<std::string> offered;
    std::vector<std::vector<std::string>> passes;
    const std::vector<int> stepButtons{TSimulateDialog::RestartId, TSimulateDialog::PrintId};
    int printDialogs = 0;
    const int lastPrintDialog = 2;
    ScopedDialogDriver driver([&](TDialog& d) {
        if (dynamic_cast<TSimulateDialog*>(&d)) {
            EXPECT_EQ(shownLabels(d), "1 - 2");
            passes.push_back(ShownSerials(view, 2));
            click(d, stepButtons[std::min(passes.size(), stepButtons.size()) - 1]);
            return;
        }
        auto* row = qobject_cast<QLineEdit*>(d.GetControl(APXProdDialog::RowEditBase));
        ASSERT_NE(row, nullptr);
        offered.push_back(row->text().toStdString());
        if (++printDialogs == lastPrintDialog) {
            click(d, platform::IDCANCEL);
            return;
        }
        row->selectAll();
        QTest::keyClicks(row, "000001");
        SetQuantity(d, "2");
        click(d, platform::IDOK);
    });
    ChooseFromFileMenu(vordClient::CmFilePrintPreviewId);
    const std::vector<std::string> firstTwo{"000001", "0100", "000002", "0101"};
    EXPECT_EQ(passes, (std::vector<std::vector<std::string>>{firstTwo, firstTwo})) << "a restart starts again";
    std::vector<std::string> pdfs = pdfsIn(dir_.path());
    ASSERT_EQ(pdfs.size(), 1u) << "print now printed";
    EXPECT_EQ(PrintedLines(pdfs[0]), firstTwo) << "print now prints what the test run showed";
    fs::rename(pdfs[0], dir_.file("now.pdf.printed"));
    // Print now printed two labels from 000001: the dialog offers the next serial.
    EXPECT_EQ(offered, (std::vector<std::string>{"000001", "000003"}));

    // File > Print with the same entries.
    printDialogs = 0;
    offered.clear();
    ChooseFromFileMenu(vordClient::CmFilePrintId);
    pdfs = pdfsIn(dir_.path());
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_EQ(PrintedLines(pdfs[0]), firstTwo);
    fs::rename(pdfs[0], dir_.file("menu.pdf.printed"));
    EXPECT_EQ(offered, (std::vector<std::string>{"000001", "000003"}));

    // A job printing the same values.
    RunJob("same.job", "LABEL " + path + "\nSET Serial=000001\nPRINT 2\n");
    pdfs = pdfsIn(dir_.path());
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_EQ(PrintedLines(pdfs[0]), firstTwo);
}

// A counter typed into a test run's print dialog, the run stepped on and restarted in
// several orders, then printed from its step dialog: each step shows the labels it names,
// and the print holds, label after label, what File > Print and a job with the same entries
// print.
TEST_F(PrintMenuTest, APrintAfterAnyStepsOfATestRunPrintsWhatAPrintWithTheSameEntriesPrints) {
    struct Case {
        int rows, quantity;
        const char* start;
        std::vector<int> steps;  // clicked in the step dialogs before Print
    };
    constexpr int next = TSimulateDialog::NextId, restart = TSimulateDialog::RestartId;
    const Case cases[] = {
        {10, 15, "09990", {next, restart}},
        {10, 15, "09990", {restart}},
        {10, 15, "09990", {next}},
        {10, 15, "09990", {next, restart, next, restart}},
        {1, 5, "00105", {next, next, restart}},
        {1, 5, "00105", {next, restart, next, next, next}},
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        std::string steps;
        for (const int step : c.steps) steps += step == next ? " Next" : " Restart";
        SCOPED_TRACE(std::to_string(c.rows) + " a sheet, " + std::to_string(c.quantity) + " from " + c.start + ":" +
                     steps + " Print");
        LabelBuilder b(c.rows);
        b.Show(b.Serial("Serial", "00001", 5));
        const std::string path = dir_.file(("counted" + std::to_string(n) + ".lbl").c_str());
        ASSERT_TRUE(b.Save(path));
        RunJob("open.job", "LABEL " + path + "\n");
        ASSERT_NE(Client->GetActiveChild(), nullptr);
        vordView& view = *View();
        std::vector<std::string> expected;
        for (int i = 0; i < c.quantity; ++i) {
            char value[8];
            std::snprintf(value, sizeof value, "%05d", std::atoi(c.start) + i);
            expected.push_back(value);
        }

        // Each step dialog shows the sheet the steps so far lead to. The print dialog comes
        // back after the print: a second round takes the same entries and steps again.
        constexpr int rounds = 2;
        size_t clicked = 0;
        int sheet = 0, printDialogs = 0;
        ScopedDialogDriver driver([&](TDialog& d) {
            if (dynamic_cast<TSimulateDialog*>(&d)) {
                const int first = sheet * c.rows, count = std::min(c.rows, c.quantity - first);
                EXPECT_EQ(ShownSerials(view, count),
                          std::vector<std::string>(expected.begin() + first, expected.begin() + first + count))
                    << "after " << clicked << " steps";
                if (clicked == c.steps.size()) {
                    click(d, TSimulateDialog::PrintId);
                    return;
                }
                sheet = c.steps[clicked] == next ? sheet + 1 : 0;
                click(d, c.steps[clicked++]);
                return;
            }
            auto* row = qobject_cast<QLineEdit*>(d.GetControl(APXProdDialog::RowEditBase));
            ASSERT_NE(row, nullptr);
            if (++printDialogs > rounds) {
                click(d, platform::IDCANCEL);
                return;
            }
            EXPECT_EQ(clicked, printDialogs == 1 ? 0 : c.steps.size());
            clicked = 0;
            sheet = 0;
            row->selectAll();
            QTest::keyClicks(row, c.start);
            SetQuantity(d, std::to_string(c.quantity).c_str());
            click(d, platform::IDOK);
        });
        ChooseFromFileMenu(vordClient::CmFilePrintPreviewId);
        std::vector<std::string> pdfs = pdfsIn(dir_.path());
        ASSERT_EQ(pdfs.size(), size_t(rounds)) << "the step dialog's Print printed in each round";
        for (const std::string& pdf : pdfs) {
            EXPECT_EQ(DrawnLines(pdf), expected) << "printed after the test run: " << pdf;
            fs::rename(pdf, pdf + ".now");
        }

        printDialogs = rounds - 1;
        ChooseFromFileMenu(vordClient::CmFilePrintId);
        pdfs = pdfsIn(dir_.path());
        ASSERT_EQ(pdfs.size(), 1u);
        EXPECT_EQ(DrawnLines(pdfs[0]), expected) << "File > Print";
        fs::rename(pdfs[0], pdfs[0] + ".menu");

        RunJob("same.job",
               "LABEL " + path + "\nSET Serial=" + c.start + "\nPRINT " + std::to_string(c.quantity) + "\n");
        pdfs = pdfsIn(dir_.path());
        ASSERT_EQ(pdfs.size(), 1u);
        EXPECT_EQ(DrawnLines(pdfs[0]), expected) << "a job";
        fs::rename(pdfs[0], pdfs[0] + ".job");
    }
}

// A test run that stopped on its way leaves the counter where it was: the next test run
// starts from the same value; what a print printed moves it on.
TEST_F(PrintMenuTest, AStoppedTestRunLeavesTheCounterWhereItWas) {
    LabelBuilder b(2);
    b.Show(b.Serial("Serial", "000001", 6));
    const std::string path = dir_.file("stopped.lbl");
    ASSERT_TRUE(b.Save(path));
    RunJob("open.job", "LABEL " + path + "\n");
    ASSERT_NE(Client->GetActiveChild(), nullptr);
    vordView& view = *View();
    std::vector<std::string> offered;
    std::vector<std::vector<std::string>> shown;
    int steps = 0, printDialogs = 0;
    ScopedDialogDriver driver([&](TDialog& d) {
        if (dynamic_cast<TSimulateDialog*>(&d)) {
            shown.push_back(ShownSerials(view, 2));
            // The second sheet of each run is the last one looked at.
            click(d, ++steps % 2 == 1 ? TSimulateDialog::NextId : platform::IDCANCEL);
            return;
        }
        auto* row = qobject_cast<QLineEdit*>(d.GetControl(APXProdDialog::RowEditBase));
        ASSERT_NE(row, nullptr);
        offered.push_back(row->text().toStdString());
        SetQuantity(d, "6");
        click(d, ++printDialogs == 3 ? platform::IDCANCEL : platform::IDOK);
    });
    ChooseFromFileMenu(vordClient::CmFilePrintPreviewId);
    EXPECT_EQ(offered, (std::vector<std::string>{"000001", "000001", "000001"}));
    EXPECT_EQ(shown, (std::vector<std::vector<std::string>>{
                         {"000001", "000002"}, {"000003", "000004"}, {"000001", "000002"}, {"000003", "000004"}}));
    EXPECT_EQ(static_cast<TPromptVar*>(FindVarByName(view.GetLabel()->GetVariables(), "Serial", -1))->DefaultValue,
              "000001");
}

// The label points of a template's text objects, as the designer shows them in `view`
// now: whether anything but the label's ground is drawn where each text lies, by its
// contents.
std::map<std::string, bool> DrawnTexts(vordView& view) {
    const QImage shown = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    TLabel& label = *view.GetLabel();
    const TColor ground = DeskTop().Label;
    const QRgb groundRgb = qRgb(ground.Red(), ground.Green(), ground.Blue());
    const TPoint origin = view.GetScrollOrigin();
    std::map<std::string, bool> drawn;
    for (TObject* object : label.GetObjects()) {
        auto* text = dynamic_cast<TText*>(object);
        if (!text) continue;
        const TRect r = object->GetRect();
        const TRect window = label.GetScreenScale().LabelToDeviceRect(r.left, r.top, r.right, r.bottom);
        bool inked = false;
        for (int y = window.top - origin.y; y < window.bottom - origin.y; ++y)
            for (int x = window.left - origin.x; x < window.right - origin.x; ++x)
                inked = inked || (shown.valid(x, y) && shown.pixel(x, y) != groundRgb);
        drawn[text->Contents] = inked;
    }
    return drawn;
}

// A test run shows on its labels what the print holds: a text marked "Not printed",
// which the designer shows on the label, is on neither; the other text is on both.
TEST_F(PrintMenuTest, ATestRunShowsWhatPrints) {
    testing_support::WriteFile(dir_.file("marked.lbt"), R"([GENERAL]
Magic=VordLabel
Version=29
PrnDevice=PDF
nTexts=2
[SETTINGS]
PaperFormat=9
PaperSizeX=21000
PaperSizeY=29700
LabelSizeX=10000
LabelSizeY=4000
LabelOffsetX=1000
LabelOffsetY=1000
WEBX=1
WEBY=2
GapY=500
[TEXT1]
Kind=301
RectLeft=500
RectTop=500
Contents="PRINTED"
lfFaceName="Arial"
PtSizeY=140
ScaleFactor=100
[TEXT2]
Kind=301
Status=2
RectLeft=500
RectTop=2000
Contents="HIDDEN"
lfFaceName="Arial"
PtSizeY=140
ScaleFactor=100
)");
    RunJob("open.job", "LABEL " + dir_.file("marked.lbt") + "\n");
    vordView& view = *View();
    const std::map<std::string, bool> designed = DrawnTexts(view);
    EXPECT_EQ(designed, (std::map<std::string, bool>{{"HIDDEN", true}, {"PRINTED", true}}));
    std::map<std::string, bool> tested;
    int dialogs = 0;
    ScopedDialogDriver driver([&](TDialog& d) {
        if (dynamic_cast<TSimulateDialog*>(&d)) {
            tested = DrawnTexts(view);
            testing_support::SaveGrab(view, "app", "test_run_leaves_out_what_does_not_print");
            click(d, TSimulateDialog::PrintId);
        } else {
            click(d, ++dialogs == 1 ? platform::IDOK : platform::IDCANCEL);
        }
    });
    Client->CmFilePrintPreview();
    EXPECT_EQ(tested, (std::map<std::string, bool>{{"HIDDEN", false}, {"PRINTED", true}}));
    const std::vector<std::string> pdfs = pdfsIn(dir_.path());
    ASSERT_EQ(pdfs.size(), 1u);
    const std::string printed = testing_support::PdfText(pdfs[0]);
    EXPECT_NE(printed.find("PRINTED"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("HIDDEN"), std::string::npos) << printed;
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

// Printer set-up through its dialog: a new orientation offers to turn the label and
// its objects, and a sheet of the driver's list brings the driver's size.
TEST_F(PrintMenuTest, PrinterSetupOffersToTurnTheLabelForANewOrientationAndTakesTheSheetsSize) {
    OpenLabel("setup.lbl", 2);
    TLabel& label = *View()->GetLabel();
    label.Settings.DefaultPrinter = false;
    const DEVMODE* before = label.Printer.GetSetup().GetDevMode();
    ASSERT_NE(before, nullptr);
    const bool wasLandscape = before->dmOrientation == DMORIENT_LANDSCAPE;
    const int32_t width = label.Settings.LabelSizeX, height = label.Settings.LabelSizeY;
    platform::PaperInfo sheet;
    for (const platform::PaperInfo& paper : platform::PrinterPapers("PDF"))
        if (paper.code != DMPAPER_USER && paper.code != before->dmPaperSize) sheet = paper;
    ASSERT_NE(sheet.code, 0) << "the PDF printer offers a second sheet";
    int shown = 0;
    testing_support::ScopedModalDriver driver([&](QDialog& dialog) {
        auto* setup = dynamic_cast<TPrintSetupDialog*>(&dialog);
        ASSERT_NE(setup, nullptr);
        ++shown;
        setup->Orientation()->setCurrentIndex(wasLandscape ? 0 : 1);
        setup->Papers()->setCurrentIndex(setup->Papers()->findData(int{sheet.code}));
        testing_support::SaveGrab(*setup, "app", "printer_setup");
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    std::vector<std::string> asked;
    platform::SetMessageAnswerer([&](const std::string&, const std::string& text, unsigned) {
        asked.push_back(text);
        return platform::IDYES;
    });
    Client->CmPrinterSetup();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(asked.size(), 2u) << "turn the label, then its objects";
    EXPECT_EQ(int(label.Settings.LabelSizeX), int(height));
    EXPECT_LE(int(label.Settings.LabelSizeY), int(width)) << "turned, then fitted to the new sheet";
    EXPECT_FALSE(label.OrientationChanged);
    EXPECT_FALSE(label.TurnObjectsPending);
    const DEVMODE* after = label.Printer.GetSetup().GetDevMode();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->dmOrientation, wasLandscape ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE);
    EXPECT_EQ(after->dmPaperSize, sheet.code);
    EXPECT_EQ(int(after->dmPaperWidth), sheet.extent.width);
    EXPECT_EQ(int(after->dmPaperLength), sheet.extent.length);
    EXPECT_TRUE(View()->GetDocument().IsDirty());
}

// Printer set-up on a stock: the set-up runs once, the stock document is modified.
TEST_F(PrintMenuTest, PrinterSetupOnAStockMarksTheStockModified) {
    auto* manager = dynamic_cast<vordDocManager*>(App->GetDocManager());
    ASSERT_TRUE(manager);
    manager->CmFileNewStock();
    vordChild* child = Client->GetActiveChild();
    ASSERT_TRUE(child);
    auto* stock = dynamic_cast<TStockView*>(child->GetClientWindow());
    ASSERT_TRUE(stock);
    stock->GetDocument().SetDirty(false);
    stock->GetLabel()->PrinterNotDefined = true;
    EXPECT_TRUE(Enabled(vordClient::CmPrinterSetupId));
    Client->CmPrinterSetup();
    EXPECT_TRUE(stock->GetDocument().IsDirty());
    EXPECT_TRUE(stock->IsDocumentModified());
    EXPECT_FALSE(stock->GetLabel()->PrinterNotDefined);
}

// The keep-values box keeps the values of a print for the next dialog only while it is
// ticked; cleared, the next dialog starts from the offered default again.
TEST_F(PrintMenuTest, TheKeepValuesBoxKeepsTheLastValuesOnlyWhileTicked) {
    OpenLabel("keep.lbl", 2);
    struct Case {
        bool keep;
        std::vector<std::string> shown;  // in the first and the second dialog
    };
    // The box starts cleared; the second case begins with the box as the first left it.
    for (const Case& c : {Case{true, {"A1", "B7"}}, Case{false, {"B7", "A1"}}}) {
        std::vector<std::string> shown;
        ScopedDialogDriver driver([&](TDialog& d) {
            auto* row = qobject_cast<QLineEdit*>(d.GetControl(APXProdDialog::RowEditBase));
            ASSERT_NE(row, nullptr);
            shown.push_back(row->text().toStdString());
            if (shown.size() > 1) {
                click(d, platform::IDCANCEL);
                return;
            }
            row->selectAll();
            QTest::keyClicks(row, "B7");
            auto* keep = qobject_cast<QCheckBox*>(d.GetControl(APXProdDialog::KeepValuesId));
            ASSERT_NE(keep, nullptr);
            if (keep->isChecked() != c.keep) QTest::keyClick(keep, Qt::Key_Space);
            ASSERT_EQ(keep->isChecked(), c.keep);
            testing_support::SaveGrab(d, "app", c.keep ? "print_dialog_keep_ticked" : "print_dialog_keep_cleared");
            click(d, platform::IDOK);
        });
        ChooseFromFileMenu(vordClient::CmFilePrintId);
        EXPECT_EQ(shown, c.shown) << "keep " << c.keep;
        EXPECT_EQ(Client->KeepPromptValues, c.keep);
    }
}

// Printer set-up shown again after a printer the printer check refused: Cancel leaves the
// label on the printer and the set-up it had before the command.
TEST_F(PrintMenuTest, PrinterSetupCancelledAfterARefusedPrinterKeepsTheOldPrinter) {
    OpenLabel("refused.lbl", 2);
    TLabel& label = *View()->GetLabel();
    label.Settings.DefaultPrinter = false;
    View()->GetDocument().SetDirty(false);
    const TPrintDialog::TData& setup = label.Printer.GetSetup();
    const std::vector<uint8_t> before(setup.GetDevModeBytes(), setup.GetDevModeBytes() + setup.GetDevModeSize());
    platform::RegisterOwnDriver("Refused printer", std::make_shared<platform::RecordingDriver>());
    ASSERT_FALSE(IsPrinterInstalled("Refused printer")) << "listed by the system, not taken by the printer check";
    int shown = 0;
    testing_support::ScopedModalDriver driver([&](QDialog& dialog) {
        auto* printers = dynamic_cast<TPrintSetupDialog&>(dialog).Printers();
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        if (++shown == 1) {
            const int refused = printers->findText("Refused printer");
            ASSERT_GE(refused, 0);
            printers->setCurrentIndex(refused);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            return;
        }
        testing_support::SaveGrab(dialog, "app", "printer_setup_after_refused_printer");
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    ChooseFromFileMenu(vordClient::CmPrinterSetupId);
    platform::UnregisterOwnDriver("Refused printer");
    EXPECT_EQ(shown, 2) << "the refused printer brings the set-up back";
    EXPECT_EQ(setup.GetDeviceName(), "PDF");
    EXPECT_EQ(std::vector<uint8_t>(setup.GetDevModeBytes(), setup.GetDevModeBytes() + setup.GetDevModeSize()), before);
    EXPECT_FALSE(View()->GetDocument().IsDirty());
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
    OpenPlainLabel("Box.lbl");
    Client->CmDownload();
    EXPECT_TRUE(fs::exists(dir_.file("Out/Box.pnl"))) << ::testing::PrintToString(Messages);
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
    // Chosen from the File menu, after the printer commands.
    QMenu* file = App->GetMainWindow()->menuBar()->actions().value(0)->menu();
    ASSERT_TRUE(file);
    emit file->aboutToShow();
    QList<int> ids;
    for (QAction* action : file->actions()) ids << action->data().toInt();
    const qsizetype at = ids.indexOf(vordClient::CmDownloadId);
    ASSERT_EQ(ids.value(at - 1), vordClient::CmPrinterPropertiesId);
    QAction* download = file->actions()[at];
    EXPECT_EQ(download->text(), "Export to Stand-a&lone Printer...");
    ASSERT_TRUE(download->isEnabled());
    download->trigger();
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
    OpenPlainLabel("Box.lbl");
    Client->CmDownload();
    EXPECT_TRUE(fs::exists(dir_.file("Out/Box.pnl")));
    EXPECT_FALSE(Messages.empty()) << "the unresolved ProgID is reported";
}

TEST_F(DownloadTest, WhatAStandAlonePrinterCannotHoldIsReportedBeforeAnythingIsWritten) {
    SetInstalled(1);
    InstallDownloader();
    OpenLabel("Box.lbl", 2);
    const int refused = View()->GetLabel()->CheckForDownload(true);
    ASSERT_NE(refused, 0) << "texts and barcodes drawn as pictures";
    Client->CmDownload();
    ASSERT_EQ(Messages.size(), 1u);
    // The message of the refusal's id, with its own text.
    std::string text;
    ASSERT_GT(LoadResString(nullptr, refused, text), 0) << refused;
    EXPECT_NE(Messages[0].find(text), std::string::npos) << Messages[0];
    EXPECT_TRUE(fs::is_empty(dir_.file("Out")));
    EXPECT_EQ(Calls(), "");
}

// The stored label holds its printer barcode's variable as the printer's reference to it,
// not the value of the moment; afterwards the barcode shows the label's values again.
TEST_F(DownloadTest, TheStoredLabelHoldsReferencesToItsVariables) {
    SetInstalled(1);
    InstallDownloader();
    auto driver = std::make_shared<platform::RecordingDriver>(3);
    TBarcode* barcode = nullptr;
    std::vector<std::string> sent;
    // The printer asks for the barcodes once a sheet; what they held is taken when it asks
    // what more it wants.
    bool asked = false;
    driver->AnswerWith([&](const platform::RecordingDriver::Record& record)
                           -> std::optional<platform::RecordingDriver::Reply> {
        if (record.subCode == sdCountRecord) asked = false;
        if (record.subCode != sdWantedItems) return std::nullopt;
        if (record.data.empty()) {
            if (asked && barcode) sent.push_back(barcode->Contents);
            return platform::RecordingDriver::Reply{.result = 1, .answer = int16_t(asked ? 0 : 1), .data = {}};
        }
        asked = true;
        const int kind = TObject::KindBarcode;
        return platform::RecordingDriver::Reply{.result = 1, .answer = 1, .data = {uint8_t(kind), uint8_t(kind >> 8), 0}};
    });
    platform::RegisterOwnDriver("Label printer", driver);
    {
        LabelBuilder b(1);
        b.ShowBarcode(b.Prompt("Code", "A1", 10), kCode128);
        ASSERT_TRUE(b.Save(dir_.file("Box.lbl")));
    }
    RunJob("open.job", "LABEL " + dir_.file("Box.lbl") + "\n");
    ASSERT_NE(Client->GetActiveChild(), nullptr);
    TLabel& label = *View()->GetLabel();
    label.Printer.SelectPrinter("Label printer");
    label.ApplyPrinter(false, false);
    barcode = dynamic_cast<TBarcode*>(label.GetObjects()[0]);
    ASSERT_NE(barcode, nullptr);
    barcode->BarcodeData.PrnDoIt = true;  // printed by the printer, as a stand-alone printer stores it
    ASSERT_EQ(label.CheckForDownload(true), 0);

    Client->CmDownload();
    platform::UnregisterOwnDriver("Label printer");
    EXPECT_TRUE(fs::exists(dir_.file("Out/Box.pnl"))) << ::testing::PrintToString(Messages);
    ASSERT_FALSE(sent.empty());
    // The reference: two escapes, "#", the variable's number and the symbol's settings.
    char variable[8];
    std::snprintf(variable, sizeof variable, "%03d", int(label.GetVariables()[0]->ID));
    for (const std::string& contents : sent) {
        EXPECT_THAT(contents, ::testing::StartsWith("\x1b\x1b#"));
        EXPECT_THAT(contents, ::testing::HasSubstr(std::string(variable) + "BAR011"));
    }
    EXPECT_FALSE(IsLabelStoringMode());
    EXPECT_FALSE(DeskTop().DownloadRunning);
    EXPECT_THAT(barcode->Contents, ::testing::Not(::testing::StartsWith("\x1b")));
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
