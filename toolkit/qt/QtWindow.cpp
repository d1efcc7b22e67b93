// SPDX-License-Identifier: MIT
// A window of the Qt backend: a top-level widget with an optional menu bar
// above a client area that holds the controls at their fixed places.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QWindow>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <vector>

#include "../Failure.h"
#include "../PlainPixels.h"
#include "../Platform.h"
#include "../ToPixels.h"
#include "../WindowCore.h"
#include "QtControls.h"

namespace tk::qt {


namespace {



double dotsPerInch() { return QGuiApplication::primaryScreen()->logicalDotsPerInch(); }

QRect pixels(const Twips& t)
{
    const double dpi = dotsPerInch();
    return {toPixels(t.left, dpi), toPixels(t.top, dpi), toPixels(t.width, dpi), toPixels(t.height, dpi)};
}

// The window's frame: its close box unloads the window, and so do Escape
// and Return in a dialog with nothing else to press.
class TopLevel final : public QWidget {
public:
    TopLevel(WindowCore& owner, const Layout& layout) : dialog(layout.dialog), owner(owner) {}

    const bool dialog;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->accept();
        owner.unload();
    }
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::ActivationChange && isActiveWindow())
            askForAttention(this, false); // seen
        QWidget::changeEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        if (key == Qt::Key_F10 && event->modifiers() == Qt::NoModifier && enterMenuBar())
            return;
        if (!((key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) && owner.closeOnDialogKey()))
            QWidget::keyPressEvent(event);
    }

    // With a screen reader on, Qt hands it each key first and delivers
    // again, later, each key it does not keep. Qt makes the again-delivered
    // press of Alt a shortcut check of its own, which the menu bar takes for
    // a second Alt: when the key's release has already taken the player
    // into the menu bar, that second one takes them straight out again.
    // Nothing else in the window uses a press of Alt alone, so the
    // window's native half drops it: the menu bar hears each Alt once,
    // from the keyboard. (Without a screen reader no key comes twice.)
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == windowHandle() && event->type() == QEvent::KeyPress && !event->spontaneous()) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Alt || key == Qt::Key_Meta)
                return true;
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    // F10 moves into the menu bar as Alt does, onto its first menu, and
    // out of it again. Qt's menu bar does that on Alt's press and release,
    // which it watches for in this window, so it is given those two events.
    // They carry no modifier: a key event of Alt itself reports the Alt
    // modifier flipped, as the key's own press would have set it.
    bool enterMenuBar()
    {
        auto* bar = findChild<QMenuBar*>();
        if (!bar || bar->actions().isEmpty())
            return false;
        QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &release);
        return bar->activeAction() != nullptr;
    }

    WindowCore& owner;
};

} // namespace

// Screen readers learn what kind of window each is: a main window a frame,
// one the layout calls a dialog a dialog. The run time installs this.
QAccessibleInterface* windowRole(const QString&, QObject* object)
{
    if (auto* top = dynamic_cast<TopLevel*>(object))
        return new QAccessibleWidget(top, top->dialog ? QAccessible::Dialog : QAccessible::Window);
    if (QAccessibleInterface* announcer = announcerAccessible(object))
        return announcer;
    return pictureBoxAccessible(object);
}

class QtWindow final : public WindowCore {
public:
    explicit QtWindow(const Layout& layout);

protected:
    bool nativeVisible(std::size_t i) const override { return !widgets[i]->isHidden(); }
    void setNativeVisible(std::size_t i, bool visible) override { widgets[i]->setVisible(visible); }
    std::string nativeText(std::size_t i) const override;
    void setNativeText(std::size_t i, std::string_view text) override;
    bool holdPlainPicture(std::size_t box, const CheckedBmp& bmp) override;
    bool holdDecodedPicture(std::size_t box, const CheckedBmp& bmp) override;
    void setAccessibleName(std::size_t i, std::string_view name) override { widgets[i]->setAccessibleName(qs(name)); }
    void askForAttention(bool ask) override { qt::askForAttention(top.get(), ask); }
    void announce(std::string_view text) override;
    void focus(std::size_t i) override { widgets[i]->setFocus(Qt::OtherFocusReason); }
    bool hasFocus(std::size_t i) const override { return widgets[i]->hasFocus(); }
    void showNative() override;
    void runModal() override;
    void hideNative() override;
    void armClock(std::chrono::milliseconds wait) override { clock->start(int(wait.count())); }
    void stopClock() override { clock->stop(); }
    void removeLater() override;

private:
    QMenuBar* createMenus();
    QWidget* createControl(const Control& control, QWidget* parent);

