#pragma once
// What the label model's tests share: a label on a 300-dpi printer in a private
// settings folder with no system printers, a window that records what the label tells
// it, and the two stream forms of an object record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "label/TLabel.h"
#include "label/TLabelView.h"
#include "label/TObject.h"

namespace platform {
class RecordingDriver;
}

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A label whose printer scale is 300 dpi (or `dpi`), bound to the built-in printer
    // with its own-driver interface asked (the records of an ordinary driver).
    std::unique_ptr<TLabel> MakeLabel(bool stock = false, int dpi = 300);
    // Binds the label to "Label printer", which runs one of the suite's own drivers that
    // answers every request with the bytes it was sent (all capability words 0) unless
    // the test scripts it first, and asks its records again.
    std::shared_ptr<platform::RecordingDriver> InstallOwnDriver(TLabel& label, int16_t rawVersion = 3);

    testing_support::ScopedSettingsFolder settings_;
};

// A window of a given client size that keeps what the label sets.
class RecordingView : public TLabelView {
public:
    QWidget* GetWidget() override { return nullptr; }
    TSize GetClientSize() const override { return client; }
    TPoint GetScrollPosition() const override { return position; }
    TSize GetScrollUnit() const override { return unit; }
    void SetScroller(TSize r, TPoint p) override {
        range = r;
        position = p;
    }
    void Invalidate() override { ++invalidations; }
    void InvalidateRect(const TRect& r) override { invalidated.push_back(r); }
    void InvalidateObject(TObject* object) override { invalidatedObjects.push_back(object); }
    void SetPrinterText(const std::string& text) override { printerText = text; }
    void SetPositionText(const std::string& text) override { positionText = text; }
    void SetStatusText(const std::string& text) override { statusText = text; }
    void SetRulerMarks(int, int, int, int) override { ++rulerMarks; }
    void InvalidateRulers() override {}
    void NotifyControlBars(TLabel&) override { ++barNotes; }
    void MarkControlBarsStale() override { ++staleNotes; }

    TSize client{800, 600};
    TPoint position;
    TSize unit{1, 1};
    TSize range;
    int invalidations = 0;
    std::vector<TRect> invalidated;
    std::vector<TObject*> invalidatedObjects;
    std::string printerText, positionText, statusText;
    int rulerMarks = 0;
    int barNotes = 0;
    int staleNotes = 0;
};

// The object record in the binary form, all sub-streams inline in one block.
std::string WriteBinary(TObject& object, bool defaultsOnly = false);
// Reads a record written by WriteBinary into `object`; the stream's TXOwl escapes.
void ReadBinary(TObject& object, const std::string& bytes, bool defaultsOnly = false);
// The record in the profile form, in section "OBJECT" of `file` with the key group
// given; the file's text after the write.
std::string WriteProfile(TObject& object, const std::string& file, const char* group, int version = 29);
void ReadProfile(TObject& object, const std::string& file, const char* group, int version = 29);
