// SPDX-License-Identifier: MIT
// The three windows as the Qt build shows them, on the offscreen platform.
// ctest runs every test in a process of its own: a test may end the program.
#include <gtest/gtest.h>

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

class Windows : public testing::Test {
public:
    void SetUp() override
    {
        guard::remove(pictureFolder());
        layOutPictures(ASSETS_DIR);
    }

    static QWidget* topLevel(const QString& title)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == title && !qobject_cast<QMessageBox*>(w))
                return active(w);
        return nullptr;
    }

    static QWidget* petWindow()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->findChild<QWidget*>("pul4"))
                return active(w);
        return nullptr;
    }

    // As the desktop would, make the newly shown window the active one.
    static QWidget* active(QWidget* window)
    {
        if (window && !window->isActiveWindow()) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        }
        return window;
    }

    template <typename T = QWidget>
    static T* control(QWidget* window, const char* name)
    {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    static QRect clientArea(QWidget* window)
    {
        QWidget* client = window->findChild<QWidget*>("client");
        return {client->mapToGlobal(QPoint(0, 0)), client->size()};
    }

    static void click(QWidget* window, const char* button) { QTest::mouseClick(control(window, button), Qt::LeftButton); }

    // What the picture box shows from the top-left corner of its inside, read
    // from its pixels; the focus mark, drawn over the picture, is left out.
    static QImage shownIn(QWidget* box, QSize size)
    {
        const bool focused = box->hasFocus();
        box->clearFocus();
        const QImage shown =
            box->grab(QRect(box->contentsRect().topLeft(), size)).toImage().convertToFormat(QImage::Format_RGB32);
        if (focused)
            box->setFocus();
        return shown;
    }
    static bool shows(QWidget* box, const QImage& picture)
    {
        return shownIn(box, picture.size()) == picture.convertToFormat(QImage::Format_RGB32);
    }
    static QImage file(pet::Picture picture) { return QImage(QString::fromStdString(pictureOnDisk(picture).string())); }

    tk::Application application;
};

PixelRect pixels(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

TEST_F(Windows, ThePetWindowShowsEveryControlInItsPlaceAndState)
{
    Form1::show();
    click(topLevel("Covarella"), "Command1");
    QWidget* pet = petWindow();
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->windowTitle(), "Covarella");
    expectPlace(pixels(clientArea(pet)), petClient, "client area");
    EXPECT_EQ(pet->findChild<QWidget*>("client")->palette().color(QPalette::Window), QColor(192, 192, 192));

    const std::map<std::string, const char*> kinds{{"pul4", "QPushButton"}, {"pul3", "QPushButton"},
                                                    {"pul2", "QPushButton"}, {"pul6", "QPushButton"},
                                                    {"pul9", "QPushButton"}, {"Frame", "QFrame"},
                                                    {"img", "QFrame"},       {"testo", "QLineEdit"}};
    for (const ExpectedControl& e : petControls) {
        QWidget* w = control(pet, e.name);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->inherits(kinds.at(e.name))) << e.name;
        expectPlace(pixels(w->geometry()), e.place, e.name);
        EXPECT_EQ(!w->isHidden(), e.visible) << e.name;
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            EXPECT_EQ(b->text(), e.caption);
        } else if (auto* t = qobject_cast<QLineEdit*>(w)) {
            EXPECT_EQ(t->text(), e.caption);
        }
    }
    EXPECT_EQ(control(pet, "img")->parentWidget(), control(pet, "Frame"));
    {
        auto* box = control(pet, "img");
        const QImage inside = shownIn(box, box->contentsRect().size());
        QImage ground(inside.size(), inside.format());
        ground.fill(box->palette().color(box->backgroundRole()));
        EXPECT_EQ(inside, ground) << "no picture at load";
    }

    const QStringList names{"pul2", "Frame", "img", "pul4", "testo", "pul6", "pul3", "pul9"};
    QStringList order;
    QWidget* w = control(pet, "pul2");
    do {
        if (names.contains(w->objectName()))
            order << w->objectName();
        w = w->nextInFocusChain();
    } while (w != control(pet, "pul2"));
    EXPECT_EQ(order, names);
    EXPECT_EQ(QApplication::focusWidget(), control(pet, "img")) << "pul2 is hidden and a frame takes no focus";

    // Enlarging the window leaves everything where it was.
    pet->resize(900, 700);
    QApplication::processEvents();
    expectPlace(pixels(control(pet, "testo")->geometry()), petControl("testo").place, "testo after resize");
    expectPlace(pixels(control(pet, "pul4")->geometry()), petControl("pul4").place, "pul4 after resize");
}

