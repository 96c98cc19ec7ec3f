#pragma once
// Commands by id, sent and posted to windows as WM_COMMAND was, and the ids that
// identify the frame's decorations.
class QObject;
class QWidget;

// Carries out command `id` at once: a main frame routes it down its chain; any other
// window offers it to itself and then to its parents, up to a main frame, which
// routes it. False when nobody took it.
bool SendCommand(QObject* window, int id);
// The same once the event loop runs; nothing when the window is gone by then.
void PostCommand(QObject* window, int id);

// The window id of a decoration (status bar 32040, speed bar 32041, bars 11100...).
void SetWindowId(QWidget* window, int id);
int GetWindowId(const QWidget* window);
// The first window below `parent` (at any depth) with that id; null when none.
QWidget* FindWindowById(const QWidget* parent, int id);
