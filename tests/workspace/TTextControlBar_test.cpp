// The text bar on a real label view: the printer's fonts in the name list, the sizes,
// the buttons showing a selection, and the commands changing the text edited in place,
// the selected texts or the defaults for new texts.
#include "workspace/TTextControlBar.h"

#include "BarTestSupport.h"
#include "SavedKeys.h"

#include "services/TCommandEnabler.h"
#include "services/TDeskTop.h"
#include "documents/TDocument.h"
#include "documents/vordDocument.h"
#include "documents/vordView.h"
#include "label/TInPlaceEditor.h"
#include "label/TParagraph.h"
#include "label/TText.h"
#include "platform/RecordingDriver.h"
#include "platform/global_memory.h"
#include "variables/TFormat.h"
#include "workspace/TFlatButtonGadget.h"
#include "workspace/TODComboGadget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>

#include <cstring>
#include <filesystem>
#include <functional>

using testing_support::SaveGrab;

namespace {

using B = TFlatButtonGadget;

// An in-place editor that records what the bar asks of it.
class FakeEditor : public TInPlaceEditor {
public:
    explicit FakeEditor(TObject* object) : Object(object) {}
    TObject* GetObject() const override { return Object; }
    int GetMode() const override { return 0; }
    void HideCursor() override { Calls += "hide "; }
    void ShowCursor() override { Calls += "show"; }
    int GetState() const override { return 1; }
    void SetState(int) override {}
    void RefreshLines() override { Calls += "refresh "; }
    void SyncFromText() override { Calls += "sync "; }
    int SetCaretFromPoint(const TPoint&) override { return 0; }
    int HandleKey(int, unsigned, bool) override { return 1; }

