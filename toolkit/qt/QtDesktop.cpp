// SPDX-License-Identifier: MIT
// A window's standing on the desktop: which one is active, Qt's word kept
// true to where the X server sends the keys (a window's menu shortcuts work
// only while Qt takes it for the active one); and a window's call for the
// player's attention.
#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include <xcb/xcb.h>

#include "QtControls.h"

namespace tk::qt {

namespace {

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// The connection to the X server; null off X (Wayland).
xcb_connection_t* xServer()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The X window that has the keyboard; 0 off X.
WId xKeyboardWindow()
{
    xcb_connection_t* x = xServer();
    if (!x)
        return 0;
    const Owned<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr),
                                                   &std::free);
    return focus ? focus->focus : 0;
}

xcb_atom_t atom(xcb_connection_t* x, std::string_view name)
{
    const Owned<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, std::uint16_t(name.size()), name.data()), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

// Qt takes a window for the active one from the X server's word of each move
// of the keyboard. A move it misses leaves it taking no window of the program
// for active while the keys come to one: the move another program makes onto
// a window behind a modal one's back, which Qt hands on to the modal window,
// in vain where that program asked later. So wherever Qt finds no window
// active, with no modal window up, the X server is asked.
void activateWhereTheKeyboardIs()
{
    if (QGuiApplication::focusWindow() || QApplication::activeModalWidget())
        return;
    QWidget* window = QWidget::find(xKeyboardWindow());
    if (window && window->isWindow() && window->isVisible())
        QApplication::setActiveWindow(window);
}

// On X, the window manager is asked to add or take away the window's
// _NET_WM_STATE_DEMANDS_ATTENTION, which docks and task bars show; Qt's own
// alert could not be taken back before the window is activated. Elsewhere,
// Qt's alert, which the window's activation ends.
void askForAttention(QWidget* window, bool ask)
{
    if (ask && window->isActiveWindow())
        return;
    xcb_connection_t* x = xServer();
    if (!x) {
        if (ask)
            QApplication::alert(window);
        return;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window->winId());
    message.type = atom(x, "_NET_WM_STATE");
    message.data.data32[0] = ask ? 1 : 0; // add, remove
    message.data.data32[1] = atom(x, "_NET_WM_STATE_DEMANDS_ATTENTION");
    message.data.data32[3] = 1; // from an application
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    xcb_send_event(x, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(x);
}

void followTheKeyboard()
{
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* now) {
        if (!now)
            activateWhereTheKeyboardIs();
    });
}

} // namespace tk::qt
