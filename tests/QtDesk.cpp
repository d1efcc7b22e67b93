// SPDX-License-Identifier: MIT
// The screen as the Qt build shows it, for the scenarios both builds share
// (on_screen_test.cpp): where each control sits, what the screen shows, and
// the repaints a player can bring about.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "BmpCorpus.h"
#include "BmpSuiteReferences.h"
#include "Desk.h"
#include "QtScreen.h"
#include "ExpectedLayout.h"
#include "PetWindowPlay.h"
#include "ScreenScale.h"
#include "Support.h"
#include "toolkit/Application.h"
#include "toolkit/BmpCheck.h"
#include "toolkit/Dispatch.h"
#include "toolkit/Failure.h"
#include "toolkit/Window.h"
#include "toolkit/qt/QtControls.h"
#include "windows/Form1.h"
#include "windows/Form2.h"
#include "windows/Form3.h"

namespace {

namespace fs = std::filesystem;

// The screen as the Qt build shows it: places in Qt's device-independent
// pixels, shots in the screen's own.
class QtDesk final : public Desk {
public:
    QtDesk()
    {
        // Runs before the desk opens any window, so a picture that an earlier test in this process
        // removed, renamed or replaced is back in its place.
        freshPictures();
    }

    int layoutDpi() override { return 96; }
    // The ratio is a fraction, so it is rounded to a whole DPI: 1 gives 96, 1.5 gives 144. Places
    // stay in 96 DPI units at either scale, so a place has to be scaled by screenDpi() /
    // layoutDpi() before it can index a shot.
    int screenDpi() override { return qRound(QGuiApplication::primaryScreen()->devicePixelRatio() * 96); }

    PixelRect clientArea(const tk::Layout& layout) override
    {
        QWidget* client = clientOf(layout);
        if (!client)
            return {};
        // These are screen coordinates, unlike those of place(), which count from the client
        // area's own corner.
        const QPoint at = client->mapToGlobal(QPoint(0, 0));
        return {at.x(), at.y(), client->width(), client->height()};
    }

    PixelRect place(const tk::Layout& layout, std::string_view control) override
    {
        QWidget* client = clientOf(layout);
        // A string_view need not end in a zero, so its length goes along with it. The search
        // starts at the client area, while control() starts at the whole window.
        auto* w = client ? client->findChild<QWidget*>(QString::fromUtf8(control.data(), qsizetype(control.size())))
                         : nullptr;
        if (!w) {
            ADD_FAILURE() << "no control " << control;
            return {};
        }
        // mapTo() needs an ancestor as its target, and findChild() on the client has just made
        // sure of that.
        const QPoint at = w->mapTo(client, QPoint(0, 0));
        return {at.x(), at.y(), w->width(), w->height()};
    }

    Shot shot(const tk::Layout& layout) override
    {
        QWidget* client = clientOf(layout);
        // Without a window the shot is empty, and seen() has already recorded the failure.
        return client ? shotOf(qtscreen::onScreen(client, client->rect())) : Shot{};
    }

    Shot embedded(tk::EmbeddedPicture picture) override
    {
        return shotOf(QImage(picture == tk::EmbeddedPicture::title ? ":/covarella/title.bmp" : ":/covarella/about.bmp"));
    }

    Shot pictureFile(const std::filesystem::path& file) override
    {
        return shotOf(QImage(QString::fromStdString(file.string())));
    }

    Shot insideOf(const tk::Layout& layout, std::string_view box) override
    {
        QWidget* w = control(layout, box);
        // contentsRect() leaves the frame out, so pixel (0, 0) of the shot is the first one inside
        // the border.
        return w ? shotOf(qtscreen::onScreen(w, w->contentsRect())) : Shot{};
    }

    void focus(const tk::Layout& layout, std::string_view name) override
    {
        // With the Tab key: Fusion marks the focus only once the keyboard has moved it.
        QWidget* w = control(layout, name);
        // Each Tab goes to the widget that has the focus at that moment, since that is the one
        // that passes it on. Ten steps bound the walk, so a control that Tab can't reach ends in
        // the failed expectation below and not in an endless loop.
        for (int i = 0; w && i < 10 && QApplication::focusWidget() != w; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w) << "the focus on " << name;
    }
    bool hasFocus(const tk::Layout& layout, std::string_view name) override
    {
        QWidget* w = control(layout, name);
        return w && QApplication::focusWidget() == w;
    }

