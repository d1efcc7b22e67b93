// SPDX-License-Identifier: MIT
// Which window is active: Qt's word, kept true to where the X server sends
// the keys, for a window's menu shortcuts work only while Qt takes it for
// the active one.
#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

#include "QtControls.h"

namespace tk::qt {

namespace {

// The X window that has the keyboard; 0 off X (Wayland).
WId xKeyboardWindow()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return 0;
    xcb_connection_t* connection = x11->connection();
    const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
    return focus ? focus->focus : 0;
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

void followTheKeyboard()
{
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* now) {
        if (!now)
            activateWhereTheKeyboardIs();
    });
}

} // namespace tk::qt
