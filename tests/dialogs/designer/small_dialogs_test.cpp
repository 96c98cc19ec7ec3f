// The zoom, align, language and dimensions dialogs, worked on their templates of the
// English language module as a person works them.
#include "dialogs/designer/TAlignDialog.h"
#include "dialogs/designer/TDesignerViewDialogs.h"
#include "dialogs/designer/TDimensionsDialog.h"
#include "dialogs/designer/TLangDialog.h"
#include "dialogs/designer/TZoomDialog.h"

#include "DesignerDialogTest.h"
#include "DialogDriver.h"
#include "TestSupport.h"
#include "services/TRegProfile.h"
#include "label/TLabel.h"

#include "platform/TComboBox.h"
#include "platform/TEdit.h"
#include "platform/message_service.h"

#include <QTest>

#include <gtest/gtest.h>

using testing_support::SaveGrab;
using testing_support::ScopedDialogDriver;
using testing_support::TypeInto;

namespace {

void Click(TDialog& dialog, int id) { testing_support::ClickButton(dialog.GetControl(id)); }

// The id has to name a TEdit, because the cast's result is used directly.
std::string EditText(const TDialog& dialog, int id) { return dynamic_cast<TEdit*>(dialog.GetControl(id))->GetText(); }

}  // namespace

// Adds nothing to its base; it gives these tests their own suite name and LangDialogTest something
// to extend.
class SmallDialogsTest : public DesignerDialogTest {};

// The cases sit on both sides of each limit: 4 and 2001 are refused, 5 and 2000 are accepted, and
// 250 stands for the middle.
TEST_F(SmallDialogsTest, ZoomEditRefusesValuesOutsideFiveTo2000) {
    struct Case {
        const char* typed;
        bool closes;
        // Compared only when the dialog closes; the refused cases carry 0 as a filler.
        int zoom;
    };
    const Case cases[] = {{"4", false, 0}, {"2001", false, 0}, {"5", true, 5}, {"2000", true, 2000}, {"250", true, 250}};
    for (const Case& c : cases) {
        bool stayed = false;
        // The driver has to be in place before Execute, which returns only once the dialog has
        // ended; the lambda does its work while the dialog is up.
        ScopedDialogDriver driver([&](TDialog& d) {
            TypeInto(d, TZoomDialog::ZoomId, c.typed);
            Click(d, platform::IDOK);
            // A dialog still visible after OK has refused the value. It is then ended by hand, or
            // Execute would not return, and IDCANCEL becomes the result checked below.
            stayed = d.isVisible();
            if (stayed) d.Destroy(platform::IDCANCEL);
        });
        TZoomDialog dialog(nullptr, true, 100, TZoomDialog::TemplateId, module_.get());
        const int result = dialog.Execute();
        EXPECT_EQ(stayed, !c.closes) << c.typed;
        EXPECT_EQ(result, c.closes ? platform::IDOK : platform::IDCANCEL) << c.typed;
        if (c.closes) {
            EXPECT_EQ(dialog.GetZoom(), c.zoom) << c.typed;
        }
    }
}

// Each of the four buttons closes the dialog with its own id as the result, so a caller can tell
// them from OK with a typed percentage.
TEST_F(SmallDialogsTest, ZoomButtonsEndWithTheirIdsAndFitObjectsFollowsTheCaller) {
    for (const int id : {TZoomDialog::ActualSizeId, TZoomDialog::FitLabelId, TZoomDialog::FitPageId,
                         TZoomDialog::FitObjectsId}) {
        ScopedDialogDriver driver([&](TDialog& d) {
            // The zoom given to the constructor, 75, is what the edit shows at the start.
            EXPECT_EQ(EditText(d, TZoomDialog::ZoomId), "75");
            // Grabbed in one round only, since the dialog looks the same in all four.
            if (id == TZoomDialog::FitObjectsId) SaveGrab(d, "designer_dialogs", "zoom_dialog");
            Click(d, id);
        });
        TZoomDialog dialog(nullptr, true, 75, TZoomDialog::TemplateId, module_.get());
        EXPECT_EQ(dialog.Execute(), id);
    }
    // Starts as true so that the final check fails if the driver never ran.
    bool enabled = true;
    ScopedDialogDriver driver([&](TDialog& d) {
        enabled = d.GetControl(TZoomDialog::FitObjectsId)->isEnabled();
        d.Destroy(platform::IDCANCEL);
    });
    // The second argument is the caller's word on whether Fit Objects can be used; false must
    // leave the button disabled.
    TZoomDialog(nullptr, false, 100, TZoomDialog::TemplateId, module_.get()).Execute();
    EXPECT_FALSE(enabled);
}