    Shot shownIn(const tk::Layout& layout, std::string_view box, int width, int height) override
    {
        QWidget* w = control(layout, box);
        return w ? shotOf(qtscreen::shownIn(w, QSize(width, height))) : Shot{};
    }

    Shot reference(const std::filesystem::path& png) override
    {
        // ARGB32 keeps the alpha in the top byte, so these pixels read 0xAARRGGBB, where shotOf()
        // masks that byte away. A file that can't be read gives a null image, and so a shot of no
        // width, no height and no pixels.
        const QImage image = QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_ARGB32);
        Shot shot{image.width(), image.height(), {}};
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                shot.pixels.push_back(image.pixel(x, y));
        return shot;
    }

    int howManyShow(const tk::Layout& layout) override
    {
        int shown = 0;
        // The condition counts as 0 or 1. Hidden windows still stand in topLevelWidgets(), hence
        // the test for visibility.
        for (QWidget* w : QApplication::topLevelWidgets())
            shown += w->isVisible() && isFor(w, layout);
        return shown;
    }
    // A modal window blocks every other.
    bool takesInput(const tk::Layout& layout) override
    {
        // Uses find() and not clientOf(): a window that isn't there is a plain "no" and no test
        // failure, and asking must not change which window is active.
        QWidget* client = find(layout);
        QWidget* modal = QApplication::activeModalWidget();
        return client && client->window()->isEnabled() && (!modal || modal == client->window());
    }
    void whenShown(const tk::Layout& layout, std::function<void()> then) override
    {
        // Sits on the application, so it sees the events of every object in it. It keeps the
        // layout by reference, which must therefore outlive the desk, and calls `then` at each
        // showing of a matching window, not just the first.
        struct Watch final : QObject {
            const tk::Layout& layout;
            std::function<void()> then;
            Watch(const tk::Layout& layout, std::function<void()> then) : layout(layout), then(std::move(then)) {}
            bool eventFilter(QObject* o, QEvent* e) override
            {
                // isWidgetType() comes before the casts because the filter also gets events for
                // objects that aren't widgets. isWindow() drops the Show events of the controls
                // inside a window.
                if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()
                    && isFor(static_cast<QWidget*>(o), layout))
                    then();
                // False lets the event go on to the window; true would swallow it.
                return false;
            }
        };
        // Installing a filter doesn't hand over its ownership, so the desk keeps the watch alive.
        // A QObject that is destroyed drops out of the filters by itself.
        watches.push_back(std::make_unique<Watch>(layout, std::move(then)));
        qApp->installEventFilter(watches.back().get());
    }

    Heard heard(const tk::Layout& layout, std::string_view name) override
    {
        QWidget* client = seen(layout);
        // An empty name asks about the window itself. Both branches only look, so asking what is
        // heard doesn't move the activation.
        QWidget* w = name.empty() ? (client ? client->window() : nullptr) : control(layout, name, toLookAt);
        QAccessibleInterface* object = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
        if (!object)
            return {};
        const std::map<QAccessible::Role, Role> roles{{QAccessible::Dialog, Role::dialog},
                                                      {QAccessible::Window, Role::frame},
                                                      {QAccessible::Graphic, Role::graphic},
                                                      {QAccessible::EditableText, Role::text}};
        // A role outside the table comes back as Role::other, so a scenario can still read the
        // name and description of such a control.
        const auto role = roles.find(object->role());
        return {role == roles.end() ? Role::other : role->second, object->text(QAccessible::Name).toStdString(),
                object->text(QAccessible::Description).toStdString()};
    }
    int caretIn(const tk::Layout& layout, std::string_view name) override
    {
        auto* box = qobject_cast<QLineEdit*>(control(layout, name, toLookAt));
        // 0 is a real position, before the first letter, so -1 stands for a control that is no
        // line edit.
        return box ? box->cursorPosition() : -1;
    }

    std::size_t nativeObjects() override { return std::size_t(QApplication::allWidgets().size()); }
    std::size_t openHandles() override
    {
        // Listing the folder takes a descriptor of its own, which is counted too. Counts are thus
        // good for comparing with one another, not as exact totals.
        const auto open = std::filesystem::directory_iterator("/proc/self/fd");
        return std::size_t(std::distance(std::filesystem::begin(open), std::filesystem::end(open)));
    }
    std::size_t heapBytes() override
    {
        const struct mallinfo2 heap = mallinfo2();
        return heap.uordblks + heap.hblkhd; // in chunks, and in blocks of their own
    }
    void handlePending() override { QApplication::processEvents(); }

    // Through the window system: the events come to the window, not to the
    // widget, and Qt's modality decides whether it takes them.
    void typeShortcut(const tk::Layout& layout, std::string_view name, char letter) override
    {
        // `letter` must be a capital: 'C' is 2 past 'A' and gives Qt::Key_C, which lies 2 past
        // Qt::Key_A.
        if (QWidget* w = control(layout, name, toLookAt))
            QTest::keyClick(w->window()->windowHandle(), Qt::Key(Qt::Key_A + (letter - 'A')), Qt::ControlModifier);
    }
    void clickWithTheMouse(const tk::Layout& layout, std::string_view button) override
    {
        // The event goes to the window, so the button's middle has to be given in the window's
        // coordinates.
        if (QWidget* w = control(layout, button, toLookAt))
            QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), w->rect().center()));
    }
    void closeWithTheBox(const tk::Layout& layout) override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && isFor(w, layout))
                w->close();
    }
    void soon(std::function<void()> then) override { QTimer::singleShot(20, std::move(then)); }
    void pickMenuItem(const tk::Layout& layout, std::string_view item) override
    {
        QWidget* client = seen(layout);
        // The text is cut down to what the player reads: "&Esci\tCtrl+E" loses its '&' and
        // everything from the tab on, and is compared as "Esci". The search covers all actions
        // below the window, those of its menus included.
        for (QAction* action : client ? client->window()->findChildren<QAction*>() : QList<QAction*>())
            if (action->text().remove('&').section('\t', 0, 0) == qs(item)) {
                action->trigger();
                return;
            }
        ADD_FAILURE() << "no menu item " << item;
    }
    // Qt's own record of the active window, which the window system keeps.
    std::shared_ptr<void> anotherProgramInFront() override
    {
        QApplication::setActiveWindow(nullptr);
        EXPECT_EQ(QApplication::activeWindow(), nullptr);
        // The token undoes nothing when it is let go: it holds a plain int, and no window is made
        // active again.
        return std::make_shared<int>(0);
    }

    void clickSoon(const tk::Layout& layout, std::string_view button) override
    {
        // Runs once the event loop turns, after this call has returned. The layout is held by
        // reference and the name as a view, so both must live until then.
        QTimer::singleShot(0, [this, &layout, button] { click(layout, button); });
    }

    Reported runThroughReports(const std::function<void()>& behindTheBox) override
    {
        Reported run;
        QTimer watch;
        // The timer goes on ticking in the message box's own event loop, which is how the box can
        // be read and closed while application.run() is still waiting for it.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                run.reports.push_back({box->windowTitle().toStdString(), box->text().toStdString()});
                // "qt_msgbox_label" is the name Qt gives the label with the box's text. Only the
                // first box is copied from: afterwards `copied` holds two texts, the one taken
                // with the mouse and the one taken with the keys.
                if (auto* text = box->findChild<QLabel*>("qt_msgbox_label"); text && run.copied.empty()) {
                    // Selected with the mouse, from its first letter to past
                    // its last, and copied with the keys.
                    QApplication::clipboard()->clear();
                    // The clipboard is emptied before each of the two copies, so one that doesn't
                    // work shows up as an empty text and not as what was there before.
                    QTest::mousePress(text, Qt::LeftButton, {}, QPoint(0, 1));
                    QTest::mouseMove(text, QPoint(text->width() - 1, text->height() - 1));
                    QTest::mouseRelease(text, Qt::LeftButton, {}, QPoint(text->width() - 1, text->height() - 1));
                    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
                    run.copied.push_back(QApplication::clipboard()->text().toStdString());
                    // Clicked into, selected with the keys from its start
                    // to its end, and copied.
                    QApplication::clipboard()->clear();
                    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(0, 1));
                    QTest::keyClick(text, Qt::Key_Home, Qt::ControlModifier);
                    QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
                    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
                    run.copied.push_back(QApplication::clipboard()->text().toStdString());
                }
                // Called while the box is still up and modal, so it can try the windows behind it.
                // accept() must come after, and closing the box leaves the next tick free to find
                // the next report.
                behindTheBox();
                box->accept();
            }
        });
        watch.start(10);
        // Ends a run that would otherwise hang, and the status 99 tells it from one that ended by
        // itself.
        QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
        const fs::path errors = guard::folder().freshFolder("stderr") / "stderr.txt";
        // What is still buffered belongs to the real stderr, and would land in the file if it were
        // flushed after the switch.
        std::fflush(stderr);
        const int saved = dup(STDERR_FILENO);
        const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Redirects the descriptor and not the stream, so text written straight to descriptor 2 is
        // caught as well.
        dup2(file, STDERR_FILENO);
        run.status = application.run();
        // Flushed before the descriptor is put back, or the last lines of the run would miss the
        // file.
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        close(file);
        run.standardError = takeFile(errors);
        return run;
    }
    bool onScreen(const tk::Layout& layout, std::string_view name) override
    {
        QWidget* w = control(layout, name, toLookAt);
        // isHidden() speaks of the control itself; isVisible() would also be false when a window
        // around it is hidden.
        return w && !w->isHidden();
    }
    std::string textOf(const tk::Layout& layout, std::string_view name) override
    {
        QWidget* w = control(layout, name, toLookAt);
        if (auto* box = qobject_cast<QLineEdit*>(w))
            return box->text().toStdString();
        // A button's text comes with its '&' mark, if it has one. A control that is neither a line
        // edit nor a button gives an empty text.
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            return button->text().toStdString();
        return {};
    }

    void click(const tk::Layout& layout, std::string_view button) override
    {
        // Sent to the button itself, while clickWithTheMouse() goes through the window and is
        // subject to modality.
        if (QWidget* w = control(layout, button))
            QTest::mouseClick(w, Qt::LeftButton);
    }

    void press(const tk::Layout& layout, std::string_view control, Key key) override
    {
        // An empty name sends the key to the window itself. The parameter hides the method of the
        // same name, hence `this->control` in the next line.
        QWidget* client = control.empty() ? clientOf(layout) : nullptr;
        QWidget* focus = client ? client->window() : this->control(layout, control);
        if (!focus)
            return;
        focus->setFocus();
        const std::map<Key, Qt::Key> keys{
            {Key::escape, Qt::Key_Escape}, {Key::enter, Qt::Key_Enter}, {Key::returnKey, Qt::Key_Return},
            {Key::tab, Qt::Key_Tab}};
        QTest::keyClick(focus, keys.at(key));
        // Handles what the key has queued, so the caller finds its effects done.
        QApplication::processEvents();
    }

    void closeAll() override
    {
        tk::WindowCore::closeAll();
        // deleteLater() leaves an object waiting for an event loop, and processEvents() alone
        // doesn't delete it. Sending these events here destroys the closed windows at once, so
        // nativeObjects() no longer counts them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void shortcut(const tk::Layout& layout, char letter) override
    {
        if (QWidget* client = clientOf(layout))
            QTest::keyClick(client->window(), Qt::Key(Qt::Key_A + (letter - 'A')), Qt::ControlModifier);
    }

    int runWith(const std::function<void()>& inTheRun, std::chrono::milliseconds time, int status) override
    {
        // Queued ahead of the exit that runFor() sets up, so the work starts from within the
        // running event loop.
        QTimer::singleShot(0, inTheRun);
        return runFor(time, status);
    }

    int runFor(std::chrono::milliseconds time, int status) override
    {
        QTimer::singleShot(time, [status] { QCoreApplication::exit(status); });
        // Returns `status` when the time ran out; another value means that something else ended
        // the run.
        return application.run();
    }

    // A control of the pet window, for what only Qt can do to it.
    static QWidget* petControl(Desk& desk, std::string_view name)
    {
        // The cast holds because makeDesk() below builds a QtDesk. The lookup is one to act on, so
        // it also makes the pet window the active one.
        return static_cast<QtDesk&>(desk).control(Form2::layout, name);
    }

private:
    enum Use { toActOn, toLookAt };
    QWidget* control(const tk::Layout& layout, std::string_view name, Use use = toActOn)
    {
        QWidget* client = use == toActOn ? clientOf(layout) : seen(layout);
        // Searched from the window and not from its client area, so that widgets beside the client
        // are found too.
        QWidget* found = client ? client->window()->findChild<QWidget*>(qs(name)) : nullptr;
        if (!found)
            ADD_FAILURE() << "no control " << name;
        return found;
    }
    static QString qs(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

    // The client area of the window shown for `layout`: the one with its
    // caption that holds its first control.
    // To be acted on, it is made the active window, as the desktop does with
    // a window just shown; to be looked at, it is found as it is.
    static QWidget* clientOf(const tk::Layout& layout)
    {
        QWidget* client = seen(layout);
        // Waits until the window is active, for key presses and focus changes depend on it.
        if (client)
            qtscreen::active(client->window());
        return client;
    }
    static QWidget* seen(const tk::Layout& layout)
    {
        QWidget* client = find(layout);
        if (!client)
            ADD_FAILURE() << "no window " << layout.caption << " on screen";
        return client;
    }
    static QWidget* find(const tk::Layout& layout)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && isFor(w, layout))
                return w->findChild<QWidget*>("client");
        return nullptr;
    }
    static bool isFor(QWidget* window, const tk::Layout& layout)
    {
        // A message box may bear the caption of a window, so it is ruled out by type. The first
        // control tells apart two windows with one caption; a layout without controls is matched
        // by caption alone.
        return window->windowTitle() == qs(layout.caption) && !qobject_cast<QMessageBox*>(window)
            && (layout.controls.empty() || window->findChild<QWidget*>(qs(layout.controls[0].name)));
    }

    std::vector<std::unique_ptr<QObject>> watches; // of whenShown, until the desk goes

    static Shot shotOf(const QImage& image)
    {
        // One format for all sources makes shots comparable. pixel() gives 0xFF in the top byte,
        // so 0xFF102030 is stored as 0x102030; pixel (x, y) lands at y * width + x.
        const QImage plain = image.convertToFormat(QImage::Format_RGB32);
        Shot shot{plain.width(), plain.height(), {}};
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                shot.pixels.push_back(plain.pixel(x, y) & 0xFFFFFFu);
        return shot;
    }
};

} // namespace

