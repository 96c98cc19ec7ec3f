// Every item of every menu of the designer and every button of its bars and of a label
// window, chosen as a person chooses it (a click on the menu, the button or the field),
// with no label open and with one: each is enabled where its command's rule says, and each
// one enabled does something a person sees: a window opens, or the label, the view, the
// windows or the settings change. Dialogs and message boxes that open are closed at once.
#include "DesignerUser.h"

#include "app/vordChild.h"
#include "label/TFontCache.h"
#include "label/TGraphics.h"
#include "label/label_modes.h"
#include "workspace/TEdgeSlipEx.h"
#include "workspace/THarborEx.h"
#include "workspace/TFloatingSlipEx.h"
#include "workspace/TUnitButton.h"
#include "workspace/TVarsGadgetEx.h"
#include "workspace/TVordStatusBar.h"

#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QMimeData>
#include <QWheelEvent>

#include <map>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The walk's label: a fixed text and a prompted one, a paragraph, a box round them, a
// barcode and a picture kept as a file, on two pages.
const char kWalkLabel[] = R"([GENERAL]
Magic=VordLabel
Version=29
PrnDevice=PDF
nPromptVariables=1
nTexts=2
nParagraphs=1
nRectangles=1
nGraphics=1
nBarcodes=1

[SETTINGS]
PaperFormat=9
PaperSizeX=21000
PaperSizeY=29700
LabelSizeX=10000
LabelSizeY=6000
LabelOffsetX=1000
LabelOffsetY=1000
WEBX=1
WEBY=1
nPages=2

[PROMPTVAR1]
ID=1
Name="Item"
InputType=1
Length=6
DefaultValue="A1"
DefaultType=1

[TEXT1]
Kind=301
RectLeft=500
RectTop=500
Contents="Alpha"
lfFaceName="Arial"
PtSizeY=120
ScaleFactor=100

[TEXT2]
Kind=301
RectLeft=3500
RectTop=1500
VarID=1
Contents="A1"
lfFaceName="Arial"
PtSizeY=120
ScaleFactor=100

[PARAGRAPH1]
Kind=309
RectLeft=5500
RectTop=3000
RectRight=9500
RectBottom=4500
Contents="Keep dry, store cool."
lfFaceName="Arial"
PtSizeY=100
ScaleFactor=100

[RECTANGLE1]
Kind=302
RectLeft=200
RectTop=200
RectRight=9800
RectBottom=5800

[GRAPHICS1]
Kind=303
RectLeft=7000
RectTop=500
RectRight=9000
RectBottom=2000
FileName="colours24.bmp"

[BARCODE1]
Kind=304
RectLeft=500
RectTop=3000
Contents="12345678"
BarID=11
)";

// What the walk's label holds before an item: the state every item starts from (the
// label as read, zoomed in a step, its texts, its paragraph and its barcode selected,
// nothing on the clipboard), and besides: a copy of the selection on the clipboard; the selection moved
// by a key (so there is a step to undo and the label is modified); that move undone; the
// label window minimised.
enum class TBefore { Plain, Copied, Changed, Undone, Minimised };

// A command's rule: enabled with no label open, enabled on the walk's label. A choice
// (one of a group such as Variable Names and Variable Values) made already changes nothing.
struct TRule {
    int id;
    bool noLabel;
    bool label;
    TBefore before = TBefore::Plain;
    bool choice = false;
};

