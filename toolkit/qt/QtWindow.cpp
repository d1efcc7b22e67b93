#include "QtWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

#include "../BmpCheck.h"
#include "../Dispatch.h"
#include "../Failure.h"
#include "../Layout.h"
#include "../Pictures.h"
#include "../Twips.h"

namespace tk::qt {

namespace {

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QColor colour(Colour bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

double dotsPerInch() { return QGuiApplication::primaryScreen()->logicalDotsPerInch(); }

QRect pixels(const Twips& t)
{
    const double dpi = dotsPerInch();
    return {toPixels(t.left, dpi), toPixels(t.top, dpi), toPixels(t.width, dpi), toPixels(t.height, dpi)};
}

QString embeddedPicture(EmbeddedPicture picture)
{
    switch (picture) {
    case EmbeddedPicture::title: return QStringLiteral(":/covarella/title.bmp");
    case EmbeddedPicture::about: return QStringLiteral(":/covarella/about.bmp");
    case EmbeddedPicture::none: break;
    }
    return {};
}

// The client area: a flat colour and, where the layout gives one, a picture
// at its own size in the top-left corner, cut off by the window's edges.
class ClientArea final : public QWidget {
public:
    ClientArea(QWidget* parent, std::optional<Colour> background, EmbeddedPicture picture)
        : QWidget(parent)
    {
        if (picture != EmbeddedPicture::none)
            image.load(embeddedPicture(picture));
        if (background) {
            QPalette shades = palette();
            shades.setColor(QPalette::Window, colour(*background));
            setPalette(shades);
        }
        setAutoFillBackground(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!image.isNull())
            QPainter(this).drawImage(0, 0, image);
    }

private:
    QImage image;
};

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

class PictureBox final : public QLabel {
public:
    explicit PictureBox(QWidget* parent) : QLabel(parent)
    {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setFocusPolicy(Qt::StrongFocus);
    }
};

} // namespace

class TopLevel final : public QWidget {
public:
    explicit TopLevel(QtWindow& owner) : owner(owner) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->accept();
        owner.unload();
    }

private:
    QtWindow& owner;
};

QtWindow::QtWindow(const Layout& layout)
    : top(std::make_unique<TopLevel>(*this)), schedule(Schedule::Clock::now())
{
    top->setWindowTitle(qs(layout.caption));
    QMenuBar* bar = createMenus(layout);

    auto* client = new ClientArea(top.get(), layout.background, layout.picture);
    client->setObjectName(QStringLiteral("client"));
    client->setMinimumSize(1, 1);
    auto* column = new QVBoxLayout(top.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setMenuBar(bar);
    column->addWidget(client);

    for (const Control& c : layout.controls)
        createControl(c, c.parent.empty() ? client : control(c.parent));
    for (std::string_view name : layout.tabOrder)
        tabOrder.push_back(control(name));
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // The layout gives the client area; the menu bar goes above it.
    const QRect area = pixels(layout.client);
    const int barHeight = bar ? bar->sizeHint().height() : 0;
    top->setGeometry(area.x(), area.y() - barHeight, area.width(), area.height() + barHeight);

    for (const Timer& timer : layout.timers) {
        schedule.add(timer.interval);
        timerNames.emplace_back(timer.name);
    }
    clock = new QTimer(top.get());
    clock->setSingleShot(true);
    clock->setTimerType(Qt::PreciseTimer);
    QObject::connect(clock, &QTimer::timeout, top.get(), [this] { tick(); });
    arm();
}

QMenuBar* QtWindow::createMenus(const Layout& layout)
{
    if (layout.menus.empty())
        return nullptr;
    auto* bar = new QMenuBar(top.get());
    for (const Menu& menu : layout.menus) {
        QMenu* dropDown = bar->addMenu(qs(menu.caption));
        for (const MenuItem& item : menu.items) {
            QAction* action = dropDown->addAction(qs(item.caption));
            if (item.ctrlKey) {
                shortcuts.emplace_back(Qt::CTRL | Qt::Key(Qt::Key_A + (item.ctrlKey - 'A')));
                action->setShortcut(shortcuts.back());
                top->addAction(action); // so the shortcut works with the menu closed
            }
            QObject::connect(action, &QAction::triggered, top.get(), [this, name = std::string(item.name)] { fire(name); });
        }
    }
    return bar;
}

void QtWindow::createControl(const Control& c, QWidget* parent)
{
    QWidget* widget = nullptr;
    switch (c.kind) {
    case Kind::Button: {
        auto* button = new QPushButton(qs(c.text), parent);
        button->setAutoDefault(true); // Enter presses the button that has the focus
        QObject::connect(button, &QPushButton::clicked, top.get(), [this, name = std::string(c.name)] { fire(name); });
        widget = button;
        break;
    }
    case Kind::TextBox: {
        auto* line = new TextBox(parent, shortcuts);
        line->setText(qs(c.text));
        widget = line;
        break;
    }
    case Kind::Frame:
        widget = new QGroupBox(parent); // shows the window's ground through it
        break;
    case Kind::PictureBox:
        widget = new PictureBox(parent);
        break;
    }
    widget->setObjectName(qs(c.name));
    widget->setGeometry(pixels(c.place));
    widget->setVisible(c.visible);
    controls.emplace(std::string(c.name), widget);
}

QtWindow::~QtWindow() = default;

QWidget* QtWindow::control(std::string_view name) const
{
    auto it = controls.find(name);
    if (it == controls.end())
        throw std::logic_error("no control named " + std::string(name));
    return it->second;
}

void QtWindow::on(std::string_view name, std::function<void()> handler)
{
    handlers.insert_or_assign(std::string(name), std::move(handler));
}

void QtWindow::fire(const std::string& name)
{
    if (!loaded)
        return;
    if (auto it = handlers.find(name); it != handlers.end())
        dispatch(it->second);
}

void QtWindow::arm()
{
    if (timerNames.empty() || !loaded)
        return;
    using namespace std::chrono;
    const auto wait = ceil<milliseconds>(schedule.next() - Schedule::Clock::now());
    clock->start(std::max<milliseconds::rep>(wait.count(), 0));
}

void QtWindow::tick()
{
    const auto due = schedule.takeDue(Schedule::Clock::now());
    arm(); // before the handlers, which may run an event loop of their own
    for (std::size_t index : due) {
        if (!loaded || ending())
            return;
        fire(timerNames[index]);
    }
}

bool QtWindow::visible(std::string_view name) const { return !control(name)->isHidden(); }

void QtWindow::setVisible(std::string_view name, bool visible) { control(name)->setVisible(visible); }

std::string QtWindow::text(std::string_view name) const
{
    QWidget* widget = control(name);
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line->text().toStdString();
    if (auto* button = qobject_cast<QPushButton*>(widget))
        return button->text().toStdString();
    throw std::logic_error(std::string(name) + " has no text");
}

void QtWindow::setText(std::string_view name, std::string_view text)
{
    QWidget* widget = control(name);
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line->setText(qs(text));
    if (auto* button = qobject_cast<QPushButton*>(widget))
        return button->setText(qs(text));
    throw std::logic_error(std::string(name) + " has no text");
}

void QtWindow::setPicture(std::string_view name, std::string_view rootRelativePath)
{
    auto* box = qobject_cast<QLabel*>(control(name));
    if (!box)
        throw std::logic_error(std::string(name) + " is no picture box");
    const platform::PictureFile file = platform::pictureFile(rootRelativePath);
    const std::vector<std::uint8_t> bytes = readCheckedBmp(file.path, file.shown);
    QImage image;
    if (!image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP"))
        throw PictureError(file.shown, "il file non è un'immagine leggibile");
    box->setPixmap(QPixmap::fromImage(image));
}

void QtWindow::focusFirst()
{
    for (QWidget* widget : tabOrder)
        if (!widget->isHidden() && widget->focusPolicy() & Qt::TabFocus) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
}

void QtWindow::show()
{
    top->show();
    top->raise();
    top->activateWindow();
    focusFirst();
}

void QtWindow::showModal()
{
    // No transient parent: window managers would move the window over its
    // parent, and its place on the screen is the layout's.
    const QPointer<QWidget> previous = QApplication::activeWindow();
    top->setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    modalLoop = &loop;
    loop.exec();
    // This window may be gone by now: touch nothing of it. The window the
    // user came from gets the keyboard back.
    if (previous && previous->isVisible())
        previous->activateWindow();
}

void QtWindow::unload()
{
    if (!loaded)
        return;
    loaded = false;
    clock->stop();
    top->hide();
    if (modalLoop)
        modalLoop->quit();
    release(*this);
}

} // namespace tk::qt
