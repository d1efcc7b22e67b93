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
#include <QTranslator>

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
using namespace qtscreen;

// GoogleTest builds a new fixture object for each test, so the application exists before SetUp()
// and the test body run and is destroyed only after both. Widgets need that order, since none may
// be created without a QApplication.
class QtWindows : public testing::Test {
public:
    void SetUp() override
    {
        // Several tests delete, truncate or overwrite files in the picture folder, so each test
        // starts by laying them out again.
        freshPictures();
    }

    tk::Application application;
};

// Takes width and height rather than the right and bottom edges, because QRect::right() is x +
// width - 1: a box at x 10 that is 5 wide has its right edge at 14, not 15.
PixelRect pixels(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// What the shared scenarios cannot see: the kind of each widget, the box
// inside the frame, an empty box at load, and a larger window that moves
// nothing.
TEST_F(QtWindows, ThePetWindowIsMadeOfQtsOwnWidgetsThatStayInPlace)
{
    Form1::show();
    click(topLevel("Covarella"), "Command1");
    QWidget* pet = petWindow();
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->findChild<QWidget*>("client")->palette().color(QPalette::Window), QColor(192, 192, 192));

    const std::map<std::string, const char*> kinds{{"pul4", "QPushButton"}, {"pul3", "QPushButton"},
                                                    {"pul2", "QPushButton"}, {"pul6", "QPushButton"},
                                                    {"pul9", "QPushButton"}, {"Frame", "QFrame"},
                                                    {"img", "QFrame"},       {"testo", "QLineEdit"}};
    for (const auto& [name, kind] : kinds) {
        QWidget* w = control(pet, name.c_str());
        ASSERT_NE(w, nullptr);
        // inherits() accepts subclasses too, so a control may be a class derived from the listed
        // one and still pass.
        EXPECT_TRUE(w->inherits(kind)) << name;
    }
    EXPECT_EQ(control(pet, "img")->parentWidget(), control(pet, "Frame"));
    {
        auto* box = control(pet, "img");
        // contentsRect() leaves out the frame's border, so only the area meant for the picture is
        // compared. The ground image copies size and format because QImage's == reports a
        // difference when either differs.
        const QImage inside = shownIn(box, box->contentsRect().size());
        QImage ground(inside.size(), inside.format());
        ground.fill(box->palette().color(box->backgroundRole()));
        EXPECT_EQ(inside, ground) << "no picture at load";
    }

    // Enlarging the window leaves everything where it was.
    pet->resize(900, 700);
    // Lets any layout work caused by the resize happen before the positions are read; otherwise a
    // control that moves late would go unnoticed.
    QApplication::processEvents();
    for (const char* name : {"testo", "pul4"})
        EXPECT_EQ(pixels(control(pet, name)->geometry()), petControl(name).place.at(96)) << name << " after resize";
}

TEST_F(QtWindows, ThePetWindowsMenusCarryTheProgramsTwoCommands)
{
    Form2::show();
    QMenuBar* bar = petWindow()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    const auto menus = bar->actions();
    // An assertion, not an expectation: the loop below indexes menus 0 and 1 and must not run on a
    // shorter list. The single-item check inside the loop protects items[0] in the same way.
    ASSERT_EQ(menus.size(), 2);
    // text() keeps the ampersands of access keys, so these strings also require that there are
    // none. shortcut().toString() gives the portable form by default, so "Ctrl+E" does not depend
    // on the language.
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

TEST_F(QtWindows, EveryWindowCarriesTheChicksIconTheRightWayUp)
{
    Form1::show();
    const QIcon icon = topLevel("Covarella")->windowIcon();
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}}));
    // Row numbers grow downwards, so the beak at row 22 lies under the forehead at row 10. Drawn
    // upside down, row 22 of the 32 would show the picture's row 9 and the colours would not
    // match. qRgb() is fully opaque, so the first two checks cover alpha as well.
    const QImage chick = icon.pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(chick.pixel(16, 22), qRgb(0xFF, 0x8C, 0x1A)) << "the beak, below the eyes";
    EXPECT_EQ(chick.pixel(16, 10), qRgb(0xFF, 0xD2, 0x3F)) << "the forehead";
    EXPECT_EQ(qAlpha(chick.pixel(1, 30)), 0) << "the ground around the head";
}