const TRule kRules[] = {
    // File
    {24331, true, true},                     // new: the label wizard
    {24332, true, true},                     // open
    {24333, false, true, TBefore::Changed},  // save: a modified label
    {24334, false, true},                    // save as
    {24339, false, true},                    // close
    {112, true, true},                       // open a job file
    {119, true, true},                       // test a job file
    {24337, false, true},                    // print
    {24340, false, true},                    // test run
    {24338, false, true},                    // printer setup
    {24342, false, true},                    // printer properties
    {146, false, true},                      // export to a stand-alone printer
    {131, true, true},                       // import a label
    {196, false, false},                     // the label converter, which is not installed
    {24345, false, true},                    // send by mail
    {24310, true, true},                     // exit
    // Edit, and the label view's Edit and Object menus
    {24321, false, true, TBefore::Changed},  // undo
    {24329, false, true, TBefore::Undone},   // redo
    {24322, false, true},                    // cut
    {24323, false, true},                    // copy
    {24324, false, true, TBefore::Copied},   // paste
    {24311, false, true, TBefore::Copied},   // paste special
    {24312, false, false},                   // paste link: no OLE here
    {24325, false, true},                    // delete
    {601, false, true},                      // select all
    {602, false, true},                      // deselect all
    {24313, false, false},                   // insert object: no OLE here
    {24314, false, false},                   // links: no OLE here
    {107, false, true},                      // rotate
    {108, false, true},                      // align
    {141, false, true},                      // lock position
    {142, false, true},                      // box around the selection
    {186, false, true},                      // box around each object
    {138, false, true},                      // embed pictures
    {188, false, true},                      // next page
    {105, false, true},                      // page view
    {114, false, true},                      // zoom dialog
    {121, false, true},                      // zoom back
    // View
    {116, false, true},                       // zoom to page
    {115, false, true},                       // zoom to label
    {117, false, true},                       // zoom to objects
    {165, true, true, TBefore::Plain, true},  // variable names
    {166, true, true, TBefore::Plain, true},  // variable values
    {109, true, true},                        // toolbox
    {150, true, true},                        // text bar
    {153, true, true},                        // align bar
    {154, true, true},                        // database bar
    {123, true, true},                        // show grid
    {122, true, true},                        // snap to grid
    {200, false, true},                       // ruler units
    // Label, Options, Window, Help
    {113, false, true},                        // label setup
    {130, true, true},                         // check digit algorithms
    {118, true, true},                         // language
    {149, true, true},                         // clear cache
    {24361, false, true},                      // cascade
    {24362, false, true},                      // tile
    {24363, false, true},                      // tile horizontally
    {24364, false, true, TBefore::Minimised},  // arrange icons
    {24365, false, true},                      // close all
    {2001, true, true},                        // help contents
    {2002, true, true},                        // help index
    {2009, true, true},                        // about
    // The popup menus of the label view
    {603, false, true},                   // select the object
    {604, false, true},                   // deselect it
    {136, false, true},                   // its properties
    {158, false, true},                   // a barcode's definition
    {408, false, true},                   // its variable
    {137, false, true, TBefore::Copied},  // paste here
    // The toolbox
    {201, false, true, TBefore::Plain, true},  // pointer
    {204, false, true},                        // text
    {202, false, true},                        // barcode
    {203, false, true},                        // picture
    {207, false, true},                        // box
    {206, false, true},                        // line
    {205, false, true},                        // inverse area
    {120, false, true},                        // zoom tool
    // The text variables' and barcode variables' menus of the toolbox
    {34790, true, true},
    {34791, true, true},
    {34792, true, true},
    {34793, true, true},
    {34794, true, true},
    {34795, true, true},
    {34990, true, true},
    {34991, true, true},
    {34992, true, true},
    {34993, true, true},
    {34994, true, true},
    {34995, true, true},
    // The text bar: bold, italic, underline; left, centred, right
    {301, false, true},
    {302, false, true},
    {305, false, true},
    {306, false, true, TBefore::Plain, true},
    {307, false, true, TBefore::Plain, true},
    {308, false, true, TBefore::Plain, true},
    // The align bar
    {170, false, true},
    {171, false, true},
    {172, false, true},
    {173, false, true},
    {174, false, true},
    {175, false, true},
    {176, false, true},
    {177, false, true},
    // The database bar
    {506, false, true},   // the database wizard
    {503, false, false},  // delete the lookup: the label has none
    // The toolbar list
    {20150, true, true},
    {20151, true, true},
    {20154, true, true},
    {20155, true, true},
};

// A font-cache entry for no printer, which only a clearing of the cache takes away.
constexpr char kMarker[] = "menu walk";

void MarkFontCache() {
    const int resolution[2] = {1, 1}, sizes[2] = {0, 0};
    if (GetFontCache().Find(kMarker, resolution, "", sizes, 0, false, false)) return;
    auto marker = std::make_unique<TFCInfo>(kMarker);
    marker->ResolutionX = marker->ResolutionY = 1;
    GetFontCache().Add(std::move(marker));
}

const TRule* RuleOf(int id) {
    for (const TRule& rule : kRules)
        if (rule.id == id) return &rule;
    return nullptr;
}

// Items that end the label window or the program: chosen last.
bool Ends(int id) { return id == 24339 || id == 24365 || id == 24310; }

