// The designer tried as a new user tries it, in one session: a label designed with the
// toolbox, the mouse and the keys, saved, closed, opened again through the open dialog
// and printed to the built-in "PDF" printer, whose pages are read back from outside.
// Only menus, shortcuts, toolbox buttons, the view's mouse and keys and the dialogs'
// widgets drive it; the model is only read.
#include "DesignerUser.h"
#include "LabelBuilder.h"
#include "documents/TDocument.h"
#include "documents/TSimulateDialog.h"
#include "label/TInPlaceEditor.h"
#include "platform/attended.h"
#include "platform/help.h"
#include "services/TDeskTop.h"
#include "workspace/TRuler.h"
#include "workspace/TVordStatusBar.h"

#include "services/messages.h"
#include "workspace/TErrorDialog.h"

#include <QFileDialog>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

namespace {

class Acceptance : public DesignerUser {
protected:
    // The child's own window menu item of that name (without its access key).
    static void ChooseFromWindowMenu(QMdiSubWindow& child, const QString& name) {
        ASSERT_NE(child.systemMenu(), nullptr);
        for (QAction* action : child.systemMenu()->actions())
            if (action->text().remove('&') == name) {
                action->trigger();
                QApplication::processEvents();
                return;
            }
        FAIL() << "no " << name.toStdString();
    }
};

TEST_F(Acceptance, ANewUserDesignsSavesReopensAndPrintsALabel) {
    // ---- 1. The start, File > New and the label wizard on the "PDF" printer.
    {
        ScopedDialogDriver driver([&](TDialog& d) {
            Dialogs.push_back(typeid(d).name());
            testing_support::ClickButton(d.GetControl(platform::IDCANCEL));
        });
        StartInteractive();
        EXPECT_TRUE(Frame().isVisible()) << "an interactive start shows the frame";
        Frame().resize(1100, 800);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    EXPECT_EQ(Dialogs, std::vector<std::string>{typeid(TOpenWizard).name()}) << "an empty start offers the open wizard";
    Dialogs.clear();
    {
        ScopedDialogDriver driver([&](TDialog& d) {
            Dialogs.push_back(typeid(d).name());
            auto* wizard = dynamic_cast<TLabelWizard*>(&d);
            ASSERT_NE(wizard, nullptr);
            ASSERT_EQ(wizard->GetCurrentPage(), TLabelWizard::PrinterPage);
            Pick(d.GetControl(TLabelWizard::PrinterListId), "PDF");
            SaveGrab(d, "app", "acceptance_1_wizard");
            testing_support::ClickButton(d.GetControl(TWizzard::FinishId));
        });
        Choose(vordDocManager::CmFileNewId);
    }
    EXPECT_EQ(Dialogs, std::vector<std::string>{typeid(TLabelWizard).name()});
    ASSERT_EQ(App->GetClient()->ChildCount, 1);
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(Label().Printer.GetSetup().GetDeviceName(), "PDF");
    EXPECT_TRUE(Label().GetObjects().empty());
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
    testing_support::Activate(Frame());
    Grab("1_new_label");

    // ---- 2. A text, a barcode and a box from the toolbox.
    const TPoint textAt(5 * kMm, 5 * kMm), barcodeAt(5 * kMm, 20 * kMm), boxAt(45 * kMm, 5 * kMm);
    Dialogs.clear();
    {
        ScopedDialogDriver driver([&](TDialog& d) {
            Dialogs.push_back(typeid(d).name());
            ASSERT_NE(dynamic_cast<TTextDialog*>(&d), nullptr);
            TypeInto(d.GetControl(TTextDialog::ContentsId), "HELLO");
            SaveGrab(d, "app", "acceptance_2_text_dialog");
            testing_support::ClickButton(d.GetControl(TWizzard::FinishId));
        });
        PlaceWithTool(204, vordView::ModeTextTool, textAt);
    }
    TText* text = Only<TText>();
    ASSERT_NE(text, nullptr) << ::testing::PrintToString(Dialogs);
    EXPECT_EQ(text->Contents, "HELLO");
    ExpectPlacedAt(*text, textAt);
    Dialogs.clear();
    {
        // The barcode's dialog, and from its Definition button the symbology's.
        ScopedDialogDriver driver([&](TDialog& d) {
            Dialogs.push_back(typeid(d).name());
            if (dynamic_cast<BarDialog*>(&d)) {
                Pick(d.GetControl(BarDialog::IDC_TYPE), "Code128");
                testing_support::ClickButton(d.GetControl(platform::IDOK));
                return;
            }
            ASSERT_NE(dynamic_cast<TBarcodeDialog*>(&d), nullptr);
            testing_support::ClickButton(d.GetControl(TBarcodeDialog::DefinitionId));
            TypeInto(d.GetControl(TBarcodeDialog::ContentsId), "ABC-12345");
            SaveGrab(d, "app", "acceptance_2_barcode_dialog");
            testing_support::ClickButton(d.GetControl(TWizzard::FinishId));
        });
        PlaceWithTool(202, vordView::ModeBarcodeTool, barcodeAt);
    }
    EXPECT_EQ(Dialogs, (std::vector<std::string>{typeid(TBarcodeDialog).name(), typeid(BarDialog).name()}));
    TBarcode* barcode = Only<TBarcode>();
    ASSERT_NE(barcode, nullptr) << ::testing::PrintToString(Dialogs);
    EXPECT_EQ(barcode->Contents, "ABC-12345");
    EXPECT_EQ(barcode->BarcodeData.BarID, kCode128);
    ExpectPlacedAt(*barcode, barcodeAt);

    PressTool(207);
    EXPECT_EQ(View()->GetMouseMode(), vordView::ModeBoxTool);
    // The press makes a box of the default size and puts the pointer just beyond its
    // corner; the drag from there brings the corner to 20 x 10 mm from the press.
    Mouse(QEvent::MouseButtonPress, At(boxAt.x, boxAt.y));
    TRectangle* box = Only<TRectangle>();
    ASSERT_NE(box, nullptr);
    const QPoint pointer = View()->viewport()->mapFromGlobal(QCursor::pos());
    const QPoint corner = At(box->GetRect().right, box->GetRect().bottom);
    Drag(pointer, pointer + At(boxAt.x + 20 * kMm, boxAt.y + 10 * kMm) - corner, false);
    EXPECT_EQ(Label().GetObjects().size(), 3u);
    ExpectPlacedAt(*box, boxAt);
    EXPECT_NEAR(box->GetRect().Width(), 20 * kMm, 2 * PixelUnits());
    EXPECT_NEAR(box->GetRect().Height(), 10 * kMm, 2 * PixelUnits());
    Grab("2_three_objects");

    // ---- 3. The box dragged 5 mm right and widened by Shift+Right, the text edited
    // through a double click; two steps undone and one done again.
    const TRect placed = box->GetRect();
    // On the box's lower frame line, away from its handles.
    const QPoint grip = At(placed.left + placed.Width() / 4, placed.bottom - box->Thickness_Y / 2);
    Drag(grip, grip + QPoint(Pixels(5 * kMm), 0));
    const TRect moved = Only<TRectangle>()->GetRect();
    EXPECT_NEAR(moved.left, placed.left + 5 * kMm, PixelUnits());
    EXPECT_EQ(moved.top, placed.top);
    EXPECT_EQ(moved.Width(), placed.Width());
    Key(Qt::Key_Right, Qt::ShiftModifier);
    const TRect widened = Only<TRectangle>()->GetRect();
    EXPECT_EQ(widened.left, moved.left);
    EXPECT_NEAR(widened.Width(), moved.Width() + Label().GetScreenScale().DeviceToLabel(1, false), 1)
        << "Shift+Right widens by a pixel";
    {
        ScopedDialogDriver driver([&](TDialog& d) {
            Dialogs.push_back(typeid(d).name());
            ASSERT_NE(dynamic_cast<TTextDialog*>(&d), nullptr) << d.windowTitle().toStdString();
            TypeInto(d.GetControl(TTextDialog::ContentsId), "HELLO WORLD");
            testing_support::ClickButton(d.GetControl(TWizzard::FinishId));
        });
        const TRect r = Only<TText>()->GetRect();
        DoubleClick(At((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        BackToFrame();
    }
    EXPECT_EQ(Only<TText>()->Contents, "HELLO WORLD");
    EXPECT_EQ(Only<TRectangle>()->GetRect(), widened);
    Grab("3_edited");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Only<TText>()->Contents, "HELLO") << "the edit of the text undone";
    EXPECT_EQ(Only<TRectangle>()->GetRect(), widened);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Only<TText>()->Contents, "HELLO");
    EXPECT_EQ(Only<TRectangle>()->GetRect(), moved) << "the widening undone";
    Choose(kRedoId);
    EXPECT_EQ(Only<TText>()->Contents, "HELLO");
    EXPECT_EQ(Only<TRectangle>()->GetRect(), widened) << "the widening done again";
    Grab("3_undone_and_redone");

    // ---- 4. The barcode copied and pasted: a second one 2 mm right and down.
    const TBarcode* original = Only<TBarcode>();
    const TRect code = original->GetRect();
    const int32_t originalId = original->ID;
    Click(At((code.left + code.right) / 2, (code.top + code.bottom) / 2));
    ASSERT_EQ(Label().GetSelection().size(), 1u);
    EXPECT_EQ(Label().GetSelection()[0], original);
    Key(Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    std::vector<const TBarcode*> barcodes;
    for (TObject* object : Label().GetObjects())
        if (auto* found = dynamic_cast<TBarcode*>(object)) barcodes.push_back(found);
    ASSERT_EQ(barcodes.size(), 2u);
    ASSERT_EQ(Label().GetObjects().size(), 4u);
    const TBarcode* copy = barcodes[0]->ID == originalId ? barcodes[1] : barcodes[0];
    EXPECT_NE(copy->ID, originalId);
    EXPECT_EQ(copy->GetRect(),
              TRect(code.left + 2 * kMm, code.top + 2 * kMm, code.right + 2 * kMm, code.bottom + 2 * kMm));
    EXPECT_EQ(copy->Contents, "ABC-12345");
    EXPECT_EQ(copy->BarcodeData.BarID, kCode128);
    Grab("4_pasted");
    // The copy covers most of the original; it is dragged below it, so that the print
    // shows both symbols whole.
    const TRect pasted = copy->GetRect();
    const int32_t copyId = copy->ID;
    const QPoint onCopy = At((pasted.left + pasted.right) / 2, pasted.bottom - 2 * kMm);
    Drag(onCopy, onCopy + QPoint(0, Pixels(25 * kMm)));
    const TObject* dragged = nullptr;
    for (TObject* object : Label().GetObjects())
        if (object->ID == copyId) dragged = object;
    ASSERT_NE(dragged, nullptr);
    EXPECT_NEAR(dragged->GetRect().top, pasted.top + 25 * kMm, PixelUnits());
    EXPECT_EQ(dragged->GetRect().left, pasted.left);
    Grab("4_copy_moved");

    // ---- 5. Save As, close, open again through the open dialog with its preview.
    const std::vector<ObjectState> designed = Objects();
    const std::string saved = dir_.file("accept.lbl");
    {
        int shown = 0;
        ScopedModalDriver driver([&](QDialog& dialog) {
            ++shown;
            TypeFileName(dialog, "accept.lbl");
            SaveGrab(dialog, "app", "acceptance_5_save_as");
            ClickAccept(dialog);
        });
        Choose(vordDocManager::CmFileSaveAsId);
        EXPECT_EQ(shown, 1);
    }
    ASSERT_TRUE(fs::exists(saved)) << ::testing::PrintToString(Messages);
    EXPECT_EQ(App->GetClient()->GetActiveChild()->windowTitle(), "accept.lbl") << "the child is captioned by its file";
    Grab("5_saved");
    Choose(vordDocManager::CmFileCloseId);
    EXPECT_EQ(App->GetClient()->ChildCount, 0);
    {
        int shown = 0;
        ScopedModalDriver driver([&](QDialog& dialog) {
            ++shown;
            auto* open = dynamic_cast<TLabelOpenDialog*>(&dialog);
            ASSERT_NE(open, nullptr);
            testing_support::SelectInFileDialog(*open, QString::fromStdString(saved));
            QWidget* picture = platform::FindWindowById(open, TPreviewOpenDialog::IDC_PICTURE);
            ASSERT_NE(picture, nullptr);
            const QImage preview = picture->grab().toImage();
            int dark = 0;
            for (int y = 0; y < preview.height(); ++y)
                for (int x = 0; x < preview.width(); ++x) dark += qGray(preview.pixel(x, y)) < 96;
            EXPECT_GT(dark, 50) << "the preview shows the label's objects";
            SaveGrab(*picture, "app", "acceptance_5_open_preview");
            SaveGrab(dialog, "app", "acceptance_5_open_dialog");
            ClickAccept(dialog);
        });
        Choose(vordDocManager::CmFileOpenId);
        EXPECT_EQ(shown, 1);
    }
    ASSERT_EQ(App->GetClient()->ChildCount, 1);
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(Objects(), designed);
    Grab("5_reopened");

    // ---- 6. File > Print, quantity 3, then Cancel in the next print dialog.
    {
        int shown = 0;
        ScopedDialogDriver driver([&](TDialog& d) {
            ASSERT_NE(dynamic_cast<APXProdDialog*>(&d), nullptr);
            if (++shown > 1) {
                testing_support::ClickButton(d.GetControl(platform::IDCANCEL));
                return;
            }
            TypeInto(d.GetControl(APXProdDialog::QuantityEditId), "3");
            SaveGrab(d, "app", "acceptance_6_print_dialog");
            testing_support::ClickButton(d.GetControl(platform::IDOK));
        });
        Choose(vordClient::CmFilePrintId);
        EXPECT_EQ(shown, 2);
    }
    Grab("6_printed");
    std::vector<std::string> pdfs;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
        if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path().string());
    ASSERT_EQ(pdfs.size(), 1u) << ::testing::PrintToString(Messages);
    CheckPrintedBarcodes(pdfs[0], 3);
    EXPECT_TRUE(Messages.empty()) << "nothing went wrong on the way: " << ::testing::PrintToString(Messages);
}

// Windows stay in sight: with the active label maximised, closing it leaves the next
// one maximised, and a label opened then shows maximised with its page fitted to the
// view and rulers counting the label's own centimetres.
TEST_F(Acceptance, ClosingAMaximisedLabelLeavesTheOthersMaximisedAndFitted) {
    {
        ScopedDialogDriver driver([&](TDialog& d) { testing_support::ClickButton(d.GetControl(platform::IDCANCEL)); });
        StartInteractive();
        Frame().resize(1100, 800);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    // Labels of one A4 page each.
    const std::vector<std::string> files = {dir_.file("first.lbl"), dir_.file("second.lbl"), dir_.file("third.lbl")};
    for (const std::string& file : files) ASSERT_TRUE(LabelBuilder(1).Save(file));
    OpenThroughDialog(files[0]);
    OpenThroughDialog(files[1]);
    vordClient& client = *App->GetClient();
    ASSERT_EQ(client.ChildCount, 2);
    vordChild* second = client.GetActiveChild();
    ASSERT_NE(second, nullptr);
    // The second is made normal and then maximised again through its window menu.
    ChooseFromWindowMenu(*second, "Restore");
    EXPECT_FALSE(second->isMaximized());
    ChooseFromWindowMenu(*second, "Maximize");
    ASSERT_TRUE(second->isMaximized());
    Grab("7_two_labels");

    Choose(vordDocManager::CmFileCloseId);
    ASSERT_EQ(client.ChildCount, 1);
    QApplication::processEvents();
    vordChild* first = client.GetActiveChild();
    ASSERT_NE(first, nullptr) << "the other label is active";
    EXPECT_TRUE(first->isMaximized());
    EXPECT_FALSE(first->isMinimized());

    OpenThroughDialog(files[2]);
    ASSERT_EQ(client.ChildCount, 2);
    vordChild* third = client.GetActiveChild();
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, first);
    EXPECT_TRUE(third->isMaximized()) << "shown as the last active label was";
    QApplication::processEvents();
    const int sheetWidth = Label().GetSheetSize().cx;
    const int shown = Pixels(sheetWidth);
    // The largest number the horizontal ruler shows, in centimetres.
    int counted = 0;
    for (const TRuler::TTick& tick : third->HorzRuler->GetTicks())
        if (tick.Numbered && tick.Shown) counted = std::max(counted, tick.Number);
    Grab("7_reopened_maximised");
    Choose(vordView::CmZoomPageId);
    const int fitted = Pixels(sheetWidth);
    EXPECT_NEAR(shown, fitted, fitted / 20) << "the page fitted to the view";
    EXPECT_GE(counted, sheetWidth / 1000 / 2);
    EXPECT_LE(counted, 2 * sheetWidth / 1000) << "the rulers count the label's centimetres";

    // Zoomed in until the view scrolls over more than ten thousand pixels, the scales
    // still run over the whole label window.
    PressTool(vordView::CmZoomToolId);
    const QPoint middle = View()->viewport()->rect().center();
    for (int i = 0; i < 6; ++i) Click(middle);
    QApplication::processEvents();
    for (TRuler* ruler : {third->HorzRuler, third->VertRuler}) {
        const std::vector<TRuler::TTick> ticks = ruler->GetTicks();
        ASSERT_GE(ticks.size(), 2u);
        const int length = ruler->IsHorizontal() ? ruler->width() : ruler->height();
        EXPECT_GT(ticks.back().Position, length - 2 * (ticks[1].Position - ticks[0].Position))
            << (ruler->IsHorizontal() ? "across" : "down") << ": " << ticks.size() << " ticks";
    }
    Grab("7_zoomed_in");
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

// A new label as it comes from File > New: its wizard offers the paper's own size; the
// label stays open whether the wizard is finished or cancelled, and only a finished wizard
// leaves it to be saved.
TEST_F(Acceptance, ANewLabelTakesThePapersSizeAndAsksToBeSavedOnlyOnceSetUp) {
    StartPastTheOpenWizard();
    std::vector<std::string> asked;
    platform::SetMessageAnswerer([&](const std::string& title, const std::string& text, unsigned) {
        asked.push_back(title + ": " + text);
        return platform::IDCANCEL;
    });
    struct Case {
        bool finish;
        bool modified;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        {
            ScopedDialogDriver driver([&](TDialog& d) {
                auto* wizard = dynamic_cast<TLabelWizard*>(&d);
                ASSERT_NE(wizard, nullptr);
                Pick(d.GetControl(TLabelWizard::PrinterListId), "PDF");
                for (int step = 0; step < 5 && wizard->GetCurrentPage() != TLabelWizard::SheetPage; ++step)
                    testing_support::ClickButton(d.GetControl(TWizzard::NextId));
                ASSERT_EQ(wizard->GetCurrentPage(), TLabelWizard::SheetPage);
                EXPECT_EQ(wizard->GetXfer().SheetLabelWidth.GetIntValue(), 21000);
                EXPECT_EQ(wizard->GetXfer().SheetLabelHeight.GetIntValue(), 29700);
                auto* width = qobject_cast<QLineEdit*>(d.GetControl(TLabelWizard::SheetWidthId));
                auto* height = qobject_cast<QLineEdit*>(d.GetControl(TLabelWizard::SheetHeightId));
                ASSERT_TRUE(width && height);
                EXPECT_EQ(width->text().toStdString() + " x " + height->text().toStdString(), "21 x 29.7");
                if (c.finish) SaveGrab(d, "app", "new_label_wizard_a4");
                testing_support::ClickButton(d.GetControl(c.finish ? TWizzard::FinishId : platform::IDCANCEL));
            });
            Choose(vordDocManager::CmFileNewId);
        }
        ASSERT_NE(View(), nullptr) << "the new label stays open";
        EXPECT_EQ(View()->GetDocument().IsDirty(), c.modified) << (c.finish ? "finished" : "cancelled");
        EXPECT_EQ(Frame().StatusBar->GetFieldText(TVordStatusBar::ModifiedField), c.modified ? "*" : "");
        EXPECT_EQ(Label().Settings.LabelSizeX, 21000);
        EXPECT_EQ(Label().Settings.LabelSizeY, 29700);
        if (c.finish) {
            // The File menu as it opens over the new label, each item with a key of its own.
            QMenu* file = Frame().menuBar()->actions().value(0)->menu();
            ASSERT_NE(file, nullptr);
            file->popup(Frame().mapToGlobal(QPoint(0, Frame().menuBar()->height())));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
            SaveGrab(*file, "app", "file_menu");
            file->hide();
            // The position of the pointer over the label, whole in the status bar.
            QTest::mouseMove(View()->viewport(), At(5 * kMm, 0));
            QApplication::processEvents();
            QLabel* position = Frame().StatusBar->Field(TVordStatusBar::PositionField);
            EXPECT_FALSE(position->text().isEmpty());
            EXPECT_GE(position->contentsRect().width(), position->fontMetrics().horizontalAdvance(position->text()));
            SaveGrab(*Frame().StatusBar, "app", "status_bar");
        }
        asked.clear();
        Choose(vordDocManager::CmFileCloseId);
        EXPECT_EQ(asked.size(), c.modified ? 1u : 0u) << ::testing::PrintToString(asked);
        EXPECT_EQ(App->GetClient()->ChildCount, c.modified ? 1 : 0);
        if (c.modified) {
            View()->GetDocument().SetDirty(false);
            Choose(vordDocManager::CmFileCloseId);
        }
    }
}

// Help > Contents shows the help's index with no message; F1 on a menu item shows the
// item's own page instead of running it, and a context without a page shows the index.
TEST_F(Acceptance, HelpOpensTheIndexAndThePagesOfCommands) {
    StartPastTheOpenWizard();
    ASSERT_TRUE(fs::exists(HelpPageWanted(HELP_FINDER, 0))) << "the build makes the help pages";
    platform::SetAttendedForTests(true);
    std::vector<std::string> shown;
    Choose(vordApp::CmHelpContentsId);
    shown.push_back(HelpShown());
    // F1 held on the highlighted item of the opened menu, then the item chosen.
    QAction* item = MenuItem(vordApp::CmOpenJobFileId);
    ASSERT_NE(item, nullptr);
    MenuHelpMode = true;
    item->trigger();
    EXPECT_FALSE(MenuHelpMode);
    shown.push_back(HelpShown());
    const std::string commandPage = HelpText();
    EXPECT_TRUE(ShowHelp(&Frame(), HELP_CONTEXT, 4711));
    shown.push_back(HelpShown());
    platform::SetAttendedForTests(false);
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
    // The command's page leads on to the page of job files, which says what the commands are.
    EXPECT_EQ(shown, (std::vector<std::string>{HelpPageWanted(HELP_FINDER, 0), HelpFolder() + "/jobs.html",
                                               HelpPageWanted(HELP_FINDER, 0)}));
    EXPECT_NE(commandPage.find("SESSIONSTART"), std::string::npos);
}

// A message that has a page offers it through the Help button of its box; one without
// a page has the button disabled.
TEST_F(Acceptance, AMessageWithAPageOffersItsHelp) {
    StartPastTheOpenWizard();
    std::vector<std::string> pages;
    struct Case {
        int id;
        bool help;
    };
    for (const Case& c : {Case{1136, true}, Case{1063, false}}) {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<TErrorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr) << c.id;
            shown = true;
            QPushButton* help = dialog->Button(TErrorDialog::IDC_HELP);
            EXPECT_EQ(help->isEnabled(), c.help) << c.id;
            SaveGrab(*dialog, "app", "error_dialog_" + std::to_string(c.id));
            if (help->isEnabled()) {
                QTest::mouseClick(help, Qt::LeftButton);
                pages.push_back(HelpShown());
            }
            dialog->accept();
        });
        platform::SetAttendedForTests(true);
        ShowMessageById(&Frame(), c.id);
        platform::SetAttendedForTests(false);
        EXPECT_TRUE(shown) << c.id;
    }
    // The message's own page leads on to the page of job files.
    EXPECT_EQ(pages, std::vector<std::string>{HelpFolder() + "/jobs.html"});
}

// A job run from the File menu by the person at the screen: the box of a line that fails
// begins with the job file and the line, as the standard error does, which says it too.
TEST_F(Acceptance, AJobLineThatFailsAtTheScreenIsNamedInItsBox) {
    StartPastTheOpenWizard();
    ASSERT_TRUE(LabelBuilder(1).Save(dir_.file("shelf.lbl")));
    const std::string job = dir_.file("unknown.job");
    testing_support::WriteFile(job, "LABEL shelf.lbl\nSET NoSuchVariable=1\n");
    QString shown;
    // The job file dialog first, then the failed line's box.
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            driver.stop();
            testing_support::SelectInFileDialog(*files, QString::fromStdString(job));
            ClickAccept(*files);
            driver.start();
        } else if (auto* box = dynamic_cast<TErrorDialog*>(modal)) {
            driver.stop();
            shown = box->MessageText()->text();
            SaveGrab(*box, "app", "job_line_failed_at_screen");
            QTest::mouseClick(box->Button(TErrorDialog::IDC_OK), Qt::LeftButton);
        }
    });
    driver.start(50);
    platform::SetAttendedForTests(true);
    testing::internal::CaptureStderr();
    Choose(vordApp::CmOpenJobFileId);
    const std::string written = testing::internal::GetCapturedStderr();
    platform::SetAttendedForTests(false);
    const std::string origin = job + ":2: ";
    EXPECT_TRUE(shown.toStdString().starts_with(origin + "The label has no variable of this name."))
        << shown.toStdString();
    // Qt's offscreen platform writes its own notes there too.
    EXPECT_NE(written.find(origin + "Error: The label has no variable of this name.\n" + origin +
                           "SET NoSuchVariable=1\n" + origin + "Label: " + dir_.file("shelf.lbl") + "\n"),
              std::string::npos)
        << written;
}

