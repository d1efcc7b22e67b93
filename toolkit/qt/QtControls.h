// SPDX-License-Identifier: MIT
// The Qt backend's controls of its own, made for a parent that owns them, a
// file each, and the making of checked pictures into images for the screen.
#pragma once

#include <QImage>
#include <QKeySequence>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "../Layout.h"

class QAccessibleInterface;
class QLineEdit;
class QWidget;

namespace tk::qt {

inline QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The client area: a flat colour and, where the layout gives one, a picture
// at its own size in the top-left corner, cut off by the window's edges.
QWidget* makeClientArea(QWidget* parent, std::optional<Colour> background, EmbeddedPicture picture);

// A text box that gives way to the window's menu shortcuts.
QLineEdit* makeTextBox(QWidget* parent, std::vector<QKeySequence> shortcuts);

// The picture box: the picture it holds in the top-left corner, a focus mark
// when it has the keyboard.
QWidget* makePictureBox(QWidget* parent);
// The box holds `picture` in place of what it held, and shows it.
void holdPicture(QWidget* box, QImage picture);
// The picture box as screen readers see it: an image, before its first
// picture too; null for any other object.
QAccessibleInterface* pictureBoxAccessible(QObject* object);

// What a screen reader says at once, wherever the keyboard is
// (QtAnnouncer.cpp), and what it is to screen readers: null for any other
// object.
QWidget* makeAnnouncer(QWidget* parent);
void announce(QWidget* announcer, const QString& text);
QAccessibleInterface* announcerAccessible(QObject* object);

// Keeps Qt's active window where the X server sends the keys
// (QtDesktop.cpp): for the application object once, and after a modal
// window closes.
void followTheKeyboard();
void activateWhereTheKeyboardIs();
// The window asks for the player's attention, or stops asking.
void askForAttention(QWidget* window, bool ask);

} // namespace tk::qt
