// The designer as a new user meets it on a first day, from an empty settings folder:
// a retail barcode with a prompted value, prices typed into the print dialog, several
// label windows arranged, the grid, leaving with unsaved work, and the help; where the
// locale measures in inches, the first label is measured in inches; a start that fails
// before the main window is there says why in a box.
#include "DesignerUser.h"

#include "LabelBuilder.h"
#include "documents/TProdEdit.h"
#include "variables/TPromptVar.h"
#include "controls/TUnit.h"
#include "label/TLabelSettings.h"
#include "workspace/TVarsGadgetEx.h"
#include "services/commands.h"
#include "services/TRegProfile.h"
#include "workspace/TRuler.h"
#include "workspace/TUnitButton.h"
#include "workspace/TVordStatusBar.h"

#include "platform/help.h"
#include "platform/refused_input.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QMessageBox>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <set>
#include <QLabel>

using testing_support::ScopedEnvironment;

namespace {

constexpr int kEan13 = 1;

class NewUser : public DesignerUser {
protected:
    // The entry of a toolbox button's drop-down that chooses the tool with a preset kind
    // of variable (414 a text, 418 a barcode with a prompted value), sent to the window
    // the drop-down sends it to. The drop-down's menu itself is left out: its modal loop
    // ends at once in a test program where an earlier test's job quit the program.
    void ChooseVariableTool(int tool, int command) {
        TVarsGadgetEx* button = nullptr;
        for (QWidget* gadget : Frame().ToolBox->GetGadgets())
            if (auto* vars = dynamic_cast<TVarsGadgetEx*>(gadget); vars && vars->GetId() == tool) button = vars;
        ASSERT_NE(button, nullptr) << tool;
        ASSERT_TRUE(QTest::qWaitFor([button] { return button->isEnabled(); }));
        ASSERT_TRUE(SendCommand(button->GetOwner(), command));
        QApplication::processEvents();
    }

    // A new text showing a new prompted value "Price" of the "Numeric" format, made with
    // the text tool's "Prompted" at 10 mm, 10 mm.
    void PlacePrice() {
        ASSERT_NO_FATAL_FAILURE(ChooseVariableTool(204, 414));
        ScopedDialogDriver driver([](TDialog& d) {
            TypeInto(d, TVarSourcePages::PromptTextId, "Price");
            testing_support::ClickButton(d.GetControl(TVarSourcePages::NumericFormatId));
            testing_support::ClickButton(d.GetControl(TWizzard::FinishId));
        });
        Click(At(10 * kMm, 10 * kMm));
        ASSERT_NE(Only<TText>(), nullptr);
    }
    // The note beside `field` that tells why a keystroke was refused; empty when none shows.
    static std::string RefusalShown(QWidget& field) {
        auto* note = field.findChild<QLabel*>(platform::RefusalNoteName);
        return note && note->isVisible() ? note->text().toStdString() : std::string();
    }