// A label opened in a window heads the File menu's recent files, not only a saved one.
TEST_F(Acceptance, AnOpenedLabelIsListedInTheFileMenu) {
    StartPastTheOpenWizard();
    const std::string file = dir_.file("opened.lbl");
    ASSERT_TRUE(LabelBuilder(1).Save(file));
    OpenThroughDialog(file);
    ASSERT_EQ(App->GetClient()->ChildCount, 1);
    QMenu* menu = Frame().menuBar()->actions().front()->menu();
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    QStringList recent;
    for (QAction* item : menu->actions())
        if (item->data().toInt() >= TVordRecentFiles::FirstCommand &&
            item->data().toInt() < TVordRecentFiles::FirstCommand + 10)
            recent << item->text();
    EXPECT_EQ(recent, QStringList{"&1 " + QString::fromStdString(file)});
}

// File > Print on the "PDF" printer writes beside the label file, and an unsaved label's
// print in the labels folder, never in the folder the program was started in.
TEST_F(Acceptance, ThePdfOfAPrintFromTheMenuGoesBesideItsLabel) {
    const std::string labels = dir_.file("labels"), saved = dir_.file("saved");
    fs::create_directories(labels);
    fs::create_directories(saved);
    StartPastTheOpenWizard();
    TRegProfile("DESKTOP", true, true).WriteString("Labels directory", labels.c_str());
    DeskTop().LabelsDir = labels;
    {
        ScopedDialogDriver driver([&](TDialog& d) {
            Pick(d.GetControl(TLabelWizard::PrinterListId), "PDF");
            testing_support::ClickButton(d.GetControl(TWizzard::FinishId));
        });
        Choose(vordDocManager::CmFileNewId);
    }
    ASSERT_NE(View(), nullptr);
    // One print, then Cancel in the print dialog that comes back after it.
    const auto printOnce = [&] {
        int shown = 0;
        ScopedDialogDriver driver([&](TDialog& d) {
            ASSERT_NE(dynamic_cast<APXProdDialog*>(&d), nullptr);
            testing_support::ClickButton(d.GetControl(++shown == 1 ? platform::IDOK : platform::IDCANCEL));
        });
        Choose(vordClient::CmFilePrintId);
    };
    const auto pdfsIn = [](const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".pdf") names.push_back(entry.path().filename().native());
        return names;
    };
    printOnce();
    EXPECT_EQ(pdfsIn(labels).size(), 1u) << "an unsaved label prints into the labels folder";
    {
        ScopedModalDriver driver([&](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            ASSERT_NE(files, nullptr);
            files->setDirectory(QString::fromStdString(saved));
            TypeFileName(dialog, "shelf.lbl");
            ClickAccept(dialog);
        });
        Choose(vordDocManager::CmFileSaveAsId);
    }
    ASSERT_TRUE(fs::exists(dir_.file("saved/shelf.lbl")));
    printOnce();
    EXPECT_EQ(pdfsIn(saved).size(), 1u) << "beside the label file";
    EXPECT_EQ(pdfsIn(labels).size(), 1u);
    EXPECT_TRUE(pdfsIn(dir_.path()).empty()) << "nothing in the folder the program started in";
}

