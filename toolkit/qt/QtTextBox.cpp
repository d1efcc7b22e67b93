// SPDX-License-Identifier: MIT
// The text box: Qt's line edit, giving way to the window's shortcuts, its
// caret resting after a while without typing.
#include "QtControls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <chrono>
#include <utility>

namespace tk::qt {

namespace {

// The desktops stop a caret blinking after a while without typing, to save
// power: GNOME after its cursor-blink-timeout, 10 s unless set otherwise.
// Qt's line edit blinks on for ever, which wakes the program several times a
// second while a window waits; so here too the caret rests (shown, still)
// from 10 s after the last key or click, and blinks again at the next.
constexpr std::chrono::seconds blinkTimeout{10};

// A text box gives way to the window's menu shortcuts: by default it would
// take Ctrl+A (select all) and Ctrl+E (end of line) for itself.
class TextBox final : public QLineEdit {
public:
    TextBox(QWidget* parent, std::vector<QKeySequence> shortcuts)
        : QLineEdit(parent), shortcuts(std::move(shortcuts)), quiet(this)
    {
        quiet.setSingleShot(true);
        quiet.setInterval(blinkTimeout);
        QObject::connect(&quiet, &QTimer::timeout, this, [this] { rest(); });
    }
    ~TextBox() override { blinkAgain(); }

protected:
    bool event(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride: {
            const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
            for (const QKeySequence& shortcut : shortcuts)
                if (pressed == shortcut) {
                    event->ignore();
                    return true;
                }
            break;
        }
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::FocusIn:
            blinkAgain();
            quiet.start();
            break;
        case QEvent::FocusOut:
            quiet.stop();
            break;
        default:
            break;
        }
        return QLineEdit::event(event);
    }

private:
    // Qt blinks every line edit at the application's flash time, and the
    // program has this one: a flash time of 0 shows the caret still.
    void rest()
    {
        if (flashTime)
            return;
        flashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
    }
    void blinkAgain()
    {
        if (!flashTime)
            return;
        QApplication::setCursorFlashTime(flashTime);
        flashTime = 0;
    }

    std::vector<QKeySequence> shortcuts;
    QTimer quiet;
    int flashTime = 0; // the flash time to go back to while the caret rests; 0 while it blinks
};

} // namespace

QLineEdit* makeTextBox(QWidget* parent, std::vector<QKeySequence> shortcuts)
{
    return new TextBox(parent, std::move(shortcuts));
}

} // namespace tk::qt
