#pragma once
// A keystroke an edit refuses is never dropped unseen: the user hears it and reads why
// beside the field.
#include <QString>

class QWidget;

namespace platform {

// The note beside a field: a child of the field with this object name.
inline constexpr char RefusalNoteName[] = "refusalNote";

// Beeps and, with a reason, shows it in a note just below the field for a few seconds.
void ShowRefusedInput(QWidget& field, const QString& reason);

}  // namespace platform