TEST_F(Windows, ThePetWindowsMenusCarryTheProgramsTwoCommands)
{
    Form2::show();
    QMenuBar* bar = petWindow()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    const auto menus = bar->actions();
    ASSERT_EQ(menus.size(), 2);
    const struct {
        QString menu, item, shortcut;
    } expected[] = {{"Esci", "Esci", "Ctrl+E"}, {"Informazioni", "Informazioni sull' autore", "Ctrl+A"}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(menus[i]->text(), expected[i].menu);
        const auto items = menus[i]->menu()->actions();
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items[0]->text(), expected[i].item);
        EXPECT_EQ(items[0]->shortcut().toString(), expected[i].shortcut);
    }
}

TEST_F(Windows, EveryWindowCarriesTheChicksIconTheRightWayUp)
{
    Form1::show();
    const QIcon icon = topLevel("Covarella")->windowIcon();
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{32, 32}, {16, 16}, {48, 48}, {256, 256}}));
    const QImage chick = icon.pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(chick.pixel(16, 22), qRgb(0xFF, 0x8C, 0x1A)) << "the beak, below the eyes";
    EXPECT_EQ(chick.pixel(16, 10), qRgb(0xFF, 0xD2, 0x3F)) << "the forehead";
    EXPECT_EQ(qAlpha(chick.pixel(1, 30)), 0) << "the ground around the head";
}

TEST_F(Windows, TheTitleWindowHasItsPictureAndAFocusedOk)
{
    Form1::show();
    QWidget* title = topLevel("Covarella");
    ASSERT_NE(title, nullptr);
    expectPlace(pixels(clientArea(title)), titleClient, "client area");
    auto* ok = control<QPushButton>(title, "Command1");
    EXPECT_EQ(ok->text(), "OK");
    expectPlace(pixels(ok->geometry()), okButton, "Command1");
    EXPECT_EQ(QApplication::focusWidget(), ok);
    QFile embedded(":/covarella/title.bmp");
    EXPECT_EQ(embedded.size(), qint64(fs::file_size(fs::path(ASSETS_DIR) / "title.bmp"))) << "the title picture, whole";
    const QImage shot = title->findChild<QWidget*>("client")->grab().toImage();
    EXPECT_EQ(shot.pixelColor(380, 380), QColor(Qt::yellow)) << "the picture's yellow ground";
}

TEST_F(Windows, OkLeavesExactlyThePetWindow)
{
    Form1::show();
    click(topLevel("Covarella"), "Command1");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    QStringList shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown << w->windowTitle();
    EXPECT_EQ(shown, QStringList{"Covarella"});
    EXPECT_NE(petWindow(), nullptr);
}

TEST_F(Windows, ClosingTheTitleWindowEndsTheProgramWithoutThePetWindow)
{
    Form1::show();
    bool petShown = false;
    QTimer::singleShot(0, [] { topLevel("Covarella")->close(); });
    QTimer::singleShot(50, [&] { petShown = petWindow() != nullptr; });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(application.run(), 0);
    EXPECT_FALSE(petShown);
}

