#pragma once
// Paths shown in labels too narrow for them.
#include <QString>

class QLabel;

// The text unchanged when it fits the label (less 20 pixels); otherwise the path's root,
// as many leading folders as fit, "/.../" and the file name.
QString ShortenPathForLabel(const QLabel& label, const QString& text);