    // The print dialog's row of the label's only prompted value.
    static TProdEdit* OnlyRow(TDialog& print) {
        auto* dialog = dynamic_cast<APXProdDialog*>(&print);
        EXPECT_NE(dialog, nullptr);
        return dialog ? dialog->GetRowEdit(0) : nullptr;
    }
};

// The barcode tool's "Prompted" and the symbology EAN-13 chosen in the barcode's
// dialog make a barcode that the dialog takes from an empty settings folder, where no
// barcode's defaults were ever stored; printed with a value it reads as that value.
TEST_F(NewUser, APromptedEan13FromEmptySettingsIsTakenAndPrints) {
    StartWithNewLabel();
    ASSERT_NO_FATAL_FAILURE(ChooseVariableTool(202, 418));
    EXPECT_EQ(View()->GetMouseMode(), vordView::ModeBarcodeVarTool);
    std::vector<std::string> pages;
    {
        ScopedDialogDriver driver([&](TDialog& d) {
            if (dynamic_cast<BarDialog*>(&d)) {
                Pick(d.GetControl(BarDialog::IDC_TYPE), "Ean-13");
                testing_support::ClickButton(d.GetControl(platform::IDOK));
                return;
            }
            auto* dialog = dynamic_cast<TBarcodeDialog*>(&d);
            ASSERT_NE(dialog, nullptr);
            pages.push_back(std::to_string(dialog->GetCurrentPage()));
            TypeInto(d, TVarSourcePages::PromptTextId, "Article");
            // Back to the general page, where the symbology is chosen.
            testing_support::ClickButton(d.GetControl(TWizzard::BackId));
            testing_support::ClickButton(d.GetControl(TWizzard::BackId));
            pages.push_back(std::to_string(dialog->GetCurrentPage()));
            testing_support::ClickButton(d.GetControl(TBarcodeDialog::DefinitionId));
            SaveGrab(d, "app", "new_user_ean13_dialog");
            testing_support::ClickButton(d.GetControl(TWizzard::FinishId));
        });
        Click(At(10 * kMm, 20 * kMm));
    }
    EXPECT_EQ(pages, (std::vector<std::string>{"2", "0"})) << "opened on the prompt page";
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
    TBarcode* barcode = Only<TBarcode>();
    ASSERT_NE(barcode, nullptr);
    EXPECT_EQ(barcode->BarcodeData.BarID, kEan13);
    auto* article = dynamic_cast<TPromptVar*>(barcode->Var);
    ASSERT_NE(article, nullptr);
    EXPECT_EQ(article->Prompt, "Article");
    SaveGrab(Frame(), "app", "new_user_ean13_placed");

    int dialogs = 0;
    {
        ScopedDialogDriver driver([&](TDialog& d) {
            if (++dialogs > 1) {
                testing_support::ClickButton(d.GetControl(platform::IDCANCEL));
                return;
            }
            TypeInto(OnlyRow(d), "400638133393");
            testing_support::ClickButton(d.GetControl(platform::IDOK));
        });
        Choose(vordClient::CmFilePrintId);
    }
    const std::string pdf = dir_.file("Untitled1.pdf");
    ASSERT_TRUE(fs::exists(pdf)) << ::testing::PrintToString(Messages);
    const QImage page = testing_support::RenderPdfPage(pdf, 300, 1, dir_.file("ean13"));
    const std::vector<testing_support::DecodedSymbol> symbols = testing_support::DecodeBarcodes(page);
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].format, "EAN-13");
    EXPECT_EQ(symbols[0].text, "4006381333931") << "the value with its check digit";
}

// A "." typed into a "Numeric" price in the print dialog is refused where it is typed,
// and a note beside the field says why; the price is never taken as typed without it.
TEST_F(NewUser, ACharacterTheFormatRefusesIsToldBesideThePrintDialogsField) {
    StartWithNewLabel();
    ASSERT_NO_FATAL_FAILURE(PlacePrice());
    std::string shown, noted;
    {
        ScopedDialogDriver driver([&](TDialog& d) {
            TProdEdit* row = OnlyRow(d);
            ASSERT_NE(row, nullptr);
            row->setFocus();
            QTest::keyClicks(row, "1234");
            EXPECT_EQ(RefusalShown(*row), "") << "nothing refused yet";
            QTest::keyClick(row, Qt::Key_Period);
            noted = RefusalShown(*row);
            if (QWidget* note = row->findChild<QLabel*>(platform::RefusalNoteName))
                SaveGrab(*note, "app", "new_user_refused_note");
            SaveGrab(d, "app", "new_user_refused_dialog");
            shown = row->GetText();
            testing_support::ClickButton(d.GetControl(platform::IDCANCEL));
        });
        Choose(vordClient::CmFilePrintId);
    }
    EXPECT_EQ(shown, "1234");
    EXPECT_EQ(noted, "The character format Numeric does not allow the value \".\".");
}

