#include "window_frame.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

namespace platform {
namespace {

constexpr char kPlacerName[] = "platform::FramePlacer";
constexpr char kKeeperName[] = "platform::NormalFrameKeeper";

// The margins the window manager says it framed the window with (_NET_FRAME_EXTENTS, left,
// right, top, bottom); none before it has framed it. Qt's own figure, taken from the
// window tree, may be read while the frame is still being made and then kept.
QMargins ManagerMargins(const QWindow& window) {
    // Other platforms (offscreen among them) may answer for X11 with no connection.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 && QGuiApplication::platformName() == "xcb" ? x11->connection() : nullptr;
    if (!connection) return window.frameMargins();
    if (!window.handle()) return {};
    static const xcb_atom_t extents = [connection] {
        constexpr char name[] = "_NET_FRAME_EXTENTS";
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }();
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, xcb_window_t(window.winId()), extents, XCB_ATOM_CARDINAL, 0, 4),
            nullptr),
        &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4 * 4) return {};
    const auto* value = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return QMargins(int(value[0]), int(value[2]), int(value[1]), int(value[3]));
}

// Places its window, and places it again once the window manager has framed it.
class TFramePlacer : public QObject {
public:
    TFramePlacer(QWidget& window, TFramePlace place) : QObject(&window), Window(window), Place(std::move(place)) {
        setObjectName(kPlacerName);
    }

    // Places the window for the margins its frame has now; true when they are known.
    bool Apply() {
        const QMargins margins = Margins();
        const QRect frame = Place(margins);
        if (Known(margins)) {
            Window.setGeometry(frame.marginsRemoved(margins));
            return true;
        }
        // Moved by its frame's corner, which a window manager keeps when it frames it.
        Window.move(frame.topLeft());
        Window.resize(frame.size());
        return false;
    }

    // Watches the window, and its window-system window once it has one, for its framing.
    void Watch() {
        Window.installEventFilter(this);
        if (QWindow* handle = Window.windowHandle()) handle->installEventFilter(this);
    }

protected:
    // A framed window moves or is resized, or shows its content: its margins are known
    // then. A window shown with no frame (no window manager) keeps the place it has.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &Window && event->type() == QEvent::Show)
            if (QWindow* handle = Window.windowHandle()) handle->installEventFilter(this);
        const QEvent::Type type = event->type();
        if (type != QEvent::Move && type != QEvent::Resize && type != QEvent::Expose) return false;
        const QMargins margins = Margins();
        if (Known(margins) || (type == QEvent::Expose && margins.isNull())) {
            Window.removeEventFilter(this);
            if (QWindow* handle = Window.windowHandle()) handle->removeEventFilter(this);
            if (Known(margins)) Apply();
            deleteLater();
        }
        return false;
    }

private:
    // Margins that make no frame, or no sense.
    static bool Known(const QMargins& margins) {
        return !margins.isNull() && margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0 &&
               margins.bottom() >= 0;
    }
    QMargins Margins() const {
        const QWindow* handle = Window.windowHandle();
        return handle ? ManagerMargins(*handle) : QMargins();
    }

    QWidget& Window;
    TFramePlace Place;
};

// The frame `window` has now, by the margins the window manager framed it with; none while
// the window manager has not framed it yet, when Qt's frame is the window's own area only.
// Where no window manager frames windows (the offscreen platform) the window is its frame.
std::optional<QRect> CurrentFrame(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    if (!handle) return std::nullopt;
    const QMargins margins = ManagerMargins(*handle);
    if (!margins.isNull()) return window.geometry().marginsAdded(margins);
    if (QGuiApplication::platformName() == "xcb") return std::nullopt;
    return window.frameGeometry();
}

