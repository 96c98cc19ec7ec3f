/*
 * Gives editing tests a label whose dialogs and questions run without a user. The fixture installs
 * one set of scripted dialogs for the program and attaches the question recorder to each label it
 * makes. A test sets a callback, runs a command and then reads what was recorded. The desktop grid
 * and the format list are shared by the whole program, so they are put back after each test.
 */
#pragma once
// What the editing and clipboard tests share: a 50 x 30 mm label with the barcode
// engine bound, a screen scale of one dot per label unit, dialogs that answer as the
// test scripts them, and the messages the label shows, by id.
#include <functional>
#include <memory>
#include <vector>

#include "LabelFileSupport.h"
#include "services/TDeskTop.h"
#include "label/TLabelDialogs.h"
#include "label/TLabelQuestions.h"
#include "variables/TFormat.h"

// A dialog without a callback returns IdCancel, so one that a test did not plan for changes
// nothing through the script.
class ScriptedDialogs : public TLabelDialogs {
public:
    int EditText(TLabel&, TText& text, const TDialogPages& pages, bool) override {
        shown.push_back(int(pages.Pages.size()));
        return onText ? onText(text) : IdCancel;
    }
    int EditBarcode(TLabel&, TBarcode& barcode, const TDialogPages& pages, bool, unsigned char) override {
        shown.push_back(int(pages.Pages.size()));
        return onBarcode ? onBarcode(barcode) : IdCancel;
    }
    // Box dialogs are not entered in shown, which counts only text and barcode runs.
    int EditBox(TLabel&, TRectangle& box, const TDialogPages&) override { return onBox ? onBox(box) : IdCancel; }
    int SetupLabel(TLabel& label, const TDialogPages&, const TDialogPages&, int, bool, int captionId) override {
        setupCaptions.push_back(captionId);
        return onSetup ? onSetup(label) : IdCancel;
    }
    bool ChoosePicture(TLabel&, TPictureChoice& choice) override {
        // An empty name plays the user who cancels the choice.
        if (picture.empty()) return false;
        choice.FileName = picture;
        return true;
    }

    // Each callback may alter the object it is given before returning the button that closes the
    // dialog.
    std::function<int(TText&)> onText;
    std::function<int(TBarcode&)> onBarcode;
    std::function<int(TRectangle&)> onBox;
    std::function<int(TLabel&)> onSetup;
    std::string picture;
    std::vector<int> shown;          // the page count of each object dialog run
    std::vector<int> setupCaptions;  // the caption id of each set-up wizard run
};

class RecordingQuestions : public TLabelQuestions {
public:
    // Every question gets the answer 1, whatever its id or flags.
    int Ask(const TLabel&, int messageId, unsigned) override {
        asked.push_back(messageId);
        return 1;
    }
    std::vector<int> asked;
};

class EditingTest : public LabelFileTest {
protected:
    void SetUp() override {
        LabelFileTest::SetUp();
        // The values follow the field order of saved_ and must be read before the grid is changed.
        saved_ = {DeskTop().SnapToGrid, DeskTop().GridXOffset, DeskTop().GridYOffset, DeskTop().GridXStep,
                  DeskTop().GridYStep};
        DeskTop().SnapToGrid = false;
        ApplicationFormats().push_back(&fallback_);
        SetLabelDialogs(&dialogs);
        label = NewLabel();
    }
    void TearDown() override {
        // The label goes first, while the dialogs, questions and format it may use still exist.
        label.reset();
        SetLabelDialogs(nullptr);
        std::erase(ApplicationFormats(), &fallback_);
        DeskTop().SnapToGrid = saved_.snap;
        DeskTop().GridXOffset = saved_.x;
        DeskTop().GridYOffset = saved_.y;
        DeskTop().GridXStep = saved_.sx;
        DeskTop().GridYStep = saved_.sy;
        LabelFileTest::TearDown();
    }
    // The caller owns the label, which must not outlive the fixture because it points to
    // questions. Several labels share that one recorder.
    std::unique_ptr<TLabel> NewLabel() {
        auto made = MakeLabel();
        made->Settings.LabelSizeX = 5000;
        made->Settings.LabelSizeY = 3000;
        UseUnitScreen(*made);
        return made;
    }
    // One screen dot per label unit; the label's messages recorded.
    void UseUnitScreen(TLabel& l) {
        TDeviceScale& screen = l.GetScreenScale();
        screen.Zoom = 100;
        screen.ScaleX = screen.ScaleY = 100.0;
        // A label unit is a hundredth of a millimetre, 5000 for 50 mm. An inch of 25.4 mm holds
        // 2540 units, so 2540 dots per inch make one dot per unit.
        screen.ResolutionX = screen.ResolutionY = 2540;
        l.SetQuestions(&questions);
    }
    // Snapping is off until a test calls this. Both axes get the same origin and step.
    void SetGrid(int origin, int step) {
        DeskTop().SnapToGrid = true;
        for (TUnit* offset : {&DeskTop().GridXOffset, &DeskTop().GridYOffset}) offset->SetIntValue(origin);
        for (TUnit* size : {&DeskTop().GridXStep, &DeskTop().GridYStep}) size->SetIntValue(step);
    }
    size_t Count() const { return label->GetObjects().size(); }

    ScriptedDialogs dialogs;
    RecordingQuestions questions;
    std::unique_ptr<TLabel> label;

private:
    // The application's list holds a bare pointer to this member, so TearDown must remove it
    // before the fixture is destroyed.
    TFormat fallback_{0, "All characters"};
    struct {
        bool snap;
        TUnit x, y, sx, sy;
    } saved_;
};