// A horizontal and a vertical choice are combined in one number: Left with Top gives 0x11, the
// centre button alone gives 0x20, and OK with nothing chosen gives 0.
TEST_F(SmallDialogsTest, AlignDialogGivesTheFlagsOfTheChosenButtons) {
    struct Case {
        std::vector<int> clicks;
        int flags;
    };
    const Case cases[] = {
        {{}, 0},
        {{TAlignDialog::WholeLabelId, TAlignDialog::BottomId}, 0x1004},
        {{TAlignDialog::LeftId, TAlignDialog::TopId}, 0x11},
        {{TAlignDialog::SpreadHorzId, TAlignDialog::SpreadVertId}, 0x88},
        {{TAlignDialog::RightId, TAlignDialog::VertCentreId}, 0x42},
        {{TAlignDialog::HorzCentreId}, 0x20},
    };
    for (const Case& c : cases) {
        // Starts at -1, which no case expects, so the case without clicks proves that OK really
        // writes its 0.
        int flags = -1;
        ScopedDialogDriver driver([&](TDialog& d) {
            for (int id : c.clicks) Click(d, id);
            if (c.flags == 0x1004) SaveGrab(d, "designer_dialogs", "align_dialog");
            Click(d, platform::IDOK);
        });
        TAlignDialog dialog(nullptr, &flags, TAlignDialog::TemplateId, module_.get());
        EXPECT_EQ(dialog.Execute(), platform::IDOK);
        EXPECT_EQ(flags, c.flags) << c.flags;
    }
    // Left is clicked before Cancel so that there is a choice to discard; the caller's 7 must
    // survive it.
    int untouched = 7;
    ScopedDialogDriver driver([&](TDialog& d) {
        Click(d, TAlignDialog::LeftId);
        Click(d, platform::IDCANCEL);
    });
    TAlignDialog(nullptr, &untouched, TAlignDialog::TemplateId, module_.get()).Execute();
    EXPECT_EQ(untouched, 7);
}

// Puts a known table of two languages into the shared desktop object for each test and gives back
// what was there afterwards, so other tests don't see it.
class LangDialogTest : public SmallDialogsTest {
protected:
    void SetUp() override {
        SmallDialogsTest::SetUp();
        TDeskTop& desk = DeskTop();
        // The order must match the members of Languages. Names and modules have the same type, so
        // swapping them would still compile and TearDown would restore each into the other. All
        // this is copied before the lines below overwrite the table.
        saved_ = {desk.SettingsLoaded, desk.NumberOfLanguages, desk.CurrentLanguage, desk.CurrentModule,
                  desk.LanguageNames, desk.ModuleNames, desk.LanguageIds};
        desk.SettingsLoaded = true;
        desk.NumberOfLanguages = 2;
        desk.LanguageNames[0] = "ENGLISH";
        desk.ModuleNames[0] = "LEXRES3.DLL";
        desk.LanguageIds[0] = 1;
        // No text 7899 + 77 in the module: the table's name is listed.
        desk.LanguageNames[1] = "KLINGON";
        desk.ModuleNames[1] = "LEXKLI3.DLL";
        desk.LanguageIds[1] = 77;
    }
    void TearDown() override {
        TDeskTop& desk = DeskTop();
        desk.SettingsLoaded = saved_.loaded;
        desk.NumberOfLanguages = saved_.count;
        desk.CurrentLanguage = saved_.current;
        desk.CurrentModule = saved_.module;
        desk.LanguageNames = saved_.names;
        desk.ModuleNames = saved_.modules;
        desk.LanguageIds = saved_.ids;
        SmallDialogsTest::TearDown();
    }
    // Reads one value of the LANGUAGE settings, empty when it isn't stored. GetString is told 63
    // bytes, which leaves the buffer's last zero in place as the terminator.
    static std::string Stored(const char* name) {
        char buffer[64] = {};
        TRegProfile("LANGUAGE", true, false).GetString(name, buffer, sizeof buffer - 1, "");
        return buffer;
    }