std::unique_ptr<Desk> makeDesk() { return std::make_unique<QtDesk>(); }

// Each row expects the pet window to be on screen and sets up the focus it needs, so the rows
// don't depend on their order.
std::vector<Repaint> repaints()
{
    return {
            Repaint{"a Tab that brings the focus to the box",
                    [](Desk& desk) {
                        QWidget* box = QtDesk::petControl(desk, "img");
                        // Stops at the box or after eight Tabs; the expectation below then tells
                        // whether the box was reached.
                        for (int i = 0; i < 8 && QApplication::focusWidget() != box; ++i)
                            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                        EXPECT_EQ(QApplication::focusWidget(), box);
                    }},
            Repaint{"a click on the box",
                    [](Desk& desk) { QTest::mouseClick(QtDesk::petControl(desk, "img"), Qt::LeftButton); }},
            Repaint{"a click in the speech line while the box has the focus",
                    [](Desk& desk) {
                        QWidget* box = QtDesk::petControl(desk, "img");
                        // The box must have the focus first, so that the click takes it away and
                        // the focus mark has to be cleared from the picture.
                        box->setFocus();
                        QTest::mouseClick(QtDesk::petControl(desk, "testo"), Qt::LeftButton);
                    }},
            Repaint{"the about window opened and closed with the focus in the box",
                    [](Desk& desk) {
                        QWidget* box = QtDesk::petControl(desk, "img");
                        box->setFocus();
                        // Set before the key is sent, so that the closing is already due when
                        // Ctrl+A brings the window up.
                        QTimer::singleShot(20, [] { qtscreen::topLevel("Informazioni sull'autore")->close(); });
                        QTest::keyClick(QtDesk::petControl(desk, "testo")->window(), Qt::Key_A, Qt::ControlModifier);
                    }},
            Repaint{"the window resized", [](Desk& desk) {
                        QWidget* pet = QtDesk::petControl(desk, "img")->window();
                        // Grows the window by 60 across and 40 down from whatever size it has.
                        pet->resize(pet->size() + QSize(60, 40));
                    }},
            Repaint{"the window minimised and restored",
                    [](Desk& desk) {
                        QWidget* pet = QtDesk::petControl(desk, "img")->window();
                        pet->showMinimized();
                        // Lets the minimising take effect before the window is restored; without
                        // it the two changes could follow each other with no event handled between
                        // them.
                        QApplication::processEvents();
                        pet->showNormal();
                    }},
    };
}