// With "Easy production" the price is typed on the label itself: the refused "." beeps
// and the status bar says why, and the price keeps what was typed before it.
TEST_F(NewUser, ACharacterTheFormatRefusesIsToldInTheStatusBarOnTheLabel) {
    TRegProfile("Production", true, true).WriteString("Easy production", "1");
    StartWithNewLabel();
    ASSERT_NO_FATAL_FAILURE(PlacePrice());
    std::string status, typed;
    TypeOnTheLabel([&](QWidget& viewport, const std::string&) {
        QTest::keyClicks(&viewport, "1234");
        QTest::keyClick(&viewport, Qt::Key_Period);
        status = Frame().StatusBar->GetFieldText(0);
        typed = Only<TText>()->Contents;
        SaveGrab(Frame(), "app", "new_user_refused_on_label");
        QTest::keyClick(&viewport, Qt::Key_Escape);
    });
    {
        int dialogs = 0;
        ScopedDialogDriver driver([&](TDialog& d) {
            if (++dialogs == 1)
                ConfirmAttended(d);
            else
                testing_support::ClickButton(d.GetControl(platform::IDCANCEL));
        });
        Choose(vordClient::CmFilePrintId);
    }
    EXPECT_EQ(typed, "1234");
    EXPECT_EQ(status, "The character format Numeric does not allow the value \".\".");
}

// A print the label refuses (an EAN-13 code whose check digit is wrong) brings the
// print dialog back with every value as it was typed, and uses up no file name: the
// next print is numbered as if the refused one had never been asked for.
TEST_F(NewUser, ARefusedPrintKeepsWhatWasTypedAndNumbersNoFile) {
    StartPastTheOpenWizard();
    LabelBuilder b(2);
    b.Show(b.Prompt("Name", "", 10));
    b.ShowBarcode(b.Prompt("Code", "", 13, TFormat::DigitsId), kEan13, true, "400638133393");
    ASSERT_TRUE(b.Save(dir_.file("shelf.lbl")));
    OpenThroughDialog(dir_.file("shelf.lbl"));
    ASSERT_NE(View(), nullptr);
    struct Typed {
        const char* name;
        const char* code;
    };
    const std::vector<Typed> typed{{"Bolt", "4006381333931"}, {"Nut", "4006381333932"}, {nullptr, "4006381333931"}};
    std::vector<std::string> offered;
    size_t dialogs = 0;
    {
        ScopedDialogDriver driver([&](TDialog& d) {
            auto* print = dynamic_cast<APXProdDialog*>(&d);
            ASSERT_NE(print, nullptr);
            offered.push_back(print->GetRowEdit(0)->GetText() + "|" + print->GetRowEdit(1)->GetText());
            if (dialogs == 2) SaveGrab(d, "app", "new_user_refused_print_again");
            if (dialogs == typed.size()) {
                testing_support::ClickButton(d.GetControl(platform::IDCANCEL));
                return;
            }
            const Typed& values = typed[dialogs++];
            if (values.name) TypeInto(print->GetRowEdit(0), values.name);
            TypeInto(print->GetRowEdit(1), values.code);
            testing_support::ClickButton(d.GetControl(platform::IDOK));
        });
        Choose(vordClient::CmFilePrintId);
    }
    EXPECT_EQ(offered, (std::vector<std::string>{"|", "|", "Nut|4006381333932", "|"}))
        << "after a print that came about the values start afresh; after the refused one they stay";
    ASSERT_EQ(Messages.size(), 1u) << ::testing::PrintToString(Messages);
    EXPECT_NE(Messages[0].find("4006381333932"), std::string::npos) << Messages[0];
    EXPECT_EQ(testing_support::FolderEntries(dir_.path()),
              (std::vector<std::string>{"shelf.lbl", "shelf.lbl-2.pdf", "shelf.lbl.pdf", "system"}));
    const std::vector<std::string> second = PrintedLines(dir_.file("shelf.lbl-2.pdf"));
    EXPECT_NE(std::find(second.begin(), second.end(), "Nut"), second.end()) << ::testing::PrintToString(second);
}