    testing_support::ScopedSettingsFolder settings_;
    struct Languages {
        bool loaded;
        int count, current;
        std::string module;
        std::array<std::string, TDeskTop::MaxLanguages> names, modules;
        std::array<int, TDeskTop::MaxLanguages> ids;
    } saved_;
};

TEST_F(LangDialogTest, ListsTheLanguagesAndSavesTheChosenOneOnOkOnly) {
    std::string english;
    LoadResString(GetLanguageModule(), 1 + TLangDialog::LanguageNameText, english);
    // Matches the module of entry 0, which is why the list is expected to open with index 0
    // selected.
    DeskTop().CurrentModule = "LEXRES3.DLL";
    ScopedDialogDriver cancel([&](TDialog& d) {
        auto* list = dynamic_cast<TComboBox*>(d.GetControl(TLangDialog::LanguageListId));
        ASSERT_EQ(list->GetCount(), 2);
        EXPECT_EQ(list->GetString(0), english);
        EXPECT_EQ(list->GetString(1), "KLINGON");
        EXPECT_EQ(list->GetSelIndex(), 0);
        SaveGrab(d, "designer_dialogs", "language_dialog");
        // Moves the selection before Cancel, so the checks after it show that a changed choice is
        // dropped, not merely that nothing was chosen.
        list->SetSelIndex(1);
        Click(d, platform::IDCANCEL);
    });
    EXPECT_EQ(TLangDialog(nullptr, TLangDialog::TemplateId, module_.get()).Execute(), platform::IDCANCEL);
    EXPECT_EQ(DeskTop().CurrentModule, "LEXRES3.DLL");
    EXPECT_EQ(Stored("Current Module"), "");

    ScopedDialogDriver ok([&](TDialog& d) {
        dynamic_cast<TComboBox*>(d.GetControl(TLangDialog::LanguageListId))->SetSelIndex(1);
        Click(d, platform::IDOK);
    });
    EXPECT_EQ(TLangDialog(nullptr, TLangDialog::TemplateId, module_.get()).Execute(), platform::IDOK);
    // Index 1 is the second table entry: its module goes to both the desktop and the settings, and
    // its id, 77, to the settings as text.
    EXPECT_EQ(DeskTop().CurrentModule, "LEXKLI3.DLL");
    EXPECT_EQ(Stored("Current Module"), "LEXKLI3.DLL");
    EXPECT_EQ(Stored("Current ID"), "77");
}

TEST_F(LangDialogTest, AnUnmatchedModulePreselectsNothing) {
    DeskTop().CurrentModule = "LEXFRA3.DLL";
    // Starts at a valid index, so CB_ERR can only have come from the list.
    int selected = 0;
    ScopedDialogDriver driver([&](TDialog& d) {
        selected = dynamic_cast<TComboBox*>(d.GetControl(TLangDialog::LanguageListId))->GetSelIndex();
        d.Destroy(platform::IDCANCEL);
    });
    TLangDialog(nullptr, TLangDialog::TemplateId, module_.get()).Execute();
    EXPECT_EQ(selected, CB_ERR);
}

