#pragma once
// A top-level window placed by its frame: the rectangle that the settings keep and a
// person sees, title bar and borders included.
#include <QMargins>
#include <QRect>

#include <functional>

class QWidget;

namespace platform {

// The frame rectangle a window is to take, given the margins its frame adds round the
// window's own area (none where no window manager frames it).
using TFramePlace = std::function<QRect(const QMargins& frameMargins)>;

// Puts the frame of `window`, a top-level window, where `place` says. A window manager
// frames a window only once the window is shown, and only then are the frame's margins
// known: the window is placed as well as it can be at once, and once more when its
// margins become known, so that its frame lies exactly where it was asked to.
void PlaceWindowFrame(QWidget& window, TFramePlace place);

}  // namespace platform
