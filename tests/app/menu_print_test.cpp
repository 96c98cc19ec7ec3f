// File > Print and File > Test Run as a person uses them on a label with prompted values:
// the print dialog's keys, what the label shows after the dialogs, and the files the
// "PDF" printer writes.
#include "DesignerUser.h"
#include "LabelBuilder.h"

#include "documents/TProdEdit.h"
#include "services/TRegProfile.h"
#include "documents/TSimulateDialog.h"
#include "label/TInPlaceEditor.h"
#include "platform/attended.h"
#include "app/TPrintClient.h"
#include "services/messages.h"
#include "workspace/TErrorDialog.h"

#include <QLabel>
#include <QPushButton>

#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

constexpr int kVariableValuesId = 166;

class MenuPrint : public DesignerUser {
protected:
    // A label of two rows showing three prompted values, opened as a person opens it.
    void OpenPromptedLabel() {
        LabelBuilder b(2);
        b.Show(b.Prompt("Code", "C-1", 10));
        b.Show(b.Prompt("Batch", "B7", 10));
        b.Show(b.Prompt("Lot", "L3", 10));
        ASSERT_TRUE(b.Save(dir_.file("prompted.lbl")));
        StartPastTheOpenWizard();
        OpenThroughDialog(dir_.file("prompted.lbl"));
        ASSERT_NE(View(), nullptr);
    }
    std::vector<std::string> PdfsIn(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".pdf") names.push_back(entry.path().filename().native());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Tab goes from the quantity through the prompted values in their order on the label,
// then to the check box and the buttons; what is typed after a Tab lands in a value.
TEST_F(MenuPrint, TabRunsFromTheQuantityThroughThePromptsToTheButtons) {
    OpenPromptedLabel();
    std::vector<int> order;
    {
        ScopedDialogDriver driver([&](TDialog& d) {
            QWidget* quantity = d.GetControl(APXProdDialog::QuantityEditId);
            ASSERT_NE(quantity, nullptr);
            quantity->setFocus();
            for (int step = 0; step < 7; ++step) {
                QWidget* focus = d.focusWidget();
                ASSERT_NE(focus, nullptr);
                order.push_back(platform::GetWindowId(focus));
                QTest::keyClick(focus, Qt::Key_Tab);
            }
            // Back to the first value, typed over after one Tab from the quantity.
            quantity->setFocus();
            QTest::keyClick(quantity, Qt::Key_Tab);
            QTest::keyClicks(d.focusWidget(), "X9");
            SaveGrab(d, "app", "menu_print_tab_typed");
            EXPECT_EQ(dynamic_cast<TProdEdit*>(d.GetControl(APXProdDialog::RowEditBase))->GetText(), "C-1X9");
            EXPECT_EQ(d.GetControl(APXProdDialog::KeepValuesId)->property("checked").toBool(), false);
            testing_support::ClickButton(d.GetControl(platform::IDCANCEL));
        });
        Choose(vordClient::CmFilePrintId);
    }
    const int rows = APXProdDialog::RowEditBase;
    EXPECT_EQ(order, (std::vector<int>{APXProdDialog::QuantityEditId, rows, rows + 1, rows + 2,
                                       APXProdDialog::KeepValuesId, platform::IDOK, platform::IDCANCEL}));
}

// A print from the menu to the "PDF" printer finds a file of its name that an earlier
// run left: it writes beside it and says which file it wrote.
TEST_F(MenuPrint, APrintBesideAnEarlierPdfOfItsNameKeepsIt) {
    OpenPromptedLabel();
    const std::string earlier = dir_.file("prompted.lbl.pdf");
    testing_support::WriteFile(earlier, "earlier run");
    ::testing::internal::CaptureStdout();
    {
        int shown = 0;
        ScopedDialogDriver driver([&](TDialog& d) {
            testing_support::ClickButton(d.GetControl(++shown == 1 ? platform::IDOK : platform::IDCANCEL));
        });
        Choose(vordClient::CmFilePrintId);
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing_support::ReadFile(earlier), "earlier run");
    EXPECT_EQ(PdfsIn(dir_.path()), (std::vector<std::string>{"prompted.lbl-2.pdf", "prompted.lbl.pdf"}));
    EXPECT_EQ(PrintedLines(dir_.file("prompted.lbl-2.pdf")), (std::vector<std::string>{"C-1", "B7", "L3"}));
    EXPECT_EQ(out, "The print was written to the file " + dir_.file("prompted.lbl-2.pdf") + ".\n");
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

// A print from the menu whose symbol a value typed in the print dialog makes leave the
// label prints it, as invalid elements are printed, and shows the person at the screen,
// who never sees the standard error, what it named there: the message names the object
// with its reason, as a job's standard error does.
TEST_F(MenuPrint, ThePrintShowsThePersonTheObjectsItNamed) {
    StartPastTheOpenWizard();
    const std::string file = dir_.file("leaving.lbl");
    {
        LabelBuilder b(2);
        b.Label().Settings.LabelSizeX = 4000;
        b.ShowBarcode(b.Prompt("Code", "C1", 40), kCode128, true, "C1")->Name = "Code bars";
        ASSERT_TRUE(b.Save(file));
    }
    OpenThroughDialog(file);
    ASSERT_NE(View(), nullptr);
    const std::string grown = "SHIP-2030-ABCDEFGH-XYZ";
    const std::string named =
        file + ": the object Code bars cannot print as designed with its value: " + LoadResString(7575);
    // At the screen the dialogs run as a person meets them: the print dialog, where the
    // value is typed, the message of what the print named, then the print dialog again.
    std::vector<std::string> pages;
    int printDialogs = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = dynamic_cast<TErrorDialog*>(modal)) {
            EXPECT_EQ(dialog->windowTitle(), "Warning");
            for (;;) {
                SaveGrab(*dialog, "app", "menu_print_named_objects_" + std::to_string(pages.size() + 1));
                pages.push_back(dialog->MessageText()->text().toStdString());
                if (!dialog->Button(TErrorDialog::IDC_NEXT)->isEnabled()) break;
                QTest::mouseClick(dialog->Button(TErrorDialog::IDC_NEXT), Qt::LeftButton);
            }
            QTest::mouseClick(dialog->Button(TErrorDialog::IDC_OK), Qt::LeftButton);
        } else if (auto* print = dynamic_cast<APXProdDialog*>(modal)) {
            if (++printDialogs == 1) TypeInto(*print, APXProdDialog::RowEditBase, QString::fromStdString(grown));
            testing_support::ClickButton(print->GetControl(printDialogs == 1 ? platform::IDOK : platform::IDCANCEL));
        }
    });
    poll.start(20);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    platform::SetAttendedForTests(true);
    Choose(vordClient::CmFilePrintId);
    poll.stop();
    platform::SetAttendedForTests(false);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(named + "\n"), std::string::npos) << "as a job's standard error names it: " << errors;
    EXPECT_EQ(pages, std::vector<std::string>{LoadResString(TPrintClient::TextPrintedNotAsDesigned) + "\r\n" + named})
        << "one page names them all";
    EXPECT_EQ(out, "The print was written to the file " + dir_.file("leaving.lbl.pdf") + ".\n");
    // The symbol's text, spaced out under its bars.
    std::string printed;
    for (const std::string& line : PrintedLines(dir_.file("leaving.lbl.pdf"))) printed += line;
    printed.erase(std::remove(printed.begin(), printed.end(), ' '), printed.end());
    EXPECT_EQ(printed, grown) << "printed as invalid elements are";
}