bool IsNormal(Qt::WindowStates state) {
    return !(state & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

// Follows its window's frame while the window is in its normal state, and places the
// window there again when it is restored from maximised.
class TNormalFrameKeeper : public QObject {
public:
    TNormalFrameKeeper(QWidget& window, const QRect& frame) : QObject(&window), Window(window), Frame(frame) {
        setObjectName(kKeeperName);
        Window.installEventFilter(this);
        Check.setInterval(kCheckMs);
        connect(&Check, &QTimer::timeout, this, [this] { Hold(true); });
    }

    QRect Kept() const { return Frame; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &Window) return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::WindowStateChange && IsNormal(Window.windowState()) &&
            (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMaximized)) {
            Places = 0;
            Held = 0;
            Since.start();
            Check.start();
            Place();
        }
        if ((type == QEvent::Move || type == QEvent::Resize) && Window.isVisible() && IsNormal(Window.windowState())) {
            if (Check.isActive())
                Hold(false);
            // Until the window manager has framed the window its frame is not known: the
            // frame kept stays.
            else if (const std::optional<QRect> now = CurrentFrame(Window))
                Frame = *now;
        }
        return false;
    }

private:
    static constexpr int kCheckMs = 50;
    static constexpr int kHeldChecks = 10;
    static constexpr int kMostPlaces = 8;
    static constexpr int kRestoreMs = 5000;

    // While a restore settles, the kept frame is placed again whenever the window lies
    // elsewhere: the window manager puts a restored window back where it last knew it, and
    // the margins read at the restore may still be those of the maximised frame, whose
    // change comes with no event of Qt's. The restore has settled once the window has
    // held its place for a few checks of the timer in a row.
    void Hold(bool timed) {
        if (!IsNormal(Window.windowState()) || Since.elapsed() > kRestoreMs) {
            Check.stop();
            return;
        }
        if (CurrentFrame(Window) == Frame) {
            if (timed && ++Held >= kHeldChecks) Check.stop();
            return;
        }
        Held = 0;
        if (Places < kMostPlaces) Place();
    }

    void Place() {
        ++Places;
        PlaceWindowFrame(Window, [frame = Frame](const QMargins&) { return frame; });
    }

    QWidget& Window;
    QRect Frame;
    QTimer Check;
    QElapsedTimer Since;
    int Places = 0;
    int Held = 0;
};

TNormalFrameKeeper* KeeperOf(const QWidget& window) {
    return window.findChild<TNormalFrameKeeper*>(kKeeperName, Qt::FindDirectChildrenOnly);
}

}  // namespace

QRect FrameOnScreens(const QRect& frame) {
    QRegion screens;
    const QScreen* best = QGuiApplication::primaryScreen();
    qint64 bestShared = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        screens += area;
        const QRect common = area.intersected(frame);
        const qint64 shared = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        if (shared > bestShared) {
            bestShared = shared;
            best = screen;
        }
    }
    if (!best || QRegion(frame).subtracted(screens).isEmpty()) return frame;
    const QRect area = best->availableGeometry();
    QRect placed(frame.topLeft(), frame.size().boundedTo(area.size()));
    placed.moveLeft(std::clamp(placed.left(), area.left(), area.left() + area.width() - placed.width()));
    placed.moveTop(std::clamp(placed.top(), area.top(), area.top() + area.height() - placed.height()));
    return placed;
}

void KeepNormalFrame(QWidget& window, const QRect& frame) {
    delete KeeperOf(window);
    new TNormalFrameKeeper(window, frame);
}

QRect NormalFrame(const QWidget& window) {
    const TNormalFrameKeeper* keeper = KeeperOf(window);
    if (keeper && !IsNormal(window.windowState())) return keeper->Kept();
    if (const std::optional<QRect> now = CurrentFrame(window)) return *now;
    return keeper ? keeper->Kept() : window.frameGeometry();
}

void PlaceWindowFrame(QWidget& window, TFramePlace place) {
    // A placing still waiting for the frame gives way to this one.
    for (QObject* earlier : window.findChildren<QObject*>(kPlacerName, Qt::FindDirectChildrenOnly)) {
        window.removeEventFilter(earlier);
        if (QWindow* handle = window.windowHandle()) handle->removeEventFilter(earlier);
        earlier->deleteLater();
    }
    auto* placer = new TFramePlacer(window, std::move(place));
    if (placer->Apply())
        delete placer;
    else
        placer->Watch();
}

}  // namespace platform