    TObject* Object;
    std::string Calls;
};

std::string face(const TText& text) {
    return std::string(text.LogFont.lfFaceName, strnlen(text.LogFont.lfFaceName, sizeof text.LogFont.lfFaceName));
}

class TextBarTest : public BarTest {
protected:
    void SetUp() override {
        BarTest::SetUp();
        Bar = std::make_unique<TTextControlBar>(TTextControlBar::WindowId, "Text", &Frame, nullptr, true, QFont());
        App.Bars = {Bar.get()};
        Bar->Layout(1);
        Bar->show();
    }
    void TearDown() override {
        App.Bars.clear();
        Bar.reset();
        for (HGLOBAL& block : DeskTop().ObjectDefaults)
            if (block) block = GlobalFree(block);
        BarTest::TearDown();
    }
    // The frame's idle pass asks the enabler of 301.
    bool IdlePass() {
        TCommandEnabler enabler(TTextControlBar::CmBoldId);
        Bar->CeTextFormat(enabler);
        return enabler.IsEnabled();
    }
    std::vector<std::string> Entries(TODCombo& list) {
        std::vector<std::string> entries;
        for (int i = 0; i < list.GetCount(); ++i) entries.push_back(list.GetString(i));
        return entries;
    }
    // Picks an entry in the open list with the keyboard, as a person does.
    void Pick(TODCombo& list, int index) {
        list.showPopup();
        QAbstractItemView* popup = list.view();
        popup->setCurrentIndex(popup->model()->index(index, 0));
        QTest::keyClick(popup, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Types into the size list as a person does: the keys go to the list, which holds the
    // focus and hands them to its edit field.
    void TypeSize(const char* text, Qt::Key key = Qt::Key_Return) {
        auto& list = Bar->GetSizeList();
        list.lineEdit()->selectAll();
        QTest::keyClicks(&list, text);
        QTest::keyClick(&list, key);
        QApplication::processEvents();
    }
    void Select(std::initializer_list<TObject*> objects) {
        Label().DeselectAll();
        for (TObject* object : objects) Label().SelectObject(object, true);
        Label().UpdateStatus(true);
    }
    // Clicks a button once the idle pass has enabled it or not, as the frame asks:
    // the bar first, then the frame's answers for slot 0.
    void Press(int id) {
        TCommandEnabler enabler(id);
        if (!Bar->DispatchEnabler(enabler)) {
            if (id == TTextControlBar::CmBoldId)
                Bar->CeTextFormat(enabler);
            else
                enabler.Enable(Bar->GetCurrentView() != nullptr);
        }
        Bar->GetButton(id).setEnabled(enabler.IsEnabled());
        QTest::mouseClick(&Bar->GetButton(id), Qt::LeftButton);
        QApplication::processEvents();
    }

    std::unique_ptr<TTextControlBar> Bar;
};

TEST_F(TextBarTest, AFaceInTwoCharacterSetsIsListedOncePerSetAndPickingOneSetsThatSet) {
    ASSERT_TRUE(IdlePass());
    const std::vector<std::string> entries = Entries(Bar->GetNameList());
    const auto western = std::find(entries.begin(), entries.end(), "DejaVu Sans (Western)");
    const auto cyrillic = std::find(entries.begin(), entries.end(), "DejaVu Sans (Cyrillic)");
    ASSERT_NE(western, entries.end());
    ASSERT_NE(cyrillic, entries.end());
    EXPECT_EQ(std::find(entries.begin(), entries.end(), "DejaVu Sans"), entries.end());
    const int index = int(cyrillic - entries.begin());
    EXPECT_EQ(Bar->GetNameList().GetItemData(index), 204u | (11u << 8) | (4u << 16));

    TText* text = AddText("Liberation Sans", 100);
    Select({text});
    SaveGrab(*Bar, "workspace", "text-bar");
    Bar->GetNameList().showPopup();
    SaveGrab(*Bar->GetNameList().view()->window(), "workspace", "text-bar-font-list");
    {
        // The longest entry is read whole after the icon column and its gap of 4 dots.
        const QAbstractItemView* list = Bar->GetNameList().view();
        const QFontMetrics metrics(list->font());
        int widest = 0;
        for (const std::string& entry : entries)
            widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(entry)));
        EXPECT_GE(list->viewport()->width(), TODCombo::CelSize + 4 + widest) << "the widest entry measures " << widest;
    }
    Bar->GetNameList().hidePopup();
    Pick(Bar->GetNameList(), index);
    EXPECT_EQ(face(*text), "DejaVu Sans");
    EXPECT_EQ(text->LogFont.lfCharSet, 204);
    EXPECT_TRUE(Manager.GetCurrentDoc()->IsDirty());

