#pragma once
// Commands by id, sent and posted to windows as WM_COMMAND was.
class QObject;

// Carries out command `id` at once: a main frame routes it down its chain; any other
// window offers it to itself and then to its parents, up to a main frame, which
// routes it. False when nobody took it.
bool SendCommand(QObject* window, int id);
// The same once the event loop runs; nothing when the window is gone by then.
void PostCommand(QObject* window, int id);