// Window > Cascade with three labels open leaves each window a usable size (that of a
// new window), one below the other with its title bar showing, and each label zoomed
// whole into its window as "Default Zoom" says.
TEST_F(NewUser, CascadeLeavesEachWindowAUsableSizeWithItsLabelWhole) {
    StartWithNewLabel();
    for (int i = 0; i < 2; ++i) {
        ScopedDialogDriver driver([](TDialog& d) { testing_support::ClickButton(d.GetControl(TWizzard::FinishId)); });
        Choose(vordDocManager::CmFileNewId);
    }
    vordClient& client = *App->GetClient();
    ASSERT_EQ(client.GetChildren().size(), 3u);
    vordChild* active = client.GetActiveChild();
    Choose(vordClient::CmCascadeChildrenId);
    SaveGrab(Frame(), "app", "new_user_cascaded");
    const QSize area = client.viewport()->size();
    std::vector<QPoint> corners;
    for (vordChild* child : client.GetChildren()) {
        EXPECT_FALSE(child->isMaximized());
        EXPECT_EQ(child->size(), area * 2 / 3) << "a usable window, not its title bar";
        corners.push_back(child->pos());
        auto* view = dynamic_cast<vordView*>(child->GetClientWindow());
        ASSERT_NE(view, nullptr);
        TLabel& label = *view->GetLabel();
        const QSize shown(label.GetScreenScale().LabelToDevice(label.Settings.LabelSizeX, true),
                          label.GetScreenScale().LabelToDevice(label.Settings.LabelSizeY, false));
        const QSize room = view->viewport()->size();
        EXPECT_LE(shown.width(), room.width());
        EXPECT_LE(shown.height(), room.height());
        EXPECT_GT(std::max(shown.width() * 10 / room.width(), shown.height() * 10 / room.height()), 7)
            << "the label fills its window: " << shown.width() << "x" << shown.height() << " in " << room.width() << "x"
            << room.height();
    }
    std::sort(corners.begin(), corners.end(), [](QPoint a, QPoint b) { return a.y() < b.y(); });
    for (size_t i = 1; i < corners.size(); ++i)
        EXPECT_GT(corners[i].y(), corners[i - 1].y()) << "each title bar shows below the one before";
    EXPECT_EQ(client.GetActiveChild(), active) << "the active window stays in front";
}

// View > Show Grid draws the grid's marks over the label at every zoom; ticked off again,
// the marks go.
TEST_F(NewUser, ShowGridDrawsTheGridAtEveryZoom) {
    StartWithNewLabel();
    // The dark dots of the empty label within its border, as far as the screen shows the
    // view: what was painted there, not the view painted anew for a grab.
    const auto marks = [this] {
        QApplication::processEvents();
        QWidget* viewport = View()->viewport();
        QWidget* top = viewport->window();
        const QPoint at = viewport->mapTo(top, QPoint(0, 0));
        const QImage shown =
            top->screen()->grabWindow(top->winId(), at.x(), at.y(), viewport->width(), viewport->height()).toImage();
        const TLabelSettings& s = Label().Settings;
        const QRect part = (QRect(At(0, 0), At(s.LabelSizeX, s.LabelSizeY)) & shown.rect()).adjusted(5, 5, -5, -5);
        EXPECT_FALSE(part.isEmpty());
        int dark = 0;
        for (int y = part.top(); y <= part.bottom(); ++y)
            for (int x = part.left(); x <= part.right(); ++x) dark += qGray(shown.pixel(x, y)) < 128 ? 1 : 0;
        return dark;
    };
    EXPECT_EQ(marks(), 0);
    Choose(vordClient::CmShowGridId);
    ASSERT_TRUE(MenuItem(vordClient::CmShowGridId)->isChecked());
    for (int zoom = 0; zoom < 3; ++zoom) {
        EXPECT_GT(marks(), 10) << "zoom step " << zoom << ", " << Label().GetZoom() << "%";
        SaveGrab(Frame(), "app", "new_user_grid_" + std::to_string(zoom));
        Frame().RouteCommand(vordView::CmZoomInId);
    }
    Choose(vordClient::CmShowGridId);
    EXPECT_EQ(marks(), 0);
}