    // A text of the default set finds the Western entry.
    LOGFONT wanted = text->LogFont;
    wanted.lfCharSet = DEFAULT_CHARSET;
    EXPECT_EQ(Bar->FindFont(wanted), int(western - entries.begin()));
    wanted.lfCharSet = 161;
    std::strcpy(wanted.lfFaceName, "DejaVu");
    EXPECT_EQ(Bar->FindFont(wanted), -1) << "the whole face name counts";
}

TEST_F(TextBarTest, AFixedSizePrinterFontListsExactlyItsSizes) {
    ASSERT_TRUE(IdlePass());
    TText text(&Label(), 99);
    text.FontKind = 1;
    // 9, 12 and 20 points in the printer's dots.
    std::vector<int> heights;
    for (int points : {9, 12, 20})
        heights.push_back(Label().GetPrinterScale().LabelToDevice(points * 2540 / 72, false));
    text.ResizeData.AxisY.SetValues(heights.data(), int(heights.size()));
    struct Case {
        int wanted;
        const char* shown;
    } cases[] = {{140, "12"}, {80, "9"}, {120, "12"}, {200, "20"}};
    for (const Case& c : cases) {
        Bar->FillSizeList(Label(), "Printer font", c.wanted, &text);
        EXPECT_EQ(Entries(Bar->GetSizeList()), (std::vector<std::string>{"9", "12", "20"}));
        EXPECT_EQ(Bar->GetSizeList().GetString(Bar->GetSizeList().GetSelIndex()), c.shown) << c.wanted;
    }
    text.FontKind = 3;
    Bar->FillSizeList(Label(), "Liberation Sans", 130, &text);
    EXPECT_EQ(Bar->GetSizeList().GetCount(), 15);
    EXPECT_EQ(Bar->GetSizeList().GetSelIndex(), -1);
    EXPECT_EQ(Bar->GetSizeList().GetText(), "13");
}

// A device font of the label's own driver is offered in the font list, and a text put
// in it keeps that face and takes the printer's sizes: the size list offers exactly them.
TEST_F(TextBarTest, AnOwnDriversDeviceFontIsOfferedInItsOwnSizes) {
    auto driver = InstallOwnDriver(Label());
    std::vector<platform::TDeviceFontSize> sizes;
    for (int points : {9, 12}) {
        const int height = Label().GetPrinterScale().LabelToDevice(points * 2540 / 72, false);
        sizes.push_back({height / 2, height});
    }
    driver->SetDeviceFonts({{"PRINTER 10", sizes}});
    ASSERT_TRUE(IdlePass());
    const std::vector<std::string> entries = Entries(Bar->GetNameList());
    const auto device = std::find(entries.begin(), entries.end(), "PRINTER 10");
    ASSERT_NE(device, entries.end());

    TText* text = AddText("Liberation Sans", 100);
    Select({text});
    Pick(Bar->GetNameList(), int(device - entries.begin()));
    EXPECT_EQ(face(*text), "PRINTER 10");
    EXPECT_EQ(text->FontKind, 1);
    EXPECT_EQ(Entries(Bar->GetSizeList()), (std::vector<std::string>{"9", "12"}));
    SaveGrab(*Bar, "workspace", "text-bar-device-font");
}

TEST_F(TextBarTest, ATypedSizeAppliesOnEnterAndANoSizeChangesNothing) {
    ASSERT_TRUE(IdlePass());
    TText* text = AddText("Liberation Sans", 100);
    Select({text});
    TypeSize("13");
    EXPECT_EQ(text->PtSizeY, 130);
    TypeSize("15", Qt::Key_Tab);
    EXPECT_EQ(text->PtSizeY, 150);
    for (const char* refused : {"0", "-5", "abc", "9999999999"}) {
        TypeSize(refused);
        EXPECT_EQ(text->PtSizeY, 150) << refused;
        EXPECT_EQ(Bar->GetSizeList().GetText(), "") << refused;
    }
}

// A size that begins a listed one (7 of 72, 1 of 10, 3 of 36) is the size typed, not the
// listed one it begins.
TEST_F(TextBarTest, ASizeThatBeginsAListedOneIsTheSizeTyped) {
    ASSERT_TRUE(IdlePass());
    TText* text = AddText("Liberation Sans", 100);
    Select({text});
    for (const auto& [typed, size] : {std::pair{"7", 70}, std::pair{"1", 10}, std::pair{"3", 30}}) {
        TypeSize(typed);
        EXPECT_EQ(text->PtSizeY, size) << typed;
        EXPECT_EQ(Bar->GetSizeList().GetText(), typed);
    }
}

// A size that begins no entry of the list (5, 6) is typed over the entry shown before:
// it applies, to the selected text and with nothing selected to new texts, and the box
// shows the size the text has.
TEST_F(TextBarTest, ASizeTypedOffTheListAppliesAndTheBoxShowsIt) {
    ASSERT_TRUE(IdlePass());
    TText* text = AddText("Liberation Sans", 100);
    const std::pair<const char*, int> sizes[] = {{"5", 50}, {"6", 60}, {"64", 640}, {"10", 100}};
    Select({text});
    for (const auto& [typed, tenths] : sizes) {
        TypeSize(typed);
        EXPECT_EQ(text->PtSizeY, tenths) << typed;
        Select({text});
        EXPECT_EQ(Bar->GetSizeList().GetText(), typed) << typed;
    }
    for (const auto& [typed, tenths] : sizes) {
        Select({});
        TypeSize(typed, Qt::Key_Tab);
        TText next(&Label(), 0);
        next.ApplyDefaults();
        EXPECT_EQ(next.PtSizeY, tenths) << typed;
        Select({});
        EXPECT_EQ(Bar->GetSizeList().GetText(), typed) << typed;
    }
}

TEST_F(TextBarTest, AMixedSelectionShowsNoFontNoSizeAndIndeterminateButtons) {
    ASSERT_TRUE(IdlePass());
    TText* a = AddText("Liberation Sans", 100, 500, 500);
    TText* b = AddText("DejaVu Sans", 140, 500, 1500);
    a->LogFont.lfWeight = FW_BOLD;
    a->Style = 2;
    b->Style = 3;
    Select({a, b});
    EXPECT_EQ(Bar->GetNameList().GetText(), "");
    EXPECT_EQ(Bar->GetSizeList().GetCount(), 15);
    EXPECT_EQ(Bar->GetSizeList().GetSelIndex(), -1);
    EXPECT_EQ(Bar->GetButton(301).GetButtonState(), B::Indeterminate);
    EXPECT_EQ(Bar->GetButton(302).GetButtonState(), B::Up);
    for (int id : {306, 307, 308}) EXPECT_EQ(Bar->GetButton(id).GetButtonState(), B::Indeterminate) << id;
    SaveGrab(*Bar, "workspace", "text-bar-mixed");

    // The same face: its name, its size, and the buttons as the texts agree.
    b->LogFont = a->LogFont;
    b->Style = 2;
    Select({a, b});
    EXPECT_EQ(Bar->GetNameList().GetText().rfind("Liberation Sans", 0), 0u);
    EXPECT_EQ(Bar->GetSizeList().GetSelIndex(), -1) << "the sizes still differ";
    EXPECT_EQ(Bar->GetButton(301).GetButtonState(), B::Down);
    EXPECT_EQ(Bar->GetButton(307).GetButtonState(), B::Down);
}

TEST_F(TextBarTest, WithNothingSelectedTheButtonsChangeTheDefaultsForNewTexts) {
    ASSERT_TRUE(IdlePass());
    TText* existing = AddText("Liberation Sans", 100);
    Select({});
    EXPECT_EQ(Bar->GetButton(301).GetButtonState(), B::Up);
    const int undo = Label().GetUndoCount();
    Press(301);
    EXPECT_EQ(existing->LogFont.lfWeight, FW_NORMAL);
    EXPECT_EQ(Label().GetUndoCount(), undo);
    TText next(&Label(), 100);
    next.ApplyDefaults();
    EXPECT_EQ(next.LogFont.lfWeight, FW_BOLD);
    Select({});
    EXPECT_EQ(Bar->GetButton(301).GetButtonState(), B::Down) << "the defaults shown again are the stored ones";
}

// With nothing selected the bar shows the font and size a new text gets, a face the
// printer does not list (Arial here) by its name; the list names faces without the font
// database's foundries ("C059 [UKWN]").
TEST_F(TextBarTest, WithNothingSelectedTheBarShowsTheFontANewTextGets) {
    ASSERT_TRUE(IdlePass());
    const std::vector<std::string> entries = Entries(Bar->GetNameList());
    for (const std::string& entry : entries) EXPECT_EQ(entry.find('['), std::string::npos) << entry;
    const auto shows = [&](const char* what) {
        TText next(&Label(), 0);
        next.ApplyDefaults();
        Select({});
        const std::string shown = Bar->GetNameList().GetText();
        EXPECT_EQ(shown.substr(0, face(next).size()), face(next)) << what << ": " << shown;
        EXPECT_EQ(Bar->GetSizeList().GetText(), std::to_string(next.PtSizeY / 10)) << what;
        return std::make_pair(face(next), next.PtSizeY);
    };
    EXPECT_EQ(shows("a fresh installation"), std::make_pair(std::string("Arial"), 100));
    SaveGrab(*Bar, "workspace", "text-bar-defaults");

    // Changed with nothing selected, the defaults are what the bar shows from then on.
    const auto western = std::find(entries.begin(), entries.end(), "DejaVu Sans (Western)");
    ASSERT_NE(western, entries.end());
    Pick(Bar->GetNameList(), int(western - entries.begin()));
    TypeSize("14");
    EXPECT_EQ(shows("changed defaults"), std::make_pair(std::string("DejaVu Sans"), 140));
}

TEST_F(TextBarTest, ACommandOnTheSelectionIsOneUndoStepAndSparesWhatItMayNotChange) {
    ASSERT_TRUE(IdlePass());
    TText* plain = AddText("Liberation Sans", 100, 500, 500);
    TText* internal = AddText("Liberation Sans", 100, 500, 1200);
    internal->IsVordFont = true;
    TText* other = AddText("Liberation Sans", 100, 500, 1900, 311);
    auto* fitted = static_cast<TParagraph*>(AddText("Liberation Sans", 100, 500, 2600, 309));
    fitted->BestFit = true;
    Select({plain, internal, other, fitted});
    const int undo = Label().GetUndoCount();
    Press(301);
    EXPECT_EQ(Label().GetUndoCount(), undo + 1);
    EXPECT_EQ(plain->LogFont.lfWeight, FW_BOLD);
    EXPECT_EQ(internal->LogFont.lfWeight, FW_NORMAL) << "a printer-internal font keeps its weight";
    EXPECT_TRUE(Manager.GetCurrentDoc()->IsDirty());

    Press(308);
    EXPECT_EQ(plain->Style, 3);
    EXPECT_EQ(other->Style, 0) << "type 311 keeps its alignment";
    TypeSize("20");
    EXPECT_EQ(plain->PtSizeY, 200);
    EXPECT_EQ(fitted->PtSizeY, 100) << "a best-fit paragraph keeps its size";
    EXPECT_EQ(Label().GetUndoCount(), undo + 3);

    const int32_t id = plain->ID;
    Label().Undo(true);
    Label().Undo(true);
    Label().Undo(true);
    auto* restored = dynamic_cast<TText*>(Label().FindObject(id));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->LogFont.lfWeight, FW_NORMAL);
}