TEST_F(QtWindows, TheTitleWindowHasItsPictureAndAFocusedOk)
{
    Form1::show();
    QWidget* title = topLevel("Covarella");
    ASSERT_NE(title, nullptr);
    auto* ok = control<QPushButton>(title, "Command1");
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_EQ(QApplication::focusWidget(), ok);
    QFile embedded(":/covarella/title.bmp");
    // A resource that is not there has size 0, so this comparison catches a missing picture as
    // well as a shortened one.
    EXPECT_EQ(embedded.size(), qint64(fs::file_size(fs::path(ASSETS_DIR) / "title.bmp"))) << "the title picture, whole";
    QWidget* client = title->findChild<QWidget*>("client");
    const QImage shot = onScreen(client, client->rect());
    EXPECT_EQ(shot.pixelColor(380, 380), QColor(Qt::yellow)) << "the picture's yellow ground";
}

TEST_F(QtWindows, OkLeavesExactlyThePetWindow)
{
    Form1::show();
    click(topLevel("Covarella"), "Command1");
    // No event loop is running here, and processEvents() alone leaves deleteLater() requests
    // pending, so they are delivered by hand before the windows are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    QStringList shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown << w->windowTitle();
    // The title window bears the same caption, so this list proves only that one window is left.
    // The next check tells which one it is.
    EXPECT_EQ(shown, QStringList{"Covarella"});
    EXPECT_NE(petWindow(), nullptr);
}

TEST_F(QtWindows, ClosingTheTitleWindowEndsTheProgramWithoutThePetWindow)
{
    Form1::show();
    bool petShown = false;
    // Timers set before run() fire only once its loop is turning, so the window is closed from
    // inside the running program, as a user would do it.
    QTimer::singleShot(0, [] { topLevel("Covarella")->close(); });
    // Fires only if the loop is still going after 50 ms. When the program has ended by then,
    // petShown keeps its initial false.
    QTimer::singleShot(50, [&] { petShown = petWindow() != nullptr; });
    // A limit of five seconds: a program that fails to end has its loop stopped with 99 instead of
    // hanging the test.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(application.run(), 0);
    EXPECT_FALSE(petShown);
}