// At File > Exit and at Window > Close All, the label a "Save the changes?" asks about
// is brought to the front while it is asked about, and the question names it.
TEST_F(NewUser, SaveTheChangesShowsTheLabelItAsksAboutAndNamesIt) {
    StartWithNewLabel();
    const auto placeText = [this](const char* text) {
        ScopedDialogDriver driver([text](TDialog& d) {
            TypeInto(d, TTextDialog::ContentsId, text);
            testing_support::ClickButton(d.GetControl(TWizzard::FinishId));
        });
        PlaceWithTool(204, vordView::ModeTextTool, TPoint(10 * kMm, 10 * kMm));
    };
    placeText("FIRST");
    {
        // A second label, left as the wizard's Cancel leaves it: unchanged, and in front.
        ScopedDialogDriver driver([](TDialog& d) { testing_support::ClickButton(d.GetControl(platform::IDCANCEL)); });
        Choose(vordDocManager::CmFileNewId);
    }
    vordClient& client = *App->GetClient();
    ASSERT_EQ(client.GetChildren().size(), 2u);
    ASSERT_EQ(client.GetActiveChild()->windowTitle(), "Untitled2");
    ASSERT_TRUE(client.GetActiveChild()->isMaximized());

    struct Asked {
        std::string question;
        std::string inFront;
    };
    std::vector<Asked> asked;
    int answer = platform::IDCANCEL;
    platform::SetMessageAnswerer([&](const std::string&, const std::string& text, unsigned) {
        vordChild* front = client.GetActiveChild();
        asked.push_back({text, front ? front->windowTitle().toStdString() : std::string()});
        SaveGrab(Frame(), "app", "new_user_save_changes_" + std::to_string(asked.size()));
        return answer;
    });
    Choose(TVordFrame::CmExitId);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].question, "Save the changes to Untitled1?");
    EXPECT_EQ(asked[0].inFront, "Untitled1");
    EXPECT_TRUE(Frame().isVisible()) << "Cancel keeps the designer open";
    EXPECT_EQ(client.GetChildren().size(), 2u);

    // Both labels changed, both asked about at Close All, each in front when asked. The
    // second is brought back to the front from the Window menu's list of windows.
    QAction* second = nullptr;
    for (QAction* top : Frame().menuBar()->actions())
        if (QMenu* menu = top->menu()) {
            emit menu->aboutToShow();
            for (QAction* item : menu->actions())
                if (item->text().endsWith("Untitled2")) second = item;
        }
    ASSERT_NE(second, nullptr);
    second->trigger();
    BackToFrame();
    ASSERT_EQ(client.GetActiveChild()->windowTitle(), "Untitled2");
    placeText("SECOND");
    asked.clear();
    answer = platform::IDNO;
    Choose(vordClient::CmCloseChildrenId);
    ASSERT_EQ(asked.size(), 2u);
    std::set<std::string> named;
    for (const Asked& a : asked) {
        EXPECT_EQ(a.question, "Save the changes to " + a.inFront + "?");
        named.insert(a.inFront);
    }
    EXPECT_EQ(named, (std::set<std::string>{"Untitled1", "Untitled2"}));
    EXPECT_TRUE(client.GetChildren().empty());
}

