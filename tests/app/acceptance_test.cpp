// The designer tried as a new user tries it, in one session: a label designed with the
// toolbox, the mouse and the keys, saved, closed, opened again through the open dialog
// and printed to the built-in "PDF" printer, whose pages are read back from outside.
// Only menus, shortcuts, toolbox buttons, the view's mouse and keys and the dialogs'
// widgets drive it; the model is only read.
#include "RunningDesigner.h"

#include "DialogDriver.h"
#include "OutsideReaders.h"
#include "app/TVordFrame.h"
#include "services/TRegProfile.h"
#include "app/vordChild.h"
#include "app/vordClient.h"
#include "dialogs/designer/TBarcodeDialog.h"
#include "dialogs/designer/TLabelWizard.h"
#include "dialogs/designer/TOpenWizard.h"
#include "dialogs/designer/TTextDialog.h"
#include "engine_dialogs/BarDialog.h"
#include "documents/APXProdDialog.h"
#include "documents/TLabelOpenDialog.h"
#include "documents/vordDocManager.h"
#include "documents/TDocument.h"
#include "documents/vordView.h"
#include "label/TBarcode.h"
#include "label/TLabel.h"
#include "label/TRectangle.h"
#include "label/TText.h"
#include "platform/window_ids.h"
#include "workspace/TButtonGadget.h"
#include "workspace/TVordStatusBar.h"
#include "platform/attended.h"
#include "platform/help.h"
#include "services/TDeskTop.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <filesystem>
#include <string>
#include <typeinfo>
#include <vector>

using testing_support::SaveGrab;
using testing_support::ScopedDialogDriver;
using testing_support::ScopedModalDriver;
using testing_support::TypeInto;

namespace fs = std::filesystem;

namespace {

constexpr int kCode128 = 11;
constexpr int kRedoId = 24329;
// Label units are hundredths of a millimetre.
constexpr int kMm = 100;

// What the test reads of an object to compare it after the label was saved and read.
// Label files keep no object ids: a label read numbers its objects afresh.
struct ObjectState {
    uint32_t kind;
    TRect rect;
    std::string contents;
    int barcodeType;
    bool operator==(const ObjectState&) const = default;
};

class Acceptance : public RunningDesigner {
protected:
    // The designer as `quorra3` without arguments starts it: its frame shown, the open
    // wizard of an empty start offered.
    void StartInteractive() {
        // The person's labels are kept in the test's folder.
        TRegProfile("DESKTOP", true, true).WriteString("Labels directory", dir_.path().c_str());
        Arguments = {dir_.file("quorra3")};
        ProgramPath = Arguments.front();
        DeskTop().Silent = false;
        DeskTop().HiddenStart = false;
        vordApp::SetDocManagerFactory(MakeDocManager);
        InstallCommandInterface();
        App = std::make_unique<vordApp>();
        App->InitInstance();
        SetBarcodeModule(GetBSModule());
    }

    // Starts as above and cancels the open wizard that an empty start offers.
    void StartPastTheOpenWizard() {
        ScopedDialogDriver driver([](TDialog& d) { testing_support::ClickButton(d.GetControl(platform::IDCANCEL)); });
        StartInteractive();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }

    TVordFrame& Frame() { return *App->GetMainWindow(); }
    vordView* View() {
        vordChild* child = App->GetClient()->GetActiveChild();
        return child ? dynamic_cast<vordView*>(child->GetClientWindow()) : nullptr;
    }
    TLabel& Label() { return *View()->GetLabel(); }

    // The item `id` of the frame's menu bar, once its pop-up has updated it as opening it does.
    QAction* MenuItem(int id) {
        for (QAction* top : Frame().menuBar()->actions()) {
            QMenu* menu = top->menu();
            if (!menu) continue;
            emit menu->aboutToShow();
            for (QAction* item : menu->actions())
                if (item->data().toInt() == id) return item;
        }
        return nullptr;
    }
    void Choose(int id) {
        QAction* item = MenuItem(id);
        ASSERT_NE(item, nullptr) << id;
        ASSERT_TRUE(item->isEnabled()) << item->text().toStdString();
        item->trigger();
        BackToFrame();
    }
    // A closed dialog hands the activation back to the frame, as the window system does.
    void BackToFrame() {
        QApplication::processEvents();
        testing_support::Activate(Frame());
    }