// A recent file's entry.
bool IsRecentFile(int id) { return id >= 31990 && id <= 31999; }
// An entry of the Window menu naming a label window.
bool IsWindowEntry(int id) { return id > 0xFF00; }

class MenuWalk : public DesignerUser {
protected:
    void SetUp() override {
        DesignerUser::SetUp();
        // What the designer asks is answered by default, but a label closed between the
        // items is never saved.
        platform::SetMessageAnswerer([this](const std::string& title, const std::string& text, unsigned style) {
            if (Resetting) return int(platform::IDNO);
            Messages.push_back(title + ": " + text);
            return platform::DefaultAnswer(style);
        });
    }
    void TearDown() override {
        Closer.stop();
        DesignerUser::TearDown();
    }

    // The designer started, and the walk's label saved as the designer saves it, twice.
    void Start() {
        StartPastTheOpenWizard();
        Frame().resize(1100, 800);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
        fs::copy_file(testing_support::TestDataFolder() + "/pictures/colours24.bmp", dir_.file("colours24.bmp"));
        testing_support::WriteFile(dir_.file("walk.lbt"), kWalkLabel);
        SaveAsLabelFile("walk.lbt", "pristine.lbl");
        SaveAsLabelFile("walk.lbt", "other.lbl");
        ASSERT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
    }
    // From now on a person is at the screen, and the dialogs are closed as they open: a
    // closed one is counted among the windows that opened.
    void BeAttended() {
        platform::SetAttendedForTests(true);
        Closer.setInterval(5);
        QObject::connect(&Closer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || QApplication::activePopupWidget()) return;
            Opened.push_back(std::string(typeid(*modal).name()) + " " + modal->windowTitle().toStdString());
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        Closer.start();
    }