TEST_F(QtWindows, ClosingThePetWindowEndsTheProgram)
{
    Form1::show();
    click(topLevel("Covarella"), "Command1");
    QTimer::singleShot(0, [] { petWindow()->close(); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(application.run(), 0);
}

TEST_F(QtWindows, CtrlEInTheSpeechLineEndsTheProgramWhileANeedShows)
{
    Form2::show();
    auto* line = control<QLineEdit>(petWindow(), "testo");
    line->setFocus();
    line->setText("ho fame");
    QTimer::singleShot(0, [line] { QTest::keyClick(line, Qt::Key_E, Qt::ControlModifier); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(application.run(), 0);
}

TEST_F(QtWindows, CtrlAInTheSpeechLineOpensTheAboutWindowModallyEveryTime)
{
    Form2::show();
    QWidget* pet = petWindow();
    auto* line = control<QLineEdit>(pet, "testo");
    line->setText("ciao");
    // Two rounds, because the second shows that closing the about window leaves the shortcut
    // working.
    for (int time = 0; time < 2; ++time) {
        // A window's shortcuts work only while it is the active window, and the about window of
        // the previous round had taken that place. Activation and focus are therefore set up again
        // in each round.
        active(pet);
        line->setFocus();
        bool checked = false;
        // The key click below blocks while the about window is open, so the checks must run from a
        // timer inside that window's own loop, and the last step must close it or the click never
        // returns. A failed ASSERT leaves only this lambda; checked then stays false and the test
        // fails outside as well.
        QTimer::singleShot(20, [&] {
            QWidget* about = topLevel("Informazioni sull'autore");
            ASSERT_NE(about, nullptr);
            checked = true;
            EXPECT_EQ(QApplication::activeModalWidget(), about) << "the pet window takes no input";
            expectPlace(pixels(clientArea(about)), aboutClient, "client area");
            QWidget* client = about->findChild<QWidget*>("client");
            EXPECT_EQ(onScreen(client, client->rect()).pixelColor(390, 5), QColor(Qt::white));
            about->close();
        });
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier); // returns once the about window is closed
        EXPECT_TRUE(checked);
        EXPECT_EQ(topLevel("Informazioni sull'autore"), nullptr);
        EXPECT_EQ(line->text(), "ciao") << "Ctrl+A went to the menu, not to the text";
    }
}

TEST_F(QtWindows, ThePetWindowsButtonsPlayTheGame)
{
    Form2::show();
    QWidget* pet = petWindow();
    auto* img = control(pet, "img");
    click(pet, "pul4");
    // isHidden() tells whether the control itself was hidden, whereas isVisible() would also
    // depend on its parents being shown.
    EXPECT_TRUE(control(pet, "pul4")->isHidden());
    for (const char* name : {"pul3", "pul2", "pul6", "pul9"})
        EXPECT_FALSE(control(pet, name)->isHidden()) << name;
    EXPECT_TRUE(shows(img, file(pet::Picture::uovo)));

    control<QLineEdit>(pet, "testo")->setText("ho fame");
    click(pet, "pul2");
    EXPECT_EQ(control<QLineEdit>(pet, "testo")->text(), "");

    // A picture changed on disk shows the next time it is shown.
    const corpus::Bytes file = corpus::build({.width = 2, .height = 2}); // two by two, black
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the click that reads it.
    std::ofstream(pictureFolder() / "mangiare.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    click(pet, "pul2");
    // Qualified because the local variable file hides the function of the same name.
    EXPECT_TRUE(shows(img, qtscreen::file(pet::Picture::mangiare)));
    const QColor ground = img->palette().color(img->backgroundRole());
    // The picture covers columns and rows 0 and 1, so (2, 2) is the first pixel diagonally outside
    // it. It would not show the ground if the picture were stretched to fill the box.
    EXPECT_EQ(shownIn(img, QSize(3, 3)).pixelColor(2, 2), ground) << "the box's ground beside the small picture";

    click(pet, "pul9");
    EXPECT_FALSE(control(pet, "pul4")->isHidden());
    EXPECT_TRUE(control(pet, "pul9")->isHidden());
}

// A picture that cannot be loaded: the report, then the end, status 1.
struct Broken {
    const char* story;
    // GoogleTest finds this by argument-dependent lookup and prints the story for a failing case
    // instead of the struct's raw bytes.
    friend void PrintTo(const Broken& b, std::ostream* os) { *os << b.story; }
    // Kept as a function so that the damage is done in the test body, after SetUp() has laid out
    // fresh pictures, and not when the table of cases is built.
    std::function<void()> breakIt;
    // Without its full stop: the test adds that when it puts the expected report together.
    const char* reason;
};

class BrokenPicture : public QtWindows, public testing::WithParamInterface<Broken> {};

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
    // The report is modal and blocks the click that caused it, so a repeating timer watches for
    // it. The controls are read while the box is still open, before accept() lets the program go
    // on to its end; that is what shows nothing changed before the report.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            report = box->text();
            untouched = !control(pet, "pul4")->isHidden() && control(pet, "pul9")->isHidden() && line->text() == "ciao";
            box->accept();
        }
    });
    watch.start(10);
    // Clicked from within the loop, because the failure has to end a running program for run() to
    // return its status.
    QTimer::singleShot(0, [&] { click(pet, "pul4"); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(application.run(), 1);
    EXPECT_EQ(report.toStdString(), "Impossibile caricare l'immagine\n" + (pictureFolder() / "uovo.bmp").string()
                                        + "\n\nMotivo: " + GetParam().reason + ".\n\nIl programma verrà chiuso.");
    EXPECT_TRUE(untouched);
}

void writeFile(const char* name, const std::string& bytes)
{
    guard::remove(pictureFolder() / name);
    // A literal passed as bytes ends at its first NUL. The PNG case has the character 0 in that
    // place, not NUL, so all its 16 bytes are written: 8 of signature, 4 zeros and "IHDR".
    std::ofstream(pictureFolder() / name, std::ios::binary) << bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Qt, BrokenPicture,
    testing::Values(Broken{"missing", [] { guard::remove(pictureFolder() / "uovo.bmp"); }, "il file non esiste"},
                    Broken{"no picture folder", [] { guard::remove(pictureFolder()); }, "il file non esiste"},
                    Broken{"a PNG named .bmp", [] { writeFile("uovo.bmp", "\x89PNG\r\n\x1a\n0000IHDR"); },
                           "il file non è un'immagine BMP"},
                    Broken{"cut short", [] { fs::resize_file(pictureFolder() / "uovo.bmp", 5000); },
                           "il file è troncato"},
                    Broken{"a FIFO", [] {
                               guard::remove(pictureFolder() / "uovo.bmp");
                               // mkfifo() fails if the name is taken, hence the removal first.
                               // Opening a FIFO for reading normally waits for a writer, and none
                               // ever comes here, so a loader that simply opened it would hang.
                               mkfifo((pictureFolder() / "uovo.bmp").c_str(), 0600);
                           }, "non è un file normale"},
                    // There, but not to be opened: not "missing".
                    Broken{"a link that leads back to itself", [] {
                               guard::remove(pictureFolder() / "uovo.bmp");
                               // A relative target is resolved from the link's own folder, so the
                               // link names itself. Following it fails with too many levels of
                               // links, a different error from a file that does not exist.
                               fs::create_symlink("uovo.bmp", pictureFolder() / "uovo.bmp");
                           }, "il file non si può leggere"}),
    StoryName());

// Qt's own texts in Italian: the speech line's context menu. (The failure
// report's text gives no menu: it is copied with the keys.) Run with the rest,
// and again with Qt's Italian catalogue hidden from the program
// (COVARELLA_TEST_NO_CATALOGUE).
TEST_F(QtWindows, QtsOwnTextsReadInItalian)
{
    const bool catalogue =
        QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_it.qm"));
    // Checks both runs: the catalogue must be found when the variable is unset and must be absent
    // when it is set, so neither run can silently test the other's case.
    EXPECT_EQ(catalogue, std::getenv("COVARELLA_TEST_NO_CATALOGUE") == nullptr) << "Qt's Italian catalogue at hand";
    Form2::show();
    // The caller owns the menu that createStandardContextMenu() returns, so the unique_ptr deletes
    // it.
    std::unique_ptr<QMenu> menu(control<QLineEdit>(petWindow(), "testo")->createStandardContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text().remove('&').section('\t', 0, 0);
    for (const char* italian : {"Annulla", "Rifai", "Taglia", "Copia", "Incolla", "Elimina", "Seleziona tutto"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(italian))) << italian << " in " << texts.join(", ").toStdString();
    // Where it is installed, the catalogue's own words are the ones shown,
    // access keys and all (its "Ann&ulla", say, where the program's own
    // table has "&Annulla").
    if (catalogue) {
        // Loaded but not installed in the application, so it serves only to look up the expected
        // words and cannot change what the menu shows.
        QTranslator installed;
        ASSERT_TRUE(installed.load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        EXPECT_EQ(menu->actions().front()->text().section('\t', 0, 0), installed.translate("QLineEdit", "&Undo"));
    }
}

// With nobody typing, the speech line's caret rests after a while, as the
// desktops' carets do, so that the program does not wake for it; the next
// key makes it blink again. (The rest's own wait is cut short here.)
TEST_F(QtWindows, TheSpeechLinesCaretRestsWithoutTypingAndBlinksAgainAtAKey)
{
    // Read before the window is shown, because the resting caret changes this application-wide
    // value. It must be above 0, since 0 is how Qt says that the caret does not blink and the two
    // states could not be told apart.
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
    // Restarts the timer with an interval of 0, so it runs out as soon as events are handled; the
    // wait on the next line runs the loop that delivers it.
    rest->start(0);
    QTest::qWait(20);
    EXPECT_EQ(QApplication::cursorFlashTime(), 0) << "the caret rests";
    QTest::keyClick(line, Qt::Key_A);
    EXPECT_EQ(QApplication::cursorFlashTime(), blinking) << "a key makes it blink again";
    // The key must also start the wait afresh, or the caret would blink from then on without
    // resting again.
    EXPECT_TRUE(rest->isActive());
    rest->start(0);
    QTest::qWait(20);
    EXPECT_EQ(QApplication::cursorFlashTime(), 0) << "and it rests again, as often as it is left";
}

} // namespace
