// SPDX-License-Identifier: MIT
// The Qt build's windows as a test finds and reads them: a window by its
// title, a control by its name, what the screen shows of them.
#pragma once

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QImage>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "Support.h"

namespace qtscreen {

// As the desktop would, make the newly shown window the active one.
inline QWidget* active(QWidget* window)
{
    if (window && !window->isActiveWindow()) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }
    return window;
}

inline QWidget* topLevel(const QString& title)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title && !qobject_cast<QMessageBox*>(w))
            return active(w);
    return nullptr;
}

inline QWidget* petWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->findChild<QWidget*>("pul4"))
            return active(w);
    return nullptr;
}

template <typename T = QWidget>
T* control(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

inline QRect clientArea(QWidget* window)
{
    QWidget* client = window->findChild<QWidget*>("client");
    return {client->mapToGlobal(QPoint(0, 0)), client->size()};
}

inline void click(QWidget* window, const char* button) { QTest::mouseClick(control(window, button), Qt::LeftButton); }

// What the screen shows of a widget's rectangle, in the screen's own pixels:
// what was painted there last, once every paint owed has been done. Read
// from the screen rather than grabbed, for a grab paints the widget afresh
// (its ground too) and would hide a paint that never came. Qt's offscreen
// screen gives its pixels at the scale of 1 alone; at a denser one the
// widget is grabbed.
inline QImage onScreen(QWidget* widget, const QRect& part)
{
    QApplication::processEvents();
    QWidget* top = widget->window();
    if (top->windowHandle()->devicePixelRatio() != 1)
        return widget->grab(part).toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = widget->mapTo(top, part.topLeft());
    return QGuiApplication::primaryScreen()
        ->grabWindow(top->windowHandle()->winId(), at.x(), at.y(), part.width(), part.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// What the picture box shows from the top-left corner of its inside, read
// from the screen; the focus mark, drawn over the picture, is left out.
inline QImage shownIn(QWidget* box, QSize size)
{
    const bool focused = box->hasFocus();
    box->clearFocus();
    const QImage shown = onScreen(box, QRect(box->contentsRect().topLeft(), size));
    if (focused)
        box->setFocus();
    return shown;
}
inline bool shows(QWidget* box, const QImage& picture)
{
    return shownIn(box, picture.size()) == picture.convertToFormat(QImage::Format_RGB32);
}
inline QImage file(pet::Picture picture) { return QImage(QString::fromStdString(pictureOnDisk(picture).string())); }

} // namespace qtscreen