    // The walk's label opened again as it lies on disk, the only window, maximised, zoomed
    // in a step with the wheel, its objects selected by clicks; then `before`.
    void Prepare(TBefore before) {
        // An item that changed nothing leaves the state the next one needs.
        if (View() && before == PreparedFor && Seen() == PreparedSeen) return;
        CloseLabels();
        fs::copy_file(dir_.file("pristine.lbl"), dir_.file("walk.lbl"), fs::copy_options::overwrite_existing);
        // Opened as a recent file opens it: a job's label would be read-only.
        ASSERT_TRUE(dynamic_cast<vordDocManager&>(*App->GetDocManager()).OpenDocument(dir_.file("walk.lbl"), false));
        ASSERT_NE(View(), nullptr);
        ASSERT_TRUE(App->GetClient()->GetActiveChild()->isMaximized());
        QWidget* viewport = View()->viewport();
        const QPoint middle = viewport->rect().center();
        QWheelEvent wheel(middle, viewport->mapToGlobal(middle), {}, QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        Select(false);
        QApplication::clipboard()->clear();
        if (before == TBefore::Copied) Key(Qt::Key_C, Qt::ControlModifier);
        if (before == TBefore::Changed || before == TBefore::Undone) Key(Qt::Key_Right, Qt::ControlModifier);
        if (before == TBefore::Undone) Key(Qt::Key_Z, Qt::ControlModifier);
        if (before == TBefore::Minimised) {
            App->GetClient()->GetActiveChild()->showMinimized();
            App->GetClient()->GetActiveChild()->move(200, 100);
        }
        Frame().UpdateCommandEnablers();
        MarkFontCache();
        PreparedFor = before;
        PreparedSeen = Seen();
    }
    void CloseLabels() {
        Resetting = true;
        App->GetClient()->closeAllSubWindows();
        QApplication::processEvents();
        Resetting = false;
        ASSERT_TRUE(App->GetClient()->subWindowList().isEmpty());
    }
    // The label's objects of `kind`, in the label's order.
    std::vector<TObject*> ObjectsOf(uint32_t kind) {
        std::vector<TObject*> found;
        for (TObject* object : Label().GetObjects())
            if (object->Kind == kind) found.push_back(object);
        return found;
    }
    // A point of the label with no object: inside the box, away from its edges.
    QPoint Empty() { return At(9500, 5500); }
    QPoint Centre(const TObject& object) {
        const TRect r = object.GetRect();
        return At((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // The two texts, the paragraph and the barcode selected by a click and Shift-clicks;
    // with `barcodeOnly` the barcode alone.
    void Select(bool barcodeOnly) {
        std::vector<TObject*> chosen = ObjectsOf(TObject::KindText);
        ASSERT_EQ(chosen.size(), 2u);
        const std::vector<TObject*> paragraphs = ObjectsOf(TObject::KindParagraph);
        const std::vector<TObject*> barcodes = ObjectsOf(TObject::KindBarcode);
        ASSERT_EQ(paragraphs.size(), 1u);
        ASSERT_EQ(barcodes.size(), 1u);
        chosen.push_back(paragraphs.front());
        if (barcodeOnly) {
            // A click on empty space lets the selection go first.
            QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, Empty());
            chosen.clear();
        }
        chosen.push_back(barcodes.front());
        for (size_t i = 0; i < chosen.size(); ++i)
            QTest::mouseClick(View()->viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ShiftModifier,
                              Centre(*chosen[i]));
        BackToFrame();
        ASSERT_EQ(Label().GetSelection().size(), chosen.size());
    }

    // What a person can see of the designer, in words: its windows, the label windows,
    // the active label and its view, the settings the menus change, the bars, the
    // clipboard and the label file.
    std::string Seen() {
        std::ostringstream out;
        for (const std::string& opened : Opened) out << "opened " << opened << "\n";
        out << "messages " << Messages.size() << "\n";
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window != &Frame())
                out << "window " << typeid(*window).name() << " " << window->windowTitle().toStdString() << " "
                    << window->geometry().x() << "," << window->geometry().y() << "\n";
        out << "frame " << Frame().isVisible() << "\n";
        vordChild* active = App->GetClient()->GetActiveChild();
        for (QMdiSubWindow* child : App->GetClient()->subWindowList())
            out << "child " << child->windowTitle().toStdString() << (child == active ? " active " : " ")
                << child->geometry().x() << "," << child->geometry().y() << " " << child->width() << "x"
                << child->height() << " " << int(child->windowState()) << "\n";
        if (View()) {
            TLabel& label = Label();
            const TPoint origin = View()->GetScrollOrigin();
            out << "view zoom " << label.GetZoom() << " at " << origin.x << "," << origin.y << " mode "
                << View()->GetMouseMode() << " page " << label.Settings.CurrentPage << " page view " << label.PageView
                << " unit " << active->GetUnit() << " modified " << View()->IsDocumentModified() << " undo "
                << label.GetUndoCount() << "/" << label.GetUndoneCount() << " kind " << NewObjectVariableKind << "\n";
            for (TObject* object : label.GetObjects()) {
                const TRect r = object->GetRect();
                out << "object " << object->Kind << " " << r.left << "," << r.top << "," << r.right << "," << r.bottom
                    << " rotation " << object->Rotation << " selected " << object->IsSelected() << " locked "
                    << object->LockedPosition;
                if (auto* text = dynamic_cast<TText*>(object))
                    out << " '" << text->Contents << "' " << text->LogFont.lfWeight << int(text->LogFont.lfItalic)
                        << int(text->LogFont.lfUnderline) << " style " << text->Style;
                if (auto* picture = dynamic_cast<TGraphics*>(object)) out << " file " << picture->FileName;
                out << "\n";
            }
        }
        const TDeskTop& desk = DeskTop();
        out << "settings grid " << desk.GridVisible << " snap " << desk.SnapToGrid << " values "
            << desk.VariableViewMode << "\n";
        out << "bars " << Frame().ToolBox->isVisible();
        for (TVordControlBar* bar : Frame().ControlBars)
            if (bar) out << " " << bar->isVisible();
        out << "\n";
        const QMimeData* clipboard = QApplication::clipboard()->mimeData();
        out << "clipboard " << (clipboard ? clipboard->formats().join(",").toStdString() : std::string()) << "\n";
        out << "help " << HelpShown() << "\n";
        const int resolution[2] = {1, 1}, sizes[2] = {0, 0};
        out << "font cache marked " << (GetFontCache().Find(kMarker, resolution, "", sizes, 0, false, false) != nullptr)
            << "\n";
        std::error_code error;
        out << "file " << fs::last_write_time(dir_.file("walk.lbl"), error).time_since_epoch().count() << "\n";
        return out.str();
    }

    // Hides what the item opened that stays open (help, the variables window), so that the
    // next item starts from what a person saw before.
    void CloseOpenedWindows(const std::set<QWidget*>& before) {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && !before.count(window) && !dynamic_cast<TFloatingSlipEx*>(window)) window->hide();
    }
    static std::set<QWidget*> VisibleWindows() {
        std::set<QWidget*> visible;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible()) visible.insert(window);
        return visible;
    }