// Texts as people write them: two twins between a small and a large one.
const char* const kSizedTexts =
    "[GENERAL]\r\nMagic=VordLabel\r\nVersion=29\r\nPrnDevice=\"PDF\"\r\nnTexts=4\r\n"
    "[SETTINGS]\r\nPaperFormat=256\r\nPaperSizeX=10000\r\nPaperSizeY=5000\r\nLabelSizeX=10000\r\n"
    "LabelSizeY=5000\r\nWEBX=1\r\nWEBY=1\r\n"
    "[TEXT1]\r\nKind=301\r\nName=\"Small\"\r\nRectLeft=500\r\nRectTop=500\r\nlfFaceName=Arial\r\n"
    "PtSizeY=80\r\nContents=\"Ab\"\r\n"
    "[TEXT2]\r\nKind=301\r\nName=\"Twin1\"\r\nRectLeft=500\r\nRectTop=1500\r\nlfFaceName=Arial\r\n"
    "PtSizeY=120\r\nContents=\"Ab\"\r\n"
    "[TEXT3]\r\nKind=301\r\nName=\"Twin2\"\r\nRectLeft=3000\r\nRectTop=1500\r\nlfFaceName=Arial\r\n"
    "PtSizeY=120\r\nContents=\"Ab\"\r\n"
    "[TEXT4]\r\nKind=301\r\nName=\"Large\"\r\nRectLeft=500\r\nRectTop=3000\r\nlfFaceName=Arial\r\n"
    "PtSizeY=200\r\nContents=\"Ab\"\r\n";

