#pragma once
// Turning a window's input off and on again, as while a job prints on it.
class QWidget;

namespace platform {

// Disables or enables `window`. The control that had the keyboard focus in it has it again
// once it is enabled: Qt takes the focus from a disabled control for good, so that its
// window, activated again, would give it to the first control of its tab order.
void EnableWindow(QWidget* window, bool enable);

}  // namespace platform