    // What the View menu's switches say: the toolbox and the bars shown, the grid shown,
    // snapping to it, variable values shown.
    std::vector<bool> Switches() {
        std::vector<bool> on{Frame().ToolBox->isVisible()};
        for (TVordControlBar* bar : Frame().ControlBars)
            if (bar) on.push_back(bar->isVisible());
        on.push_back(DeskTop().GridVisible);
        on.push_back(DeskTop().SnapToGrid);
        on.push_back(DeskTop().VariableViewMode == 1);
        return on;
    }
    // Sets again, through the View menu, a switch that the item changed, so that the next
    // item finds the bars, the buttons and the settings it found.
    void RestoreSwitches(const std::vector<bool>& before) {
        const std::vector<bool> now = Switches();
        ASSERT_EQ(now.size(), 7u);
        const int commands[] = {109, 150, 153, 154, 123, 122, 165};
        for (size_t i = 0; i < now.size(); ++i)
            if (now[i] != before[i]) ChooseFromMenuBar(i == 6 && before[i] ? 166 : commands[i]);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        ASSERT_EQ(Switches(), before);
    }

    // The menu bar's pop-up `title` position, opened by a click on its title.
    QMenu* OpenMenu(int position) {
        QMenuBar* bar = Frame().menuBar();
        QAction* title = bar->actions().value(position);
        if (!title || !title->menu()) return nullptr;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
        return title->menu()->isVisible() ? title->menu() : nullptr;
    }
    static void CloseMenus() {
        while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }
    static QAction* ItemOf(const QMenu& menu, int id) {
        for (QAction* action : menu.actions())
            if (!action->isSeparator() && !action->menu() && action->data().toInt() == id) return action;
        return nullptr;
    }
    // Every command the menu bar holds now, in its order.
    std::vector<int> MenuBarItems() {
        std::vector<int> items;
        const QList<QAction*> titles = Frame().menuBar()->actions();
        for (int position = 0; position < titles.size(); ++position) {
            QMenu* menu = OpenMenu(position);
            if (!menu) continue;
            for (QAction* action : menu->actions())
                if (!action->isSeparator() && action->data().toInt() > 0) items.push_back(action->data().toInt());
            CloseMenus();
        }
        return items;
    }

    // Chooses item `id`, or says it is disabled when `enabled` is false, through `choose`,
    // which returns whether the item was enabled; then checks that something changed.
    void Check(int id, bool withLabel, const std::function<bool()>& choose) {
        const TRule* rule = RuleOf(id);
        const bool recent = IsRecentFile(id), window = IsWindowEntry(id);
        ASSERT_TRUE(rule || recent || window) << "no rule for command " << id;
        Checked = false;
        const bool expected = rule ? (withLabel ? rule->label : rule->noLabel) : true;
        Opened.clear();
        MarkFontCache();
        const size_t messages = Messages.size();
        const std::set<QWidget*> windows = VisibleWindows();
        const std::vector<bool> switches = Switches();
        const std::string before = Seen();
        const bool enabled = choose();
        CloseMenus();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        // A window closed goes once the loop it was closed in is left.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(enabled, expected) << "command " << id << (withLabel ? " with a label" : " with no label") << "\n"
                                     << before;
        const std::string after = Seen();
        Opened.clear();
        Messages.resize(messages);
        CloseOpenedWindows(windows);
        RestoreSwitches(switches);
        if (!enabled || (rule && rule->choice && Checked)) return;
        // A recent file or a Window menu entry naming the label in front: it stays there.
        if ((recent || window) && before == after) return;
        EXPECT_TRUE(before != after) << "command " << id << " did nothing" << (withLabel ? " with a label" : "")
                                     << "; the designer shows:\n"
                                     << after;
    }

    // The menu bar's item `id`: its pop-up opened with a click, the item chosen with a
    // click when enabled.
    bool ChooseFromMenuBar(int id) {
        // A pop-up fills some of its items as it opens (recent files, windows).
        QMenu* menu = nullptr;
        QAction* item = nullptr;
        for (int position = 0; position < Frame().menuBar()->actions().size() && !item; ++position) {
            menu = OpenMenu(position);
            item = menu ? ItemOf(*menu, id) : nullptr;
            if (!item) CloseMenus();
        }
        EXPECT_NE(item, nullptr) << id;
        if (!item) return false;
        Checked = item->isCheckable() && item->isChecked();
        if (!item->isEnabled()) return false;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        return true;
    }

