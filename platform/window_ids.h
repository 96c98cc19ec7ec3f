#pragma once
// The ids and styles that windows carry: a control's id in its dialog (the id of a
// frame's decoration: status bar 32040, speed bar 32041, bars 11100...), and the
// window style a template gave it.
#include <cstdint>

class QWidget;

namespace platform {

void SetWindowId(QWidget* window, int id);
// 0 for a window without an id.
int GetWindowId(const QWidget* window);
// The first window below `parent` (at any depth) with that id; null when none.
QWidget* FindWindowById(const QWidget* parent, int id);

void SetWindowStyle(QWidget* window, uint32_t style);
// The style set on the window, with WS_VISIBLE and WS_DISABLED as the window stands.
uint32_t GetWindowStyle(const QWidget* window);
void SetWindowExStyle(QWidget* window, uint32_t exStyle);
uint32_t GetWindowExStyle(const QWidget* window);

}  // namespace platform
