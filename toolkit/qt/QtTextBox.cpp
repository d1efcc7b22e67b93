// SPDX-License-Identifier: MIT
// The text box: Qt's line edit, giving way to the window's shortcuts.
#include "QtControls.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <utility>

namespace tk::qt {

namespace {

// A text box gives way to the window's menu shortcuts: by default it would
// take Ctrl+A (select all) and Ctrl+E (end of line) for itself.
class TextBox final : public QLineEdit {
public:
    TextBox(QWidget* parent, std::vector<QKeySequence> shortcuts) : QLineEdit(parent), shortcuts(std::move(shortcuts)) {}

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
            for (const QKeySequence& shortcut : shortcuts)
                if (pressed == shortcut) {
                    event->ignore();
                    return true;
                }
        }
        return QLineEdit::event(event);
    }

private:
    std::vector<QKeySequence> shortcuts;
};

} // namespace

QLineEdit* makeTextBox(QWidget* parent, std::vector<QKeySequence> shortcuts)
{
    return new TextBox(parent, std::move(shortcuts));
}

} // namespace tk::qt