// The label's objects by name in the order of its list.
std::vector<std::string> ListOrder(TLabel& label) {
    std::vector<std::string> names;
    for (const TObject* object : label.GetObjects()) names.push_back(object->Name);
    return names;
}

// The designer over a template written to `dir`, and the list order of its label saved and
// opened again.
class SavedTemplateTest : public TextBarTest {
protected:
    void OpenTemplate(const char* text) {
        testing_support::WriteFile(dir.file("sizes.lbt"), text);
        TDocument* opened = Manager.OpenFile(dir.file("sizes.lbt"));
        ASSERT_NE(opened, nullptr);
        View = dynamic_cast<vordView*>(opened->GetFirstView());
        ASSERT_NE(View, nullptr);
        View->resize(600, 400);
        View->show();
        View->RefreshLabel();
        Frame.View = View;
        ASSERT_TRUE(IdlePass());
    }
    std::vector<std::string> ReadBack() {
        const std::string saved = dir.file("saved.lbt");
        std::filesystem::remove(saved);
        auto& document = dynamic_cast<vordDocument&>(View->GetDocument());
        document.SetDocPath(saved);
        EXPECT_TRUE(document.Commit(true));
        // A copy: the saved path is the open document's own.
        const std::string copy = dir.file("reopened.lbt");
        std::filesystem::copy_file(saved, copy, std::filesystem::copy_options::overwrite_existing);
        TDocument* again = Manager.OpenFile(copy);
        if (!again) return std::vector<std::string>{"(the saved file does not open)"};
        const std::vector<std::string> names = ListOrder(*dynamic_cast<vordView&>(*again->GetFirstView()).GetLabel());
        Manager.CloseDoc(*again);
        // The closed window let go of the bar: the frame's idle pass binds it to the label again.
        EXPECT_TRUE(IdlePass());
        return names;
    }
    TObject* Named(const std::string& name) {
        for (TObject* object : Label().GetObjects())
            if (object->Name == name) return object;
        return nullptr;
    }
    void ShowValues(bool values) {
        DeskTop().VariableViewMode = values ? 1 : 0;
        View->UpdateVariableValues();
    }
    void TearDown() override {
        DeskTop().VariableViewMode = 0;
        TextBarTest::TearDown();
    }
    testing_support::TempDir dir;
};