// With "Easy production" on and every prompted value shown by a text, File > Print and
// File > Test run ask only for the quantity; the run asks for the values on the label,
// in the in-place editor, and the PDF holds what was typed there.
class TypedOnTheLabel : public Acceptance {
protected:
    // A label of two rows: a code without a default, and a batch offered as "B7".
    void SetUp() override {
        Acceptance::SetUp();
        LabelBuilder b(2);
        TPromptVar* code = b.Prompt("Code", "", 10);
        code->DefaultType = TPromptVar::NoDefault;
        b.Show(code);
        b.Show(b.Prompt("Batch", "B7", 10));
        ASSERT_TRUE(b.Save(dir_.file("typed.lbl")));
        TRegProfile("Production", true, true).WriteString("Easy production", "1");
        StartPastTheOpenWizard();
        ASSERT_TRUE(DeskTop().EasyProduction);
        OpenThroughDialog(dir_.file("typed.lbl"));
        ASSERT_NE(View(), nullptr);
        // Whenever the label asks, the next of Typed is typed into its editor and
        // confirmed with Ctrl+Enter; "Esc" leaves the prompting. The dialogs are worked
        // by the drivers, which take only dialogs shown with nobody at the screen.
        TypeOnTheLabel([this](QWidget& port, const std::string& prompted) {
            // The code is typed; Tab goes on to it past the offered batch.
            if (prompted != "Code") {
                QTest::keyClick(&port, Qt::Key_Tab);
                return;
            }
            const std::string next = Asked < Typed.size() ? Typed[Asked] : "Esc";
            ++Asked;
            if (next == "Esc") {
                QTest::keyClick(&port, Qt::Key_Escape);
                return;
            }
            QTest::keyClicks(&port, QString::fromStdString(next));
            QApplication::processEvents();
            SaveGrab(Frame(), "app", "typed_on_label_" + next);
            QTest::keyClick(&port, Qt::Key_Return, Qt::ControlModifier);
        });
    }
    void TearDown() override {
        DeskTop().EasyProduction = false;
        Acceptance::TearDown();
    }
    // The print dialog as it shows: quantity only, or with its prompt rows.
    static std::string Shown(TDialog& print) {
        QWidget* group = print.GetControl(APXProdDialog::PromptGroupId);
        const bool rows = print.GetControl(APXProdDialog::RowEditBase) != nullptr;
        return rows || (group && !group->isHidden()) ? "print dialog with prompts" : "print dialog, quantity only";
    }
    std::vector<std::string> Pdfs() {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir_.path()))
            if (entry.path().extension() == ".pdf") found.push_back(entry.path().string());
        return found;
    }

    std::vector<std::string> Typed;
    size_t Asked = 0;
};