    std::unique_ptr<TopLevel> top; // owns every widget, menu, action and the timer
    std::vector<QWidget*> widgets; // the layout's controls, in its order
    std::vector<QKeySequence> shortcuts; // of the menu items, for the text boxes to give way to
    QTimer* clock = nullptr;
    QWidget* announcer = nullptr; // made at the first text to say
    QEventLoop* modalLoop = nullptr;
};

QtWindow::QtWindow(const Layout& layout) : WindowCore(layout), top(std::make_unique<TopLevel>(*this, layout))
{
    top->setWindowTitle(qs(layout.caption));
    top->setAccessibleDescription(qs(layout.description));
    QMenuBar* bar = createMenus();

    auto* client = makeClientArea(top.get(), layout.background, layout.picture);
    client->setObjectName(QStringLiteral("client"));
    client->setMinimumSize(1, 1);
    auto* column = new QVBoxLayout(top.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setMenuBar(bar);
    column->addWidget(client);

    for (const Control& c : layout.controls)
        widgets.push_back(createControl(c, c.parent.empty() ? client : widgets[indexOf(c.parent)]));
    for (std::size_t i = 1; i < layout.tabOrder.size(); ++i)
        QWidget::setTabOrder(widgets[indexOf(layout.tabOrder[i - 1])], widgets[indexOf(layout.tabOrder[i])]);

    // The layout gives the client area; the menu bar goes above it.
    const QRect area = pixels(layout.client);
    const int barHeight = bar ? bar->sizeHint().height() : 0;
    top->setGeometry(area.x(), area.y() - barHeight, area.width(), area.height() + barHeight);

    clock = new QTimer(top.get());
    clock->setSingleShot(true);
    clock->setTimerType(Qt::PreciseTimer);
    QObject::connect(clock, &QTimer::timeout, top.get(), [this] { clockFired(); });
    startTimers();
}

QMenuBar* QtWindow::createMenus()
{
    if (layout().menus.empty())
        return nullptr;
    auto* bar = new QMenuBar(top.get());
    for (const Menu& menu : layout().menus) {
        QMenu* dropDown = bar->addMenu(qs(menu.caption));
        for (const MenuItem& item : menu.items) {
            QAction* action = dropDown->addAction(qs(item.caption));
            if (item.ctrlKey) {
                shortcuts.emplace_back(Qt::CTRL | Qt::Key(Qt::Key_A + (item.ctrlKey - 'A')));
                action->setShortcut(shortcuts.back());
                top->addAction(action); // so the shortcut works with the menu closed
            }
            QObject::connect(action, &QAction::triggered, top.get(), [this, name = item.name] { fire(name); });
        }
    }
    return bar;
}

QWidget* QtWindow::createControl(const Control& c, QWidget* parent)
{
    QWidget* widget = nullptr;
    switch (c.kind) {
    case Kind::Button: {
        auto* button = new QPushButton(qs(c.text), parent);
        button->setAutoDefault(true); // Enter presses the button that has the focus
        QObject::connect(button, &QPushButton::clicked, top.get(), [this, name = c.name] { fire(name); });
        widget = button;
        break;
    }
    case Kind::TextBox: {
        auto* line = makeTextBox(parent, shortcuts);
        line->setText(qs(c.text));
        widget = line;
        break;
    }
    case Kind::Frame: {
        // An etched box with no caption, the window's ground showing through.
        auto* frame = new QFrame(parent);
        frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
        widget = frame;
        break;
    }
    case Kind::PictureBox:
        widget = makePictureBox(parent);
        break;
    }
    widget->setObjectName(qs(c.name));
    if (!c.accessibleName.empty())
        widget->setAccessibleName(qs(c.accessibleName));
    widget->setGeometry(pixels(c.place));
    widget->setVisible(c.visible);
    return widget;
}

std::string QtWindow::nativeText(std::size_t i) const
{
    if (auto* line = qobject_cast<QLineEdit*>(widgets[i]))
        return line->text().toStdString();
    if (auto* button = qobject_cast<QPushButton*>(widgets[i]))
        return button->text().toStdString();
    return {};
}

void QtWindow::setNativeText(std::size_t i, std::string_view text)
{
    if (auto* line = qobject_cast<QLineEdit*>(widgets[i]))
        line->setText(qs(text));
    else if (auto* button = qobject_cast<QPushButton*>(widgets[i]))
        button->setText(qs(text));
}

bool QtWindow::holdPlainPicture(std::size_t box, const CheckedBmp& bmp)
{
    QImage picture(int(bmp.header.width), int(bmp.header.height), QImage::Format_RGB32);
    if (picture.isNull())
        return false;
    copyPlain(bmp.header, bmp.bytes, picture.bits(), std::size_t(picture.bytesPerLine()));
    holdPicture(widgets[box], std::move(picture));
    return true;
}

bool QtWindow::holdDecodedPicture(std::size_t box, const CheckedBmp& bmp)
{
    QImage picture = QImage::fromData(bmp.bytes.data(), int(bmp.bytes.size()), "BMP");
    if (picture.isNull())
        return false;
    holdPicture(widgets[box], std::move(picture));
    return true;
}

void QtWindow::announce(std::string_view text)
{
    if (!announcer)
        announcer = makeAnnouncer(top->findChild<QWidget*>(QStringLiteral("client")));
    qt::announce(announcer, qs(text));
}

void QtWindow::showNative()
{
    top->show();
    top->windowHandle()->installEventFilter(top.get());
    top->raise();
    top->activateWindow();
}

void QtWindow::runModal()
{
    // A transient child of the window it was opened from: window managers
    // and Wayland's compositors keep it above its owner, so that no click on
    // the owner can hide it.
    const QPointer<QWidget> previous = QApplication::activeWindow();
    top->setWindowModality(Qt::ApplicationModal);
    if (previous) {
        top->winId(); // the native window, which the hint belongs to
        top->windowHandle()->setTransientParent(previous->windowHandle());
    }
    show();
    QEventLoop loop;
    modalLoop = &loop;
    loop.exec();
    // This window may be gone by now: touch nothing of it. The window the
    // user came from gets the keyboard back.
    if (previous && previous->isVisible()) {
        previous->activateWindow();
        activateWhereTheKeyboardIs();
    }
}

void QtWindow::hideNative()
{
    top->hide();
    if (modalLoop)
        modalLoop->quit();
}

// Safe against a handler that unloads its own window: Qt deletes an object
// given to deleteLater() only once control is back in the event loop that was
// running when deleteLater() was called, never in a loop the handler opens
// itself (a modal window, the failure box). So the handler has returned before
// the marker goes, and with it this window. The marker belongs to the
// application until then; the connection goes with the window, should the
// run end first.
void QtWindow::removeLater()
{
    auto* marker = new QObject(QCoreApplication::instance());
    QObject::connect(marker, &QObject::destroyed, top.get(), [this] { reap(*this); });
    marker->deleteLater();
}

} // namespace tk::qt

namespace tk::platform {

std::unique_ptr<WindowCore> createWindow(const Layout& layout) { return std::make_unique<qt::QtWindow>(layout); }

} // namespace tk::platform