// A text the bar makes larger or smaller takes the place in the label's list that the saved
// file, opened again, gives it: the object a click finds and the order the file is written
// in do not depend on whether the label was reopened.
TEST_F(SavedTemplateTest, ATextTheBarResizesTakesThePlaceTheFileReadBackGivesIt) {
    OpenTemplate(kSizedTexts);
    ASSERT_EQ(ListOrder(Label()), ReadBack());
    const struct {
        const char* name;
        const char* text;
        std::function<void()> apply;
    } cases[] = {
        {"the small one made large", "Small", [&] { TypeSize("30"); }},
        {"the large one made small", "Large", [&] { TypeSize("6"); }},
        {"a twin made bold", "Twin1", [&] { Press(TTextControlBar::CmBoldId); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TObject* text = Named(c.text);
        ASSERT_NE(text, nullptr);
        Select({text});
        const std::vector<std::string> before = ListOrder(Label());
        c.apply();
        const std::vector<std::string> after = ReadBack();
        EXPECT_NE(after, before) << "the change moves the text in the file's order";
        EXPECT_EQ(ListOrder(Label()), after);
    }
}

// A text showing a long value between a small and a large one; by design it is the size of
// the second smallest.
const char* const kBoundText =
    "[GENERAL]\r\nMagic=VordLabel\r\nVersion=29\r\nPrnDevice=\"PDF\"\r\nnPromptVariables=1\r\nnTexts=3\r\n"
    "[SETTINGS]\r\nPaperFormat=256\r\nPaperSizeX=10000\r\nPaperSizeY=5000\r\nLabelSizeX=10000\r\n"
    "LabelSizeY=5000\r\nWEBX=1\r\nWEBY=1\r\n"
    "[PROMPTVAR1]\r\nID=1\r\nName=\"Lot\"\r\nInputType=1\r\nLength=16\r\nDefaultValue=\"WWWWWWWWWWWWWWWW\"\r\n"
    "DefaultType=1\r\n"
    "[TEXT1]\r\nKind=301\r\nName=\"Small\"\r\nRectLeft=500\r\nRectTop=500\r\nlfFaceName=Arial\r\n"
    "PtSizeY=80\r\nContents=\"Ab\"\r\n"
    "[TEXT2]\r\nKind=301\r\nName=\"Bound\"\r\nRectLeft=500\r\nRectTop=1500\r\nVarID=1\r\nlfFaceName=Arial\r\n"
    "PtSizeY=120\r\nContents=\"Ab\"\r\n"
    "[TEXT3]\r\nKind=301\r\nName=\"Large\"\r\nRectLeft=500\r\nRectTop=3000\r\nlfFaceName=Arial\r\n"
    "PtSizeY=200\r\nContents=\"Ab\"\r\n";

// While values show, a text the bar resizes takes its place by the sizes of the design, as
// the file read back orders it, not by the size a value gives a neighbour.
TEST_F(SavedTemplateTest, WhileValuesShowATextTheBarResizesTakesThePlaceByTheDesign) {
    OpenTemplate(kBoundText);
    ASSERT_EQ(ListOrder(Label()), (std::vector<std::string>{"Small", "Bound", "Large"}));
    ShowValues(true);
    TObject* small = Named("Small");
    ASSERT_NE(small, nullptr);
    ASSERT_GT(Named("Bound")->GetRect().Width(), Named("Large")->GetRect().Width()) << "the value shown is long";
    Select({small});
    TypeSize("16");
    EXPECT_EQ(ListOrder(Label()), (std::vector<std::string>{"Bound", "Small", "Large"}));
    EXPECT_EQ(ListOrder(Label()), ReadBack()) << "saved while values show";
    ShowValues(false);
    EXPECT_EQ(ListOrder(Label()), ReadBack()) << "saved after the values";
}

TEST_F(TextBarTest, WhileATextIsEditedInPlaceOnlyItChangesWithoutAnUndoStep) {
    ASSERT_TRUE(IdlePass());
    TText* edited = AddText("Liberation Sans", 100, 500, 500);
    TText* selected = AddText("Liberation Sans", 100, 500, 1500);
    Label().SelectObject(selected, true);
    auto editor = std::make_unique<FakeEditor>(edited);
    FakeEditor* probe = editor.get();
    Label().SetInPlaceEditor(std::move(editor));
    edited->LogFont.lfItalic = 255;
    Label().UpdateStatus(true);
    EXPECT_EQ(Bar->GetButton(302).GetButtonState(), B::Down) << "the edited text is shown";
    const int undo = Label().GetUndoCount();
    Press(301);
    EXPECT_EQ(edited->LogFont.lfWeight, FW_BOLD);
    EXPECT_EQ(selected->LogFont.lfWeight, FW_NORMAL);
    EXPECT_EQ(Label().GetUndoCount(), undo);
    EXPECT_EQ(probe->Calls.rfind("hide sync refresh show", 0), 0u) << probe->Calls;
    Label().SetInPlaceEditor(nullptr);
}

TEST_F(TextBarTest, ANewFontRemovesWhatTheTextsFormatRefuses) {
    ASSERT_TRUE(IdlePass());
    TFormat digits(77, "Digits");
    for (int code = 0; code < 256; ++code) digits.SetAllowed(uint8_t(code), code >= '0' && code <= '9');
    Label().GetFormats().push_back(&digits);
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {{"12ab\r\n3c4", "12\r\n34"}, {"ab\r\ncd", "1"}, {"1234", "1234"}};
    const int western = Bar->FindFont([] {
        LOGFONT lf;
        std::strcpy(lf.lfFaceName, "DejaVu Sans");
        return lf;
    }());
    ASSERT_GE(western, 0);
    for (const Case& c : cases) {
        TText* text = AddText("Liberation Sans", 100);
        text->FormatID = 77;
        text->Format = &digits;
        text->Contents = c.before;
        Select({text});
        TakeMessages();
        Pick(Bar->GetNameList(), western);
        EXPECT_EQ(text->Contents, c.after) << c.before;
        EXPECT_EQ(TakeMessages().size(), std::string(c.before) == c.after ? 0u : 1u) << c.before;
        Label().RemoveObject(text, true);
    }
    std::erase(Label().GetFormats(), &digits);
}

TEST_F(TextBarTest, APrinterChangeRebuildsTheFontListAtTheNextIdlePassOnly) {
    ASSERT_TRUE(IdlePass());
    const int count = Bar->GetNameList().GetCount();
    ASSERT_GT(count, 0);
    Bar->GetNameList().removeItem(0);
    IdlePass();
    EXPECT_EQ(Bar->GetNameList().GetCount(), count - 1) << "idle passes do not fill the list again";
    Label().ApplyPrinter(false, false);
    EXPECT_TRUE(Bar->IsStale());
    IdlePass();
    EXPECT_EQ(Bar->GetNameList().GetCount(), count);
    EXPECT_FALSE(Bar->IsStale());

    // The view going empties the bar; no view, no enabling.
    Frame.View = nullptr;
    EXPECT_FALSE(IdlePass());
    EXPECT_EQ(Bar->GetNameList().GetCount(), 0);
    EXPECT_EQ(Bar->GetCurrentView(), nullptr);
}

TEST_F(TextBarTest, ItDocksLeftOfOthersOnTheTopAndBottomEdgesAndAboveOnTheSides) {
    const int positions[][2] = {{0, 4}, {1, 4}, {2, 4}, {3, 1}, {4, 1}};
    for (const auto& [location, position] : positions) {
        DeskTop().ControlBars[0].Location = location;
        EXPECT_EQ(Bar->GetDockPosition(), position) << location;
    }
    EXPECT_EQ(Bar->GetDockNeighbour(), -1);
}

}  // namespace

// A turned text the bar makes smaller is saved with its place and size in the user's unit as
// they now stand, as a dialog shows them, not as they stood before the change.
TEST_F(SavedTemplateTest, ATurnedTextTheBarResizesIsSavedWithItsSizeInTheUsersUnit) {
    OpenTemplate("[GENERAL]\r\nMagic=VordLabel\r\nVersion=29\r\nPrnDevice=\"PDF\"\r\nnTexts=1\r\n"
                 "[SETTINGS]\r\nPaperFormat=256\r\nPaperSizeX=10000\r\nPaperSizeY=5000\r\nLabelSizeX=10000\r\n"
                 "LabelSizeY=5000\r\nWEBX=1\r\nWEBY=1\r\n"
                 "[TEXT1]\r\nKind=301\r\nName=\"Turned\"\r\nRectLeft=2000\r\nRectTop=1000\r\nRotation=90\r\n"
                 "lfFaceName=Arial\r\nPtSizeY=120\r\nContents=\"$12.50\"\r\n"
                 // Units out of step with the place, as a hand edit leaves them: the label works
                 // them out again.
                 "UX=1\r\nUY=1\r\nUW=1\r\nUH=1\r\n");
    // The unit's size in label units, as the saved file gives both: the designer's unit is
    // the centimetre, a thousand label units.
    const auto units = [&](const char* edge, const char* near, const char* far) {
        const std::map<std::string, std::string> keys =
            TemplateKeys(testing_support::ReadFile(dir.file("saved.lbt")), true);
        const double size = std::stod(keys.at(std::string("[TEXT Turned] ") + far)) -
                            std::stod(keys.at(std::string("[TEXT Turned] ") + near));
        return size / std::stod(keys.at(std::string("[TEXT Turned] ") + edge));
    };
    const double unit = 1000;
    TObject* text = Named("Turned");
    ASSERT_NE(text, nullptr);
    for (const char* size : {"9", "20"}) {
        SCOPED_TRACE(size);
        Select({text});
        TypeSize(size);
        ReadBack();
        EXPECT_NEAR(units("UW", "RectLeft", "RectRight"), unit, unit / 100);
        EXPECT_NEAR(units("UH", "RectTop", "RectBottom"), unit, unit / 100);
    }
}