TEST_F(TypedOnTheLabel, FileThenPrintAsksTheValuesOnTheLabel) {
    // The first print is left with Esc on the label, the second typed and printed.
    Typed = {"Esc", "Z123"};
    std::vector<std::string> seen;
    {
        ScopedDialogDriver driver([&](TDialog& d) {
            ASSERT_NE(dynamic_cast<APXProdDialog*>(&d), nullptr);
            seen.push_back(Shown(d));
            if (seen.size() > 2) {
                testing_support::ClickButton(d.GetControl(platform::IDCANCEL));
                return;
            }
            TypeInto(d.GetControl(APXProdDialog::QuantityEditId), "2");
            if (seen.size() == 1) SaveGrab(d, "app", "typed_on_label_print_dialog");
            ConfirmAttended(d);
        });
        Choose(vordClient::CmFilePrintId);
    }
    EXPECT_EQ(seen, std::vector<std::string>(3, "print dialog, quantity only"));
    EXPECT_EQ(Asked, 2u) << "asked on the label at each print";
    EXPECT_EQ(View()->GetMouseMode(), vordView::ModePointer);
    const std::vector<std::string> pdfs = Pdfs();
    ASSERT_EQ(pdfs.size(), 1u) << "the print left with Esc printed nothing";
    EXPECT_EQ(PrintedLines(pdfs[0]), (std::vector<std::string>{"Z123", "B7", "Z123", "B7"}));
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

// The test run asks on the label too; printing from its step dialog prints the values
// typed for the test run without asking again.
TEST_F(TypedOnTheLabel, FileThenTestRunAsksOnTheLabelAndPrintsWhatWasTyped) {
    Typed = {"Q9"};
    std::vector<std::string> seen;
    {
        ScopedDialogDriver driver([&](TDialog& d) {
            if (dynamic_cast<TSimulateDialog*>(&d)) {
                std::vector<std::string> texts;
                for (TObject* object : Label().GetObjects())
                    if (auto* text = dynamic_cast<TText*>(object)) texts.push_back(text->Contents);
                seen.push_back("step showing " + ::testing::PrintToString(texts));
                SaveGrab(Frame(), "app", "typed_on_label_test_run");
                testing_support::ClickButton(d.GetControl(TSimulateDialog::PrintId));
                return;
            }
            ASSERT_NE(dynamic_cast<APXProdDialog*>(&d), nullptr);
            seen.push_back(Shown(d));
            if (seen.size() > 1) {
                testing_support::ClickButton(d.GetControl(platform::IDCANCEL));
                return;
            }
            TypeInto(d.GetControl(APXProdDialog::QuantityEditId), "1");
            ConfirmAttended(d);
        });
        Choose(vordClient::CmFilePrintPreviewId);
    }
    const std::vector<std::string> expected{"print dialog, quantity only", "step showing { \"Q9\", \"B7\" }",
                                            "print dialog, quantity only"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Asked, 1u) << "asked once, for the test run";
    const std::vector<std::string> pdfs = Pdfs();
    ASSERT_EQ(pdfs.size(), 1u) << ::testing::PrintToString(Messages);
    EXPECT_EQ(PrintedLines(pdfs[0]), (std::vector<std::string>{"Q9", "B7"}));
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

}  // namespace