// The label keeps the keyboard after a print from the menu: keys typed once the print
// dialog is closed reach the label, not the first control of the text bar.
TEST_F(MenuPrint, TheLabelHasTheKeyboardAgainAfterAPrint) {
    OpenPromptedLabel();
    BackToFrame();
    View()->viewport()->setFocus(Qt::MouseFocusReason);
    QWidget* before = QApplication::focusWidget();
    ASSERT_NE(before, nullptr);
    ASSERT_TRUE(before == View() || View()->isAncestorOf(before));
    ::testing::internal::CaptureStdout();
    {
        int shown = 0;
        ScopedDialogDriver driver([&](TDialog& d) {
            testing_support::ClickButton(d.GetControl(++shown == 1 ? platform::IDOK : platform::IDCANCEL));
        });
        Choose(vordClient::CmFilePrintId);
        ASSERT_EQ(shown, 2);
    }
    ::testing::internal::GetCapturedStdout();
    QWidget* after = QApplication::focusWidget();
    EXPECT_EQ(after, before) << "focus is on " << (after ? after->metaObject()->className() : "nothing");
}

// A test run of a label with a selected text, whose sheet shows the values of another
// size: afterwards the view shows what a fresh paint draws, the handles around the text
// as it is, and the text stays selected.
TEST_F(MenuPrint, ATestRunLeavesNoStaleHandles) {
    OpenPromptedLabel();
    Frame().resize(1100, 800);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
    TObject* code = Label().GetObjects()[0];
    const TRect at = code->GetRect();
    Click(At((at.left + at.right) / 2, (at.top + at.bottom) / 2));
    ASSERT_EQ(Label().GetSelection().size(), 1u);
    const auto viewShows = [this] {
        QApplication::processEvents();
        return View()->viewport()->grab().toImage();
    };
    SaveGrab(Frame(), "app", "test_run_before");
    int prints = 0;
    {
        ScopedDialogDriver driver([&](TDialog& d) {
            if (dynamic_cast<TSimulateDialog*>(&d)) {
                SaveGrab(Frame(), "app", "test_run_step");
                testing_support::ClickButton(d.GetControl(platform::IDCANCEL));
                return;
            }
            testing_support::ClickButton(d.GetControl(++prints == 1 ? platform::IDOK : platform::IDCANCEL));
        });
        Choose(vordClient::CmFilePrintPreviewId);
    }
    ASSERT_EQ(prints, 2);
    const QImage after = viewShows();
    SaveGrab(Frame(), "app", "test_run_after");
    View()->Invalidate();
    const QImage fresh = viewShows();
    EXPECT_EQ(View()->GetMouseMode(), vordView::ModeSelected);
    ASSERT_EQ(Label().GetSelection().size(), 1u);
    EXPECT_EQ(Label().GetSelection()[0], code);
    EXPECT_TRUE(after == fresh) << "the view after the run differs from a fresh paint";
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

// With "Easy production" on, the values are typed on the label, where a barcode shows the
// same batch as its text. The label is in Variable Values.
class TypedWithABarcode : public MenuPrint {
protected:
    void SetUp() override {
        MenuPrint::SetUp();
        TRegProfile("Production", true, true).WriteString("Easy production", "1");
        TRegProfile("Production", true, true).WriteInt("Variable View Mode", 1);
        StartPastTheOpenWizard();
        LabelBuilder b(2);
        TPromptVar* code = b.Prompt("Code", "", 10);
        code->DefaultType = TPromptVar::NoDefault;
        b.Show(code);
        TPromptVar* batch = b.Prompt("Batch", "B7", 10);
        b.Show(batch);
        b.ShowBarcode(batch, kCode128);
        ASSERT_TRUE(b.Save(dir_.file("typed.lbl")));
        OpenThroughDialog(dir_.file("typed.lbl"));
        ASSERT_NE(View(), nullptr);
        TypeOnTheLabel([this](QWidget& viewport, const std::string& prompted) {
            if (OnPrompt) OnPrompt(viewport, prompted);
        });
    }
    std::string BarcodeShows() {
        TBarcode* barcode = Only<TBarcode>();
        return barcode ? barcode->Contents : std::string("(none)");
    }
    std::vector<std::string> TextsShow() {
        std::vector<std::string> shown;
        for (TObject* object : Label().GetObjects())
            if (auto* text = dynamic_cast<TText*>(object)) shown.push_back(text->Contents);
        return shown;
    }
    std::function<void(QWidget& view, const std::string& prompted)> OnPrompt;
};

// The barcode shows the batch as it is typed on the label, and the last batch while the
// text is emptied; after the print and the print dialog's Cancel both show the sample
// values again, with no placeholder left.
TEST_F(TypedWithABarcode, TheBarcodeFollowsWhatIsTypedAndTheSamplesComeBack) {
    Choose(kVariableValuesId);
    EXPECT_EQ(TextsShow(), (std::vector<std::string>{"<Variable>", "B7"})) << "the samples before the print";
    EXPECT_EQ(BarcodeShows(), "B7");
    std::vector<std::string> seen;
    bool batchTyped = false;
    OnPrompt = [&](QWidget& view, const std::string& prompted) {
        if (prompted == "Code") {
            QTest::keyClicks(&view, "Z1");
            QTest::keyClick(&view, batchTyped ? Qt::Key_Return : Qt::Key_Tab,
                            batchTyped ? Qt::ControlModifier : Qt::NoModifier);
            return;
        }
        if (batchTyped) {
            QTest::keyClick(&view, Qt::Key_Tab);
            return;
        }
        batchTyped = true;
        seen.push_back(BarcodeShows());
        QTest::keyClick(&view, Qt::Key_End);
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(&view, Qt::Key_Backspace);
            seen.push_back(BarcodeShows());
        }
        for (const char* typed : {"C", "9"}) {
            QTest::keyClicks(&view, typed);
            seen.push_back(BarcodeShows());
        }
        SaveGrab(Frame(), "app", "typed_barcode_follows");
        QTest::keyClick(&view, Qt::Key_Tab);
    };
    int shown = 0;
    {
        ScopedDialogDriver driver([&](TDialog& d) {
            if (++shown == 1) {
                ConfirmAttended(d);
                return;
            }
            testing_support::ClickButton(d.GetControl(platform::IDCANCEL));
        });
        Choose(vordClient::CmFilePrintId);
    }
    // Emptied, the text leaves the barcode with the last value it could show.
    EXPECT_EQ(seen, (std::vector<std::string>{"B7", "B", "B", "C", "C9"}));
    const std::vector<std::string> pdfs = PdfsIn(dir_.path());
    ASSERT_EQ(pdfs.size(), 1u) << ::testing::PrintToString(Messages);
    EXPECT_EQ(DrawnLines(dir_.file(pdfs[0])), (std::vector<std::string>{"Z1", "C9", "C9"}));
    Grab("typed_barcode_after_cancel");
    EXPECT_EQ(BarcodeShows(), "B7");
    const std::vector<std::string> texts = TextsShow();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Z1") << "a value with no default shows its last value";
    EXPECT_EQ(texts[1], "B7");
    for (const std::string& text : texts) EXPECT_EQ(text.find('?'), std::string::npos) << text;
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

// Esc while a test run asks on the label leaves the run at once, with no step shown;
// the next test run asks again and steps as usual.
TEST_F(TypedWithABarcode, EscOnTheLabelLeavesTheTestRunAndTheNextOneSteps) {
    int asked = 0;
    OnPrompt = [&](QWidget& view, const std::string& prompted) {
        if (prompted != "Code") {
            QTest::keyClick(&view, Qt::Key_Tab);
            return;
        }
        if (++asked == 1) {
            SaveGrab(Frame(), "app", "typed_test_run_left");
            QTest::keyClick(&view, Qt::Key_Escape);
            return;
        }
        QTest::keyClicks(&view, "Z1");
        QTest::keyClick(&view, Qt::Key_Return, Qt::ControlModifier);
    };
    std::vector<std::string> dialogs;
    {
        ScopedDialogDriver driver([&](TDialog& d) {
            const bool step = dynamic_cast<TSimulateDialog*>(&d) != nullptr;
            dialogs.push_back(step ? "step" : "print");
            if (step) SaveGrab(Frame(), "app", "typed_test_run_steps");
            if (step || dialogs.size() > 3) {
                testing_support::ClickButton(d.GetControl(platform::IDCANCEL));
                return;
            }
            ConfirmAttended(d);
        });
        Choose(vordClient::CmFilePrintPreviewId);
    }
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(dialogs, (std::vector<std::string>{"print", "print", "step", "print"}));
    EXPECT_EQ(View()->GetMouseMode(), vordView::ModePointer);
    EXPECT_TRUE(PdfsIn(dir_.path()).empty());
    EXPECT_EQ(BarcodeShows(), "B7");
}

}  // namespace