    // A popup menu that a right click or a bar button opens: it runs in a loop of its
    // own, so the item is clicked from a timer once the menu shows; whether it was enabled.
    bool ChooseFromPopup(const std::function<void()> open, int id) {
        bool found = false, enabled = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QAction* item = menu ? ItemOf(*menu, id) : nullptr;
            found = item != nullptr;
            if (!item) return CloseMenus();
            Checked = item->isCheckable() && item->isChecked();
            enabled = item->isEnabled();
            if (!enabled) return CloseMenus();
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        });
        open();
        EXPECT_TRUE(found) << "no item " << id;
        return enabled;
    }

    // Every button of the frame's bars, by command; the toolbox's drop-down ones apart.
    std::vector<TButtonGadget*> Buttons() {
        std::vector<TButtonGadget*> buttons;
        for (QWidget* child : Frame().findChildren<QWidget*>())
            if (auto* button = dynamic_cast<TButtonGadget*>(child);
                button && button->isVisibleTo(button->window()) && button->GetId() > 0)
                buttons.push_back(button);
        return buttons;
    }
    bool ChooseButton(int id) {
        Frame().UpdateCommandEnablers();
        for (TButtonGadget* button : Buttons())
            if (button->GetId() == id) {
                Checked = button->GetButtonState() == TButtonGadget::Down;
                if (!button->isEnabled()) return false;
                // Left of a drop-down arrow, where the button itself is.
                const QPoint at = dynamic_cast<TVarsGadgetEx*>(button)
                                      ? QPoint(button->height() / 2, button->height() / 2)
                                      : button->rect().center();
                QTest::mouseClick(button, Qt::LeftButton, {}, at);
                return true;
            }
        ADD_FAILURE() << "no button " << id;
        return false;
    }

    QTimer Closer;
    TBefore PreparedFor = TBefore::Plain;
    std::string PreparedSeen;
    std::vector<std::string> Opened;
    bool Resetting = false;
    bool Checked = false;
};

// The menu bar, the bars' buttons, the toolbox's menus and the toolbar list with no
// label open; last Exit, which ends the program.
TEST_F(MenuWalk, WithNoLabelEveryItemIsEnabledByItsRuleAndDoesSomething) {
    Start();
    // Two labels worked on before: the recent files.
    for (const char* name : {"other.lbl", "pristine.lbl"}) OpenThroughDialog(dir_.file(name));
    CloseLabels();
    BeAttended();
    std::set<int> seen;
    const std::vector<int> items = MenuBarItems();
    // What an item opened (a new label, a recent file) is closed again: the next one
    // finds no label either.
    for (int id : items) {
        if (Ends(id) || IsRecentFile(id)) continue;
        SCOPED_TRACE("menu item " + std::to_string(id));
        seen.insert(id);
        Check(id, false, [&] { return ChooseFromMenuBar(id); });
        CloseLabels();
    }
    std::vector<int> buttons;
    for (TButtonGadget* button : Buttons()) buttons.push_back(button->GetId());
    for (int id : buttons) {
        SCOPED_TRACE("button " + std::to_string(id));
        Check(id, false, [&] { return ChooseButton(id); });
        CloseLabels();
    }
    // A recent file opens its label.
    for (int id : items)
        if (IsRecentFile(id)) {
            SCOPED_TRACE("recent file " + std::to_string(id));
            Check(id, false, [&] { return ChooseFromMenuBar(id); });
            CloseLabels();
        }
    // The toolbar list, from a right click on the docking band at the top.
    TEdgeSlipEx* top = App->GetHarbor()->GetEdgeSlip(TDockingSlip::Top);
    ASSERT_NE(top, nullptr);
    for (int id : {20150, 20151, 20154, 20155}) {
        SCOPED_TRACE("toolbar list item " + std::to_string(id));
        Check(id, false, [&] {
            return ChooseFromPopup(
                [&] { QTest::mouseClick(top, Qt::RightButton, {}, QPoint(top->width() - 10, top->height() / 2)); }, id);
        });
    }
    ASSERT_TRUE(ChooseFromMenuBar(24310));
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    EXPECT_FALSE(Frame().isVisible()) << "Exit ends the program";
    EXPECT_TRUE(seen.count(118) && seen.count(200)) << "the language and the ruler units are in the menus";
}

