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

// `frame` where it lies wholly on today's screens; else moved onto the screen it shares
// most with (the primary one when it shares none), and made no larger than that screen's
// free area, so that its title bar can be reached. A place kept from another set of
// screens would bring a window back out of sight.
QRect FrameOnScreens(const QRect& frame);

// Keeps the frame rectangle `window` has while it is neither maximised nor minimised,
// starting from `frame`, and puts the window back there whenever it is restored from
// maximised: a window started maximised was never shown in its normal place.
void KeepNormalFrame(QWidget& window, const QRect& frame);
// The frame rectangle of `window` in its normal state: its own while it is in that
// state, else the one kept for it (its own when none is kept).
QRect NormalFrame(const QWidget& window);

}  // namespace platform