TEST_F(Windows, ClosingThePetWindowEndsTheProgram)
{
    Form1::show();
    click(topLevel("Covarella"), "Command1");
    QTimer::singleShot(0, [] { petWindow()->close(); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(application.run(), 0);
}

TEST_F(Windows, CtrlEInTheSpeechLineEndsTheProgramWhileANeedShows)
{
    Form2::show();
    auto* line = control<QLineEdit>(petWindow(), "testo");
    line->setFocus();
    line->setText("ho fame");
    QTimer::singleShot(0, [line] { QTest::keyClick(line, Qt::Key_E, Qt::ControlModifier); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(application.run(), 0);
}

TEST_F(Windows, CtrlAInTheSpeechLineOpensTheAboutWindowModallyEveryTime)
{
    Form2::show();
    QWidget* pet = petWindow();
    auto* line = control<QLineEdit>(pet, "testo");
    line->setText("ciao");
    for (int time = 0; time < 2; ++time) {
        active(pet);
        line->setFocus();
        bool checked = false;
        QTimer::singleShot(20, [&] {
            QWidget* about = topLevel("Informazioni sull'autore");
            ASSERT_NE(about, nullptr);
            checked = true;
            EXPECT_EQ(QApplication::activeModalWidget(), about) << "the pet window takes no input";
            expectPlace(pixels(clientArea(about)), aboutClient, "client area");
            EXPECT_EQ(about->findChild<QWidget*>("client")->grab().toImage().pixelColor(390, 5), QColor(Qt::white));
            about->close();
        });
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier); // returns once the about window is closed
        EXPECT_TRUE(checked);
        EXPECT_EQ(topLevel("Informazioni sull'autore"), nullptr);
        EXPECT_EQ(line->text(), "ciao") << "Ctrl+A went to the menu, not to the text";
    }
}

TEST_F(Windows, ThePetWindowsButtonsPlayTheGame)
{
    Form2::show();
    QWidget* pet = petWindow();
    auto* img = control(pet, "img");
    click(pet, "pul4");
    EXPECT_TRUE(control(pet, "pul4")->isHidden());
    for (const char* name : {"pul3", "pul2", "pul6", "pul9"})
        EXPECT_FALSE(control(pet, name)->isHidden()) << name;
    EXPECT_TRUE(shows(img, file(pet::Picture::uovo)));

    control<QLineEdit>(pet, "testo")->setText("ho fame");
    click(pet, "pul2");
    EXPECT_EQ(control<QLineEdit>(pet, "testo")->text(), "");

    // A picture changed on disk shows the next time it is shown.
    const corpus::Bytes file = corpus::build({.width = 2, .height = 2}); // two by two, black
    std::ofstream(pictureFolder() / "mangiare.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    click(pet, "pul2");
    EXPECT_TRUE(shows(img, Windows::file(pet::Picture::mangiare)));
    const QColor ground = img->palette().color(img->backgroundRole());
    EXPECT_EQ(shownIn(img, QSize(3, 3)).pixelColor(2, 2), ground) << "the box's ground beside the small picture";

    click(pet, "pul9");
    EXPECT_FALSE(control(pet, "pul4")->isHidden());
    EXPECT_TRUE(control(pet, "pul9")->isHidden());
}

// A picture that cannot be loaded: the report, then the end, status 1.
struct Broken {
    const char* story;
    friend void PrintTo(const Broken& b, std::ostream* os) { *os << b.story; }
    std::function<void()> breakIt;
    const char* reason;
};

class BrokenPicture : public Windows, public testing::WithParamInterface<Broken> {};

TEST_P(BrokenPicture, IsReportedInItalianAndEndsTheProgramBeforeAnythingChanges)
{
    GetParam().breakIt();
    Form2::show();
    QWidget* pet = petWindow();
    auto* line = control<QLineEdit>(pet, "testo");
    line->setText("ciao");
    QString report;
    bool untouched = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            report = box->text();
            untouched = !control(pet, "pul4")->isHidden() && control(pet, "pul9")->isHidden() && line->text() == "ciao";
            box->accept();
        }
    });
    watch.start(10);
    QTimer::singleShot(0, [&] { click(pet, "pul4"); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(application.run(), 1);
    EXPECT_TRUE(report.contains(QString::fromStdString((pictureFolder() / "uovo.bmp").string()))) << report.toStdString();
    EXPECT_TRUE(report.contains(QString::fromUtf8(GetParam().reason))) << report.toStdString();
    EXPECT_TRUE(report.contains("Impossibile caricare l'immagine"));
    EXPECT_TRUE(untouched);
}

void writeFile(const char* name, const std::string& bytes)
{
    guard::remove(pictureFolder() / name);
    std::ofstream(pictureFolder() / name, std::ios::binary) << bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Qt, BrokenPicture,
    testing::Values(Broken{"missing", [] { guard::remove(pictureFolder() / "uovo.bmp"); }, "non esiste"},
                    Broken{"no picture folder", [] { guard::remove(pictureFolder()); }, "non esiste"},
                    Broken{"a PNG named .bmp", [] { writeFile("uovo.bmp", "\x89PNG\r\n\x1a\n0000IHDR"); },
                           "non è un'immagine BMP"},
                    Broken{"cut short", [] { fs::resize_file(pictureFolder() / "uovo.bmp", 5000); }, "troncato"},
                    Broken{"a FIFO", [] {
                               guard::remove(pictureFolder() / "uovo.bmp");
                               mkfifo((pictureFolder() / "uovo.bmp").c_str(), 0600);
                           }, "non è un file normale"}),
    StoryName());

// Every file of the project's own corpus, through the real picture box.
class OwnCorpusOnScreen : public Windows, public testing::WithParamInterface<corpus::File> {};

TEST_P(OwnCorpusOnScreen, IsShownOrRefusedAsTheCheckSays)
{
    const corpus::File& file = GetParam();
    tk::Window& window = tk::load(Form2::layout);
    guard::remove(pictureFolder() / "prova.bmp");
    std::ofstream(pictureFolder() / "prova.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.bytes.data()), std::streamsize(file.bytes.size()));
    if (file.accepted) {
        EXPECT_NO_THROW(window.setPicture("img", "\\covarella\\prova.bmp", "prova"));
    } else {
        EXPECT_THROW(window.setPicture("img", "\\covarella\\prova.bmp", "prova"), tk::PictureError);
    }
}

INSTANTIATE_TEST_SUITE_P(Qt, OwnCorpusOnScreen, testing::ValuesIn(corpus::files()), StoryName());

// Qt's own texts in Italian: the speech line's context menu. (The failure
// report's text gives no menu: it is copied with the keys.) Run with the rest,
// and again with Qt's Italian catalogue hidden from the program
// (COVARELLA_TEST_NO_CATALOGUE).
TEST_F(Windows, QtsOwnTextsReadInItalian)
{
    const bool catalogue =
        QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_it.qm"));
    EXPECT_EQ(catalogue, std::getenv("COVARELLA_TEST_NO_CATALOGUE") == nullptr) << "Qt's Italian catalogue at hand";
    Form2::show();
    std::unique_ptr<QMenu> menu(control<QLineEdit>(petWindow(), "testo")->createStandardContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text().remove('&').section('\t', 0, 0);
    for (const char* italian : {"Annulla", "Rifai", "Taglia", "Copia", "Incolla", "Elimina", "Seleziona tutto"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(italian))) << italian << " in " << texts.join(", ").toStdString();
}

// With nobody typing, the speech line's caret rests after a while, as the
// desktops' carets do, so that the program does not wake for it; the next
// key makes it blink again. (The rest's own wait is cut short here.)
TEST_F(Windows, TheSpeechLinesCaretRestsWithoutTypingAndBlinksAgainAtAKey)
{
    const int blinking = QApplication::cursorFlashTime();
    ASSERT_GT(blinking, 0);
    Form2::show();
    auto* line = control<QLineEdit>(petWindow(), "testo");
    line->setFocus();
    QApplication::processEvents();
    auto* rest = line->findChild<QTimer*>();
    ASSERT_NE(rest, nullptr);
    EXPECT_TRUE(rest->isActive()) << "the wait for the rest starts with the focus";
    EXPECT_EQ(rest->interval(), 10000) << "GNOME's own wait";
    rest->start(0);
    QTest::qWait(20);
    EXPECT_EQ(QApplication::cursorFlashTime(), 0) << "the caret rests";
    QTest::keyClick(line, Qt::Key_A);
    EXPECT_EQ(QApplication::cursorFlashTime(), blinking) << "a key makes it blink again";
    EXPECT_TRUE(rest->isActive());
}

// The screen as the Qt build shows it: places in Qt's device-independent
// pixels, shots in the screen's own.
class QtDesk final : public Desk {
public:
    QtDesk()
    {
        guard::remove(pictureFolder());
        layOutPictures(ASSETS_DIR);
    }

    int layoutDpi() override { return 96; }
    int screenDpi() override { return qRound(QGuiApplication::primaryScreen()->devicePixelRatio() * 96); }

    PixelRect place(const tk::Layout& layout, std::string_view control) override
    {
        QWidget* client = clientOf(layout);
        auto* w = client ? client->findChild<QWidget*>(QString::fromUtf8(control.data(), qsizetype(control.size())))
                         : nullptr;
        if (!w) {
            ADD_FAILURE() << "no control " << control;
            return {};
        }
        const QPoint at = w->mapTo(client, QPoint(0, 0));
        return {at.x(), at.y(), w->width(), w->height()};
    }

    Shot shot(const tk::Layout& layout) override
    {
        QWidget* client = clientOf(layout);
        return client ? shotOf(client->grab().toImage()) : Shot{};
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
        return w ? shotOf(w->grab(w->contentsRect()).toImage()) : Shot{};
    }

    void focus(const tk::Layout& layout, std::string_view name) override
    {
        // With the Tab key: Fusion marks the focus only once the keyboard has moved it.
        QWidget* w = control(layout, name);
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
        return w ? shotOf(Windows::shownIn(w, QSize(width, height))) : Shot{};
    }

    Shot reference(const std::filesystem::path& png) override
    {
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
        for (QWidget* w : QApplication::topLevelWidgets())
            shown += w->isVisible() && isFor(w, layout);
        return shown;
    }
    // A modal window blocks every other.
    bool takesInput(const tk::Layout& layout) override
    {
        QWidget* client = find(layout);
        QWidget* modal = QApplication::activeModalWidget();
        return client && client->window()->isEnabled() && (!modal || modal == client->window());
    }
    void whenShown(const tk::Layout& layout, std::function<void()> then) override
    {
        struct Watch final : QObject {
            const tk::Layout& layout;
            std::function<void()> then;
            Watch(const tk::Layout& layout, std::function<void()> then) : layout(layout), then(std::move(then)) {}
            bool eventFilter(QObject* o, QEvent* e) override
            {
                if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()
                    && isFor(static_cast<QWidget*>(o), layout))
                    then();
                return false;
            }
        };
        watches.push_back(std::make_unique<Watch>(layout, std::move(then)));
        qApp->installEventFilter(watches.back().get());
    }

    Heard heard(const tk::Layout& layout, std::string_view name) override
    {
        QWidget* client = seen(layout);
        QWidget* w = name.empty() ? (client ? client->window() : nullptr) : control(layout, name, toLookAt);
        QAccessibleInterface* object = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
        if (!object)
            return {};
        const std::map<QAccessible::Role, Role> roles{{QAccessible::Dialog, Role::dialog},
                                                      {QAccessible::Window, Role::frame},
                                                      {QAccessible::Graphic, Role::graphic},
                                                      {QAccessible::EditableText, Role::text}};
        const auto role = roles.find(object->role());
        return {role == roles.end() ? Role::other : role->second, object->text(QAccessible::Name).toStdString(),
                object->text(QAccessible::Description).toStdString()};
    }
    int caretIn(const tk::Layout& layout, std::string_view name) override
    {
        auto* box = qobject_cast<QLineEdit*>(control(layout, name, toLookAt));
        return box ? box->cursorPosition() : -1;
    }

    std::size_t nativeObjects() override { return std::size_t(QApplication::allWidgets().size()); }
    std::size_t openHandles() override
    {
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
        if (QWidget* w = control(layout, name, toLookAt))
            QTest::keyClick(w->window()->windowHandle(), Qt::Key(Qt::Key_A + (letter - 'A')), Qt::ControlModifier);
    }
    void clickWithTheMouse(const tk::Layout& layout, std::string_view button) override
    {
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
        return std::make_shared<int>(0);
    }

    void clickSoon(const tk::Layout& layout, std::string_view button) override
    {
        QTimer::singleShot(0, [this, &layout, button] { click(layout, button); });
    }

    Reported runThroughReports(const std::function<void()>& behindTheBox) override
    {
        Reported run;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                run.reports.push_back(box->text().toStdString());
                // Selected and copied with the keyboard, as with the mouse.
                QApplication::clipboard()->clear();
                if (auto* text = box->findChild<QLabel*>("qt_msgbox_label")) {
                    text->setFocus();
                    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
                }
                if (!run.copied)
                    run.copied = QApplication::clipboard()->text().toStdString();
                behindTheBox();
                box->accept();
            }
        });
        watch.start(10);
        QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
        const fs::path errors = guard::folder().freshFolder("stderr") / "stderr.txt";
        std::fflush(stderr);
        const int saved = dup(STDERR_FILENO);
        const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, STDERR_FILENO);
        run.status = application.run();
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
        return w && !w->isHidden();
    }
    std::string textOf(const tk::Layout& layout, std::string_view name) override
    {
        auto* box = qobject_cast<QLineEdit*>(control(layout, name, toLookAt));
        return box ? box->text().toStdString() : std::string();
    }

    void click(const tk::Layout& layout, std::string_view button) override
    {
        if (QWidget* w = control(layout, button))
            QTest::mouseClick(w, Qt::LeftButton);
    }

    void press(const tk::Layout& layout, std::string_view control, Key key) override
    {
        QWidget* client = control.empty() ? clientOf(layout) : nullptr;
        QWidget* focus = client ? client->window() : this->control(layout, control);
        if (!focus)
            return;
        focus->setFocus();
        QTest::keyClick(focus, key == Key::escape ? Qt::Key_Escape : key == Key::enter ? Qt::Key_Enter : Qt::Key_Return);
        QApplication::processEvents();
    }

    void closeAll() override
    {
        tk::WindowCore::closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void shortcut(const tk::Layout& layout, char letter) override
    {
        if (QWidget* client = clientOf(layout))
            QTest::keyClick(client->window(), Qt::Key(Qt::Key_A + (letter - 'A')), Qt::ControlModifier);
    }

    int runWith(const std::function<void()>& inTheRun, std::chrono::milliseconds time, int status) override
    {
        QTimer::singleShot(0, inTheRun);
        return runFor(time, status);
    }

    int runFor(std::chrono::milliseconds time, int status) override
    {
        QTimer::singleShot(time, [status] { QCoreApplication::exit(status); });
        return application.run();
    }

    // A control of the pet window, for what only Qt can do to it.
    static QWidget* petControl(Desk& desk, std::string_view name)
    {
        return static_cast<QtDesk&>(desk).control(Form2::layout, name);
    }

private:
    enum Use { toActOn, toLookAt };
    QWidget* control(const tk::Layout& layout, std::string_view name, Use use = toActOn)
    {
        QWidget* client = use == toActOn ? clientOf(layout) : seen(layout);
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
        if (client)
            Windows::active(client->window());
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
        return window->windowTitle() == qs(layout.caption) && !qobject_cast<QMessageBox*>(window)
            && (layout.controls.empty() || window->findChild<QWidget*>(qs(layout.controls[0].name)));
    }

    std::vector<std::unique_ptr<QObject>> watches; // of whenShown, until the desk goes

    static Shot shotOf(const QImage& image)
    {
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

std::vector<Repaint> repaints()
{
    return {
            Repaint{"a Tab that brings the focus to the box",
                    [](Desk& desk) {
                        QWidget* box = QtDesk::petControl(desk, "img");
                        for (int i = 0; i < 8 && QApplication::focusWidget() != box; ++i)
                            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                        EXPECT_EQ(QApplication::focusWidget(), box);
                    }},
            Repaint{"a click on the box",
                    [](Desk& desk) { QTest::mouseClick(QtDesk::petControl(desk, "img"), Qt::LeftButton); }},
            Repaint{"a click in the speech line while the box has the focus",
                    [](Desk& desk) {
                        QWidget* box = QtDesk::petControl(desk, "img");
                        box->setFocus();
                        QTest::mouseClick(QtDesk::petControl(desk, "testo"), Qt::LeftButton);
                    }},
            Repaint{"the about window opened and closed with the focus in the box",
                    [](Desk& desk) {
                        QWidget* box = QtDesk::petControl(desk, "img");
                        box->setFocus();
                        QTimer::singleShot(20, [] { Windows::topLevel("Informazioni sull'autore")->close(); });
                        QTest::keyClick(QtDesk::petControl(desk, "testo")->window(), Qt::Key_A, Qt::ControlModifier);
                    }},
            Repaint{"the window resized", [](Desk& desk) {
                        QWidget* pet = QtDesk::petControl(desk, "img")->window();
                        pet->resize(pet->size() + QSize(60, 40));
                    }},
            Repaint{"the window minimised and restored",
                    [](Desk& desk) {
                        QWidget* pet = QtDesk::petControl(desk, "img")->window();
                        pet->showMinimized();
                        QApplication::processEvents();
                        pet->showNormal();
                    }},
    };
}