// The same on a label, each item from the state its rule speaks of: the menu bar, Close
// and Close All last.
TEST_F(MenuWalk, OnALabelEveryMenuItemIsEnabledByItsRuleAndDoesSomething) {
    Start();
    BeAttended();
    Prepare(TBefore::Plain);
    const std::vector<int> items = MenuBarItems();
    for (int id : items) {
        if (Ends(id)) continue;
        SCOPED_TRACE("menu item " + std::to_string(id));
        const TRule* rule = RuleOf(id);
        Prepare(rule ? rule->before : TBefore::Plain);
        Check(id, true, [&] { return ChooseFromMenuBar(id); });
    }
    for (int id : {24339, 24365}) {
        SCOPED_TRACE("menu item " + std::to_string(id));
        Prepare(TBefore::Plain);
        Check(id, true, [&] { return ChooseFromMenuBar(id); });
        EXPECT_TRUE(App->GetClient()->subWindowList().isEmpty());
    }
}

// The bars' buttons on a label, the unit button between the rulers and the status bar's
// printer field.
TEST_F(MenuWalk, OnALabelEveryButtonIsEnabledByItsRuleAndDoesSomething) {
    Start();
    BeAttended();
    Prepare(TBefore::Plain);
    std::vector<int> buttons;
    for (TButtonGadget* button : Buttons()) buttons.push_back(button->GetId());
    for (int id : buttons) {
        SCOPED_TRACE("button " + std::to_string(id));
        const TRule* rule = RuleOf(id);
        Prepare(rule ? rule->before : TBefore::Plain);
        Check(id, true, [&] { return ChooseButton(id); });
    }
    Prepare(TBefore::Plain);
    Check(200, true, [&] {
        TUnitButton* unit = App->GetClient()->GetActiveChild()->UnitButton;
        EXPECT_TRUE(unit->isEnabled());
        if (!unit->isEnabled()) return false;
        QTest::mouseClick(unit, Qt::LeftButton);
        return true;
    });
    Prepare(TBefore::Plain);
    Check(24342, true, [&] {
        QTest::mouseDClick(Frame().StatusBar->Field(TVordStatusBar::PrinterField), Qt::LeftButton);
        return true;
    });
}

// The toolbox's menus of variables, from the arrows of its text and barcode buttons, and
// the label view's popup menus: on the selected text with a variable, on the barcode
// selected alone, on the picture (not selected), on empty space.
TEST_F(MenuWalk, OnALabelEveryPopupItemIsEnabledByItsRuleAndDoesSomething) {
    Start();
    BeAttended();
    Prepare(TBefore::Plain);
    for (TVarsGadgetEx* tool : Frame().ToolBox->findChildren<TVarsGadgetEx*>()) {
        const int first = tool->GetMenuId() == vordToolBox::TextMenuId ? 34790 : 34990;
        for (int id = first; id < first + 6; ++id) {
            SCOPED_TRACE("toolbox menu item " + std::to_string(id));
            Prepare(TBefore::Plain);
            Check(id, true, [&] {
                return ChooseFromPopup(
                    [&] { QTest::mouseClick(tool, Qt::LeftButton, {}, QPoint(tool->width() - 3, tool->height() / 2)); },
                    id);
            });
        }
    }
    const struct {
        uint32_t kind;  // 0: empty space
        bool barcodeOnly;
        std::vector<int> ids;
    } popups[] = {
        {TObject::KindText, false, {604, 24322, 24323, 24325, 141, 186, 408, 136}},
        {TObject::KindBarcode, true, {604, 136, 158}},
        {TObject::KindPicture, false, {603}},
        {0, false, {137, 601, 602, 115, 116, 117, 114, 105, 113}},
    };
    for (const auto& popup : popups)
        for (int id : popup.ids) {
            SCOPED_TRACE("popup on kind " + std::to_string(popup.kind) + ", item " + std::to_string(id));
            const TRule* rule = RuleOf(id);
            Prepare(rule ? rule->before : TBefore::Plain);
            if (popup.barcodeOnly) Select(true);
            QPoint at = Empty();
            for (TObject* object : ObjectsOf(popup.kind))
                if (object->Kind != TObject::KindText || object->Var) at = Centre(*object);
            Check(id, true, [&] {
                return ChooseFromPopup([&] { QTest::mouseClick(View()->viewport(), Qt::RightButton, {}, at); }, id);
            });
        }
}

}  // namespace