// F1 and a dialog's Help button show the help pages in the designer's own help window,
// whatever the desktop has to open them: the window shows the page, follows its links,
// and belongs to the modal dialog whose Help it answers.
TEST_F(NewUser, HelpShowsItsPagesInTheDesignersOwnWindow) {
    StartWithNewLabel();
    platform::SetAttendedForTests(true);
    Key(Qt::Key_F1);
    EXPECT_EQ(HelpShown(), HelpPageWanted(HELP_FINDER, 0));
    QWidget* help = platform::GetHelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle(), "Brimvale label suite");
    SaveGrab(*help, "app", "new_user_help_contents");
    {
        // Every topic's sections sit right under it, those of the index's last topic too.
        QTextDocument* index = HelpBrowser()->document();
        const auto top = [index](const QString& line) {
            for (QTextBlock block = index->begin(); block.isValid(); block = block.next())
                if (block.text().trimmed() == line) return index->documentLayout()->blockBoundingRect(block).top();
            return -1.0;
        };
        EXPECT_EQ(top("Printing from tables") - top("Tables and databases"),
                  top("The designer") - top("The designer: windows and commands"));
    }

    platform::SetAttendedForTests(false);

    std::string fromDialog, followed, back;
    bool ownedByDialog = false;
    {
        // The dialog runs under the test's driver; its Help is asked with somebody at the screen.
        ScopedDialogDriver driver([&](TDialog& d) {
            platform::SetAttendedForTests(true);
            testing_support::ClickButton(d.GetControl(THelpDialog::IDHELP));
            fromDialog = HelpShown();
            if (QWidget* window = platform::GetHelpWindow(); window && HelpBrowser()) {
                ownedByDialog = window->parentWidget() == d.window();
                // The first link of the page, reached with Tab and followed with Enter.
                QTextBrowser* browser = HelpBrowser();
                testing_support::Activate(*window);
                browser->setFocus();
                QTest::keyClick(browser, Qt::Key_Tab);
                QTest::keyClick(browser, Qt::Key_Return);
                followed = HelpShown();
                SaveGrab(*window, "app", "new_user_help_followed");
                for (QPushButton* button : window->findChildren<QPushButton*>())
                    if (button->text() == "&Back") QTest::mouseClick(button, Qt::LeftButton);
                back = HelpShown();
            }
            platform::SetAttendedForTests(false);
            testing_support::ClickButton(d.GetControl(platform::IDCANCEL));
        });
        Choose(vordClient::CmFilePrintId);
    }
    EXPECT_EQ(fromDialog, HelpPageWanted(HELP_FINDER, 0)) << "the print dialog's topic has no page of its own";
    EXPECT_TRUE(ownedByDialog) << "the window belongs to the dialog, so it takes input while the dialog runs";
    EXPECT_EQ(followed, HelpFolder() + "/designer.html");
    EXPECT_EQ(back, HelpPageWanted(HELP_FINDER, 0));
    EXPECT_EQ(platform::GetHelpWindow(), nullptr) << "the dialog's help window went with the dialog";
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

TEST_F(NewUser, TheFirstLabelMeasuresInTheLocalesUnit) {
    ScopedEnvironment locale{{"LC_ALL", std::nullopt}, {"LC_MEASUREMENT", "en_US.UTF-8"}};
    StartWithNewLabel();
    vordChild* child = App->GetClient()->GetActiveChild();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->UnitButton->text(), "in");
    EXPECT_EQ(Label().GetUnit(), 1);
    Grab("new_label_in_inches");
}