// Sizes are held in hundredths of a millimetre: 5000 reads "50" in millimetres and "5" in
// centimetres, and a gap of 200 reads "2". The counts across and down are shown unconverted.
TEST_F(SmallDialogsTest, DimensionsPanelShowsTheLabelInItsUnitAndWritesNothingBack) {
    // A reference into the label, so the later checks on it see anything the panel might write.
    TLabelSettings& s = label->Settings;
    s.LabelSizeX = 5000;
    s.LabelSizeY = 3000;
    s.GapX = 200;
    s.GapY = 300;
    s.LabelOffsetX = 100;
    s.WEBX = 2;
    s.WEBY = 4;
    s.SetupUnits(*label);
    label->SetCurrentUnit(TUnit::Millimetre);
    // Copied after the units are set up, as the state the panel must leave alone.
    const TLabelSettings before = s;
    TDimensionsDialog panel(nullptr, label.get(), TDimensionsDialog::TemplateId, module_.get());
    // Created without Execute, so the test goes on beside the open panel and needs no driver.
    panel.Create();
    EXPECT_EQ(panel.GetUnit(), TUnit::Millimetre);
    EXPECT_EQ(EditText(panel, TDimensionsDialog::WidthId), "50");
    EXPECT_EQ(EditText(panel, TDimensionsDialog::HeightId), "30");
    EXPECT_EQ(EditText(panel, TDimensionsDialog::GapXId), "2");
    EXPECT_EQ(EditText(panel, TDimensionsDialog::GapYId), "3");
    EXPECT_EQ(EditText(panel, TDimensionsDialog::OffsetXId), "1");
    EXPECT_EQ(EditText(panel, TDimensionsDialog::AcrossId), "2");
    EXPECT_EQ(EditText(panel, TDimensionsDialog::DownId), "4");
    EXPECT_TRUE(dynamic_cast<TEdit*>(panel.GetControl(TDimensionsDialog::WidthId))->isReadOnly());
    SaveGrab(panel, "designer_dialogs", "dimensions_panel");

    label->SetCurrentUnit(TUnit::Centimetre);
    // The panel takes the new unit when told to update; its own values then carry centimetres
    // while the label's stored unit stays as it was.
    panel.UpdateFromLabel();
    EXPECT_EQ(EditText(panel, TDimensionsDialog::WidthId), "5");
    EXPECT_EQ(panel.GetValues().LabelSizeX.unit, TUnit::Centimetre);
    EXPECT_EQ(s.ULabelSizeX.unit, before.ULabelSizeX.unit);
    EXPECT_EQ(s.LabelSizeX, 5000);

    // Without a label the panel still opens and shows zero.
    TDimensionsDialog empty(nullptr, nullptr, TDimensionsDialog::TemplateId, module_.get());
    empty.Create();
    EXPECT_EQ(EditText(empty, TDimensionsDialog::WidthId), "0");
}

TEST_F(SmallDialogsTest, TheViewsZoomAndAlignCommandsGetTheDialogsAnswers) {
    TDesignerViewDialogs dialogs;
    {
        ScopedDialogDriver driver([&](TDialog& d) {
            TypeInto(d, TZoomDialog::ZoomId, "150");
            Click(d, platform::IDOK);
        });
        // The percentage comes before the flag here, the reverse of the TZoomDialog constructor.
        const TViewDialogs::TZoomAnswer answer = dialogs.RunZoomDialog(nullptr, 100, true);
        EXPECT_EQ(answer.Result, TViewDialogs::ZoomOk);
        EXPECT_EQ(answer.Percent, 150);
    }
    {
        ScopedDialogDriver driver([&](TDialog& d) { Click(d, TZoomDialog::FitPageId); });
        // The button's id comes back translated into the view's own result value.
        EXPECT_EQ(dialogs.RunZoomDialog(nullptr, 80, true).Result, TViewDialogs::ZoomPage);
    }
    {
        ScopedDialogDriver driver([&](TDialog& d) {
            Click(d, TAlignDialog::WholeLabelId);
            Click(d, TAlignDialog::BottomId);
            Click(d, platform::IDOK);
        });
        EXPECT_EQ(dialogs.RunAlignDialog(nullptr, 0), std::optional<int>(0x1004));
    }
    ScopedDialogDriver driver([&](TDialog& d) { d.Destroy(platform::IDCANCEL); });
    // Cancel is an empty optional, not the number 0.
    EXPECT_EQ(dialogs.RunAlignDialog(nullptr, 0), std::nullopt);
}
