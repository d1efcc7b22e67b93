// SPDX-License-Identifier: MIT
// What a screen reader is told to say at once, wherever the keyboard is: an
// object of the notification role that shows anew with each text. It takes
// no room, no key and no click, and paints nothing.
#include "QtControls.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace tk::qt {

namespace {

class Announcer final : public QWidget {
public:
    explicit Announcer(QWidget* parent) : QWidget(parent)
    {
        setGeometry(0, 0, 1, 1);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    // Screen readers speak a notification as it comes into view: Orca, the
    // one Debian's desktops ship, says "notification" and then its name.
    // It is shown with its first text, and each later text is told as a new
    // coming into view. Hiding and showing it again would do the same, but
    // Qt asks the X server where the pointer is at every show.
    void say(const QString& text)
    {
        setAccessibleName(text);
        if (isHidden()) {
            show();
            return;
        }
        QAccessibleEvent inView(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&inView);
    }
};

} // namespace

QWidget* makeAnnouncer(QWidget* parent) { return new Announcer(parent); }

void announce(QWidget* announcer, const QString& text) { static_cast<Announcer*>(announcer)->say(text); }

QAccessibleInterface* announcerAccessible(QObject* object)
{
    if (auto* announcer = dynamic_cast<Announcer*>(object))
        return new QAccessibleWidget(announcer, QAccessible::Notification);
    return nullptr;
}

} // namespace tk::qt
