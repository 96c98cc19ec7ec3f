#pragma once
// The designer as a person drives it: its frame shown as an interactive start shows it,
// and only menus, shortcuts, toolbox buttons, the view's mouse and keys and the
// dialogs' widgets act on it; the model is only read.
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
#include "documents/vordView.h"
#include "label/TBarcode.h"
#include "label/TLabel.h"
#include "label/TRectangle.h"
#include "label/TText.h"
#include "label/TInPlaceEditor.h"
#include "platform/attended.h"
#include "platform/help_window.h"
#include "platform/paths.h"
#include "platform/window_ids.h"
#include "workspace/TButtonGadget.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

using testing_support::SaveGrab;
using testing_support::ScopedDialogDriver;
using testing_support::ScopedModalDriver;
using testing_support::TypeInto;

namespace fs = std::filesystem;

inline constexpr int kCode128 = 11;
inline constexpr int kRedoId = 24329;
// Label units are hundredths of a millimetre.
inline constexpr int kMm = 100;

// What the test reads of an object to compare it after the label was saved and read.
// Label files keep no object ids: a label read numbers its objects afresh.
struct ObjectState {
    uint32_t kind;
    TRect rect;
    std::string contents;
    int barcodeType;
    bool operator==(const ObjectState&) const = default;
};

class DesignerUser : public RunningDesigner {
protected:
    // `quorra3` started without arguments by a person at the screen, with the settings as
    // the test left them.
    void StartProgram() {
        // A program closed earlier in this process called QCoreApplication::exit, which
        // stays in force until the application's own loop runs and ends every modal loop
        // at once: one turn of that loop takes it back, as a new process starts.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        Arguments = {dir_.file("quorra3")};
        ProgramPath = Arguments.front();
        DeskTop().Silent = false;
        DeskTop().HiddenStart = false;
        vordApp::SetDocManagerFactory(MakeDocManager);
        InstallCommandInterface();
        App = std::make_unique<vordApp>();
        App->InitInstance();
    }

    // The designer as `quorra3` without arguments starts it: its frame shown, the open
    // wizard of an empty start offered.
    void StartInteractive() {
        // The person's labels are kept in the test's folder, and the dialogs write the object
        // defaults into a system folder of its own, so the build's stays as it was built.
        TRegProfile desktop("DESKTOP", true, true);
        desktop.WriteString("Labels directory", dir_.path().c_str());
        desktop.WriteString("System directory", CopyOfProgramSystemFolder().c_str());
        StartProgram();
        SetBarcodeModule(GetBSModule());
    }

    // The definition files of the program's system folder, copied into the test's folder.
    std::string CopyOfProgramSystemFolder() {
        const std::string system = dir_.file("system");
        testing_support::CopyProgramSystemFolder(system);
        return system;
    }

    // Starts as a person does and cancels the open wizard that an empty start offers.
    void StartPastTheOpenWizard() {
        ScopedDialogDriver driver([](TDialog& d) { testing_support::ClickButton(d.GetControl(platform::IDCANCEL)); });
        StartInteractive();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    // File > Open of a label file through the open dialog.
    void OpenThroughDialog(const std::string& path) {
        ScopedModalDriver driver([&](QDialog& dialog) {
            auto* open = dynamic_cast<TLabelOpenDialog*>(&dialog);
            ASSERT_NE(open, nullptr);
            // The file type of the name's extension, as a person picks it to see the file.
            const QString suffix = "*." + QFileInfo(QString::fromStdString(path)).suffix();
            for (const QString& filter : open->nameFilters())
                if (filter.contains(suffix)) {
                    open->selectNameFilter(filter);
                    break;
                }
            testing_support::SelectInFileDialog(*open, QString::fromStdString(path));
            ClickAccept(dialog);
        });
        Choose(vordDocManager::CmFileOpenId);
    }
    // The designer started past its open wizard and a new label made through the label
    // wizard on "PDF".
    void StartWithNewLabel() {
        StartPastTheOpenWizard();
        Frame().resize(1100, 800);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        ScopedDialogDriver driver([&](TDialog& d) {
            Pick(d.GetControl(TLabelWizard::PrinterListId), "PDF");
            testing_support::ClickButton(d.GetControl(TWizzard::FinishId));
        });
        Choose(vordDocManager::CmFileNewId);
        ASSERT_NE(View(), nullptr);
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

    // The page the designer's help window shows, and its text; empty while it is closed.
    static std::string HelpShown() {
        QTextBrowser* browser = HelpBrowser();
        return browser ? browser->source().toLocalFile().toStdString() : std::string();
    }
    static std::string HelpText() {
        QTextBrowser* browser = HelpBrowser();
        return browser ? browser->toPlainText().toStdString() : std::string();
    }
    static QTextBrowser* HelpBrowser() {
        QWidget* window = platform::GetHelpWindow();
        return window && window->isVisible() ? window->findChild<QTextBrowser*>() : nullptr;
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

    // The bars follow the active label on the frame's timer: the grab shows them as a
    // person sees them a moment later.
    void Grab(const char* step) {
        QApplication::processEvents();
        if (App->GetClient()->GetActiveChild()) {
            QWidget* pointer = Frame().ToolBox->GetGadgets().front();
            EXPECT_TRUE(QTest::qWaitFor([pointer] { return pointer->isEnabled(); })) << step;
        }
        SaveGrab(Frame(), "app", std::string("acceptance_") + step);
    }

    // From now on, whenever the label asks for a value in its in-place editor, `answer`
    // types it as a person at the screen would: it gets the viewport and the name of the
    // variable asked for. The keys it sends let the timer in again: one prompt is
    // answered once.
    void TypeOnTheLabel(std::function<void(QWidget& viewport, const std::string& prompted)> answer) {
        typist_.setInterval(20);
        QObject::connect(&typist_, &QTimer::timeout, [this, answer = std::move(answer)] {
            vordView* view = View();
            TInPlaceEditor* editor = view ? view->GetLabel()->GetInPlaceEditor() : nullptr;
            if (!editor || view->GetMouseMode() != vordView::ModePrompting) return;
            platform::SetAttendedForTests(false);
            if (answering_) return;
            answering_ = true;
            const TObject* edited = editor->GetObject();
            answer(*view->viewport(), edited && edited->Var ? edited->Var->Name : std::string());
            answering_ = false;
        });
        typist_.start();
    }
    // The print dialog's OK, with someone at the screen to type the values on the label.
    static void ConfirmAttended(TDialog& print) {
        platform::SetAttendedForTests(true);
        testing_support::ClickButton(print.GetControl(platform::IDOK));
    }
    void TearDown() override {
        typist_.stop();
        platform::SetAttendedForTests(false);
        RunningDesigner::TearDown();
    }

    std::vector<std::string> Dialogs;

private:
    QTimer typist_;
    bool answering_ = false;
};