// The unit chosen by the rulers' unit button is the unit of the next start's new label.
TEST_F(NewUser, TheUnitChosenByTheUnitButtonIsTheNextStartsUnit) {
    ScopedEnvironment locale{{"LC_ALL", std::nullopt}, {"LC_MEASUREMENT", "de_DE.UTF-8"}};
    StartWithNewLabel();
    vordChild* child = App->GetClient()->GetActiveChild();
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(child->UnitButton->text(), "cm");
    QTest::mouseClick(child->UnitButton, Qt::LeftButton);
    ASSERT_EQ(child->UnitButton->text(), "in");
    // Closed as a person closes it, the new label not saved.
    platform::SetMessageAnswerer([](const std::string&, const std::string&, unsigned) { return platform::IDNO; });
    Frame().close();
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    App.reset();
    EXPECT_EQ(testing_support::ReadUserInt("Software\\Brimvale\\QK\\3.0\\DESKTOP", "Current unit"), 1);

    // Started again with the settings it left, as a new process starts, a new label made
    // through the label wizard.
    DeskTop().CurrentUnit = TUnit::Centimetre;
    {
        ScopedDialogDriver cancel([](TDialog& d) { testing_support::ClickButton(d.GetControl(platform::IDCANCEL)); });
        StartProgram();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    {
        ScopedDialogDriver wizard([&](TDialog& d) {
            Pick(d.GetControl(TLabelWizard::PrinterListId), "PDF");
            testing_support::ClickButton(d.GetControl(TWizzard::FinishId));
        });
        Choose(vordDocManager::CmFileNewId);
    }
    child = App->GetClient()->GetActiveChild();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->UnitButton->text(), "in");
    EXPECT_EQ(Label().GetUnit(), 1);
    Grab("next_start_in_inches");

    // A label opens in its own unit; a template that names none, as one written by hand,
    // in the user's.
    const std::string head = "[GENERAL]\nMagic=VordLabel\nVersion=29\nPrnDevice=PDF\nnTexts=1\n";
    const std::string body = "[SETTINGS]\nLabelSizeX=5000\nLabelSizeY=3000\n[TEXT1]\nKind=301\nRectLeft=500\n"
                             "RectTop=500\nContents=\"Unit\"\n";
    struct Opened {
        const char* file;
        std::string text;  // empty: the example label, saved in centimetres
        const char* shown;
    };
    const Opened opened[] = {{"nounit.lbt", head + body, "in"},
                             {"millimetres.lbt", head + "CurrentUnit=3\n" + body, "mm"},
                             {"demo.lbl", "", "cm"}};
    for (const Opened& o : opened) {
        SCOPED_TRACE(o.file);
        if (o.text.empty())
            fs::copy_file(std::string(VORD_EXAMPLES_DIR) + "/demo.lbl", dir_.file(o.file));
        else
            testing_support::WriteFile(dir_.file(o.file), o.text);
        OpenThroughDialog(dir_.file(o.file));
        child = App->GetClient()->GetActiveChild();
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->UnitButton->text(), o.shown);
        EXPECT_EQ(child->HorzRuler->GetUnits(), child->GetUnit()) << "the rulers count in the button's unit";
        Grab((std::string("next_start_opened_") + o.file).c_str());
    }
}

// Without FORMATS.DEF in the system folder the start fails before the main window and
// the language module are there: the person at the screen reads why in a box, under its
// English title, with the missing file's path; no main window is made.
TEST_F(NewUser, AStartWithoutFormatsDefSaysWhyInABox) {
    const std::string empty = dir_.file("empty");
    fs::create_directory(empty);
    TRegProfile("DESKTOP", true, true).WriteString("System directory", empty.c_str());
    platform::SetMessageAnswerer(nullptr);
    platform::SetAttendedForTests(true);
    QString title, text;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        title = box->windowTitle();
        text = box->text();
        SaveGrab(*box, "app", "start_without_formats");
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    watch.start();
    StartProgram();
    watch.stop();
    EXPECT_EQ(title.toStdString(), "Error");
    EXPECT_TRUE(text.startsWith("Application unproperly installed.")) << text.toStdString();
    EXPECT_TRUE(
        text.contains(QString::fromStdString("FORMATS.DEF cannot be read: " + empty +
                                             "/FORMATS.DEF: No such file or directory")))
        << text.toStdString();
    EXPECT_EQ(App->GetMainWindow(), nullptr);
}

}  // namespace
