/*
 * Keeps the frame's placement in the registry and turns toolbar menu ids into commands posted to
 * the frame. Loading and saving share one table of value names, whose order must match the indices
 * used in both. The harbor gives access to the frame, so it has to be set before either call can
 * have an effect.
 */
#include "THarborManagement.h"

#include "TDecoratedFrame.h"
#include "THarborEx.h"

#include "services/commands.h"
#include "platform/registry.h"
#include "platform/window_frame.h"

#include <array>
#include <utility>

namespace {

struct TPlacementValue {
    const char* Name;
    uint32_t Default;
};

// In the order Version, Left, Top, Right, Bottom, CmdShow.
constexpr std::array<TPlacementValue, 6> kPlacementValues = {{
    {"Version", 0},
    {"Left", 0},
    {"Top", 0},
    {"Right", 800},
    {"Bottom", 600},
    {"CmdShow", 5},
}};

}  // namespace

THarborManagement::THarborManagement(std::string keyName) : KeyName(std::move(keyName)) {}

THarborManagement::~THarborManagement() = default;

THarborEx* THarborManagement::GetHarbor() const { return Harbor; }

void THarborManagement::SetHarbor(THarborEx* harbor) { Harbor = harbor; }

void THarborManagement::LoadWindowPlacement() {
    HKEY key = 0;
    std::array<int32_t, kPlacementValues.size()> values{};
    // Read only: a missing key gives the defaults, and the save makes it.
    const bool opened = RegOpenKeyEx(HKEY_CURRENT_USER, PlacementKey().c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS;
    for (size_t i = 0; i < kPlacementValues.size(); ++i) {
        uint32_t value = kPlacementValues[i].Default, type = 0, size = sizeof value;
        // A failed query or a value that is not four bytes long may have changed the buffer, so
        // the default is put back. Each value falls back separately, and an unopened key is never
        // queried.
        if (!opened || RegQueryValueEx(key, kPlacementValues[i].Name, nullptr, &type, reinterpret_cast<uint8_t*>(&value),
                                       &size) != ERROR_SUCCESS || size != sizeof value)
            value = kPlacementValues[i].Default;
        values[i] = static_cast<int32_t>(value);
    }
    if (opened) RegCloseKey(key);
    if (!Harbor) return;
    TDecoratedFrame& frame = Harbor->GetFrame();
    const int left = values[1], top = values[2], right = values[3], bottom = values[4], show = values[5];
    // The stored rectangle is the window's, with its border and title, and its normal
    // place also when it was left maximised: a restore brings it back there.
    const QRect rect = platform::FrameOnScreens(QRect(QPoint(left, top), QSize(right - left, bottom - top)));
    platform::KeepNormalFrame(frame, rect);
    // Show values without a case of their own end as a normal window, so an unknown stored number
    // still shows the frame.
    switch (show) {
        case ShowNormal: platform::PlaceWindowFrame(frame, [rect](const QMargins&) { return rect; }); break;
        case ShowMaximized: frame.showMaximized(); break;
        case ShowMinimized:
        case 2:
        case 7: frame.showMinimized(); break;
        case 0: frame.hide(); break;
        default: frame.showNormal(); break;
    }
}

bool THarborManagement::SaveWindowPlacement() {
    if (!Harbor) return true;
    // The key is removed first so that no old values survive. The result is ignored, since on a
    // first save there is nothing to delete.
    RegDeleteTree(HKEY_CURRENT_USER, PlacementKey().c_str());
    HKEY key = 0;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, PlacementKey().c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                       nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const TDecoratedFrame& frame = Harbor->GetFrame();
    const QRect rect = platform::NormalFrame(frame);
    // Minimised is tested first, because a window minimised from the maximised state can report
    // both.
    const int show = frame.isMinimized() ? ShowMinimized : frame.isMaximized() ? ShowMaximized : ShowNormal;
    // QRect's right and bottom are inclusive: a window 800 wide at 0 has right() 799 and is stored
    // as 800, so loading gets the width back as right minus left.
    const std::array<int32_t, kPlacementValues.size()> values = {
        PlacementVersion, rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1, show};
    bool written = true;
    // The write stands before the test of `written`, so one failure does not keep the remaining
    // values from being written.
    for (size_t i = 0; i < values.size(); ++i)
        written = RegSetValueEx(key, kPlacementValues[i].Name, 0, REG_DWORD,
                                reinterpret_cast<const uint8_t*>(&values[i]), sizeof values[i]) == ERROR_SUCCESS &&
                  written;
    RegCloseKey(key);
    return written;
}

int THarborManagement::ToolbarMenuCommand(int id) {
    if (id == CmToolbarMenuFirst) return 109;
    // For example, 20153 gives 150 + 20153 - 20151 = 152, the third slot.
    if (id <= CmToolbarMenuFirst + 5) return 150 + id - (CmToolbarMenuFirst + 1);
    return 155;
}

void THarborManagement::CmToolbarMenu(int id) {
    // ToolbarMenuCommand does not check its range, so ids outside the menu's are dropped here.
    if (Harbor && id >= CmToolbarMenuFirst && id <= CmToolbarMenuLast)
        PostCommand(&Harbor->GetFrame(), ToolbarMenuCommand(id));
}
