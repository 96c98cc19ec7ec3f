#pragma once
// What the format bars' tests share: a new label document with its view, made by the
// document manager's templates and bound to the built-in printer, a frame whose active
// child shows that view, and an application link that hands the label's notes to the
// bars as the shell does.
#include "LabelFileSupport.h"

#include "documents/application_link.h"
#include "tests/documents/IdleApplicationLink.h"
#include "documents/vordDocManager.h"
#include "documents/vordView.h"
#include "workspace/TControlBarFrame.h"
#include "workspace/TVordControlBar.h"

#include <string>
#include <vector>

class TText;

// A frame with a client whose active child shows `View` (none when null).
class BarFrame : public TControlBarFrame {
public:
    bool HasClient() const override { return true; }
    bool HasActiveChild() const override { return View != nullptr; }
    QWidget* GetActiveView() const override { return View; }

    QWidget* View = nullptr;
};

// The shell's answers to the views, with the bars' notes going to `Bars`.
class BarApplication : public IdleApplicationLink {
public:
    void ViewClosing(QWidget*) override {
        for (TVordControlBar* bar : Bars) bar->Reset();
    }
    void ControlBarsChanged(TLabel& label) override {
        for (TVordControlBar* bar : Bars) bar->UpdateFromLabel(label);
    }
    void ControlBarsStale() override {
        for (TVordControlBar* bar : Bars) bar->MarkStale();
    }

    std::vector<TVordControlBar*> Bars;
};

class BarTest : public LabelFileTest {
protected:
    void SetUp() override;
    void TearDown() override;

    TLabel& Label() { return *View->GetLabel(); }
    // A text of `face` and `size` (tenths of a point) at (x, y), laid out for the printer.
    TText* AddText(const std::string& face, int size, int x = 500, int y = 500, uint32_t kind = 301);
    // Asks the enabler of `id` of a bar as the frame's idle pass does; whether it is enabled.
    static bool Enabled(TCommandTarget& bar, int id);

    vordDocManager Manager;
    BarFrame Frame;
    BarApplication App;
    vordView* View = nullptr;
};