    void PressTool(int id) {
        for (QWidget* gadget : Frame().ToolBox->GetGadgets())
            if (auto* button = dynamic_cast<TButtonGadget*>(gadget); button && button->GetId() == id) {
                // The frame enables its buttons on its timer, as it finds the view.
                ASSERT_TRUE(QTest::qWaitFor([button] { return button->isEnabled(); })) << "tool " << id;
                // Left of a variables arrow, where the button itself is.
                QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->height() / 2, button->height() / 2));
                return;
            }
        FAIL() << "no tool " << id;
    }

    // Presses the tool's button and clicks where the new object goes.
    void PlaceWithTool(int tool, int mode, const TPoint& at) {
        PressTool(tool);
        EXPECT_EQ(View()->GetMouseMode(), mode);
        Click(At(at.x, at.y));
    }
    void ExpectPlacedAt(const TObject& object, const TPoint& at) {
        EXPECT_NEAR(object.GetRect().left, at.x, PixelUnits()) << object.Kind;
        EXPECT_NEAR(object.GetRect().top, at.y, PixelUnits()) << object.Kind;
    }
    // Picks the entry of a drop-down list by its text, as a person picks it.
    static void Pick(QWidget* list, const char* text) {
        auto* combo = qobject_cast<QComboBox*>(list);
        ASSERT_NE(combo, nullptr);
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text;
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // A label point as a point of the view's viewport.
    QPoint At(int x, int y) {
        const TPoint p = Label().GetScreenScale().LabelToDevicePoint(x, y);
        const TPoint origin = View()->GetScrollOrigin();
        return QPoint(p.x - origin.x, p.y - origin.y);
    }
    // A length in label units as screen pixels across.
    int Pixels(int units) { return Label().GetScreenScale().LabelToDevice(units, false); }
    // One screen pixel in label units, the tolerance of a placement by the mouse.
    int PixelUnits() { return Label().GetScreenScale().DeviceToLabel(1, false) + 1; }

    // A press, move or release of the left button on the view, moves with the button held.
    void Mouse(QEvent::Type type, QPoint p) {
        QWidget* viewport = View()->viewport();
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(p), viewport->mapToGlobal(QPointF(p)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    void Click(QPoint p) {
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, p);
        BackToFrame();
    }
    // Types a path into a file dialog's name, as a person does: the completer's list of
    // names that pops up is dismissed with Esc.
    static void TypeFileName(QDialog& dialog, const std::string& path) {
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        TypeInto(name, QString::fromStdString(path));
        if (QWidget* suggestions = QApplication::activePopupWidget()) QTest::keyClick(suggestions, Qt::Key_Escape);
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    // Clicks the button that accepts a file dialog (Save, Open).
    static void ClickAccept(QDialog& dialog) {
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        for (QAbstractButton* button : buttons->buttons())
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
                ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        FAIL() << "no accepting button";
    }
    // A double click as the window system sends it: a click, then the double click and its release.
    void DoubleClick(QPoint p) {
        QWidget* viewport = View()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, p);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, p);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, p);
    }
    // Presses at `from` (unless the button is down already), moves in steps to `to` with
    // the button held, releases there.
    void Drag(QPoint from, QPoint to, bool press = true) {
        if (press) Mouse(QEvent::MouseButtonPress, from);
        for (int step = 1; step <= 4; ++step) Mouse(QEvent::MouseMove, from + (to - from) * step / 4);
        Mouse(QEvent::MouseButtonRelease, to);
        QApplication::processEvents();
    }
    // Right after the click before it: a shortcut finds its command enabled without
    // waiting for the frame's timer.
    void Key(int key, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(View()->viewport(), Qt::Key(key), mods);
        QApplication::processEvents();
    }

    std::vector<ObjectState> Objects() {
        std::vector<ObjectState> states;
        for (TObject* object : Label().GetObjects()) {
            ObjectState state{object->Kind, object->GetRect(), {}, 0};
            if (auto* text = dynamic_cast<TText*>(object)) state.contents = text->Contents;
            if (auto* barcode = dynamic_cast<TBarcode*>(object)) {
                state.contents = barcode->Contents;
                state.barcodeType = barcode->BarcodeData.BarID;
            }
            states.push_back(state);
        }
        return states;
    }
    template <class T>
    T* Only() {
        T* found = nullptr;
        for (TObject* object : Label().GetObjects())
            if (auto* typed = dynamic_cast<T*>(object)) {
                EXPECT_EQ(found, nullptr) << typeid(T).name() << " twice";
                found = typed;
            }
        return found;
    }

    // Every barcode of the label in each of the `quantity` printed labels, read from the
    // rendered pages, stands where the label's layout puts it.
    void CheckPrintedBarcodes(const std::string& pdf, int quantity) {
        constexpr int dpi = 400;
        const auto dots = [](int units) { return double(units) * dpi / 2540.0; };
        const TLabelSettings& s = Label().Settings;
        struct Expected {
            int page;
            double left, top;
            int width, height;
        };
        std::vector<Expected> expected;
        const int perPage = s.WEBX * s.WEBY;
        for (int label = 0; label < quantity; ++label) {
            const int onPage = label % perPage;
            const int x = s.LabelOffsetX + (onPage % s.WEBX) * (s.LabelSizeX + s.GapX);
            const int y = s.LabelOffsetY + (onPage / s.WEBX) * (s.LabelSizeY + s.GapY);
            for (TObject* object : Label().GetObjects())
                if (object->Kind == TObject::KindBarcode)
                    expected.push_back({label / perPage + 1, dots(x + object->GetRect().left),
                                        dots(y + object->GetRect().top), object->GetRect().Width(),
                                        object->GetRect().Height()});
        }
        const std::vector<std::string> pages = testing_support::RenderPdfPages(pdf, dpi, dir_.file("printed"));
        ASSERT_EQ(int(pages.size()), expected.back().page);
        // Each symbol is looked for in its own part of the page, 2 mm around where it
        // belongs: of two equal symbols on one page the reader reports only one.
        const double margin = dots(2 * kMm), tolerance = dots(kMm / 2);
        for (const Expected& e : expected) {
            const QImage page(QString::fromStdString(pages[size_t(e.page - 1)]));
            const QRect part(int(e.left - margin), int(e.top - margin), int(dots(e.width) + 2 * margin),
                             int(dots(e.height) + 2 * margin));
            const std::vector<testing_support::DecodedSymbol> symbols =
                testing_support::DecodeBarcodes(page.copy(part));
            ASSERT_EQ(symbols.size(), 1u) << "page " << e.page << " at " << e.left << "," << e.top;
            EXPECT_EQ(symbols[0].text, "ABC-12345");
            EXPECT_NEAR(part.left() + symbols[0].left, e.left, tolerance) << "page " << e.page;
            EXPECT_NEAR(part.top() + symbols[0].top, e.top, tolerance) << "page " << e.page;
        }
    }

    void Grab(const char* step) {
        QApplication::processEvents();
        SaveGrab(Frame(), "app", std::string("acceptance_") + step);
    }

    std::vector<std::string> Dialogs;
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

// Help > Contents with no help pages installed says which file it looked for.
TEST_F(Acceptance, HelpContentsWithoutItsPagesSaysWhichFileIsMissing) {
    StartPastTheOpenWizard();
    ASSERT_TRUE(HelpPagePath(HELP_FINDER, 0).empty()) << "no help pages in the build";
    platform::SetAttendedForTests(true);
    Choose(vordApp::CmHelpContentsId);
    platform::SetAttendedForTests(false);
    ASSERT_EQ(Messages.size(), 1u) << ::testing::PrintToString(Messages);
    EXPECT_EQ(Messages[0], "Help: Cannot find the help file " + HelpPageWanted(HELP_FINDER, 0) + ".");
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

}  // namespace
