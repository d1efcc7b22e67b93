// SPDX-License-Identifier: MIT
// The windows as the player meets them, written once and run on both builds,
// each through its own Desk: what they look like, read from the screen's
// pixels and the controls' places (Look, which ctest runs at 96 dpi with the
// rest and again at 144, 168, 192 and 288, where a one-twip slip in a layout
// shows that 96 dpi rounds away), and what they do.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BmpCorpus.h"
#include "BmpSuiteReferences.h"
#include "Desk.h"
#include "FailingAllocation.h"
#include "PetWindowPlay.h"
#include "ScreenScale.h"
#include "Support.h"
#include "toolkit/Dispatch.h"
#include "toolkit/Failure.h"
#include "toolkit/WindowCore.h"
#include "toolkit/Window.h"
#include "windows/Form1.h"
#include "windows/Form2.h"
#include "windows/Form3.h"

std::string takeFile(const std::filesystem::path& file)
{
    std::ifstream written(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    written.close();
    guard::remove(file);
    return bytes;
}

namespace {

class OnScreen : public testing::Test {
protected:
    std::unique_ptr<Desk> desk = makeDesk();

    // A point of the layout in the screen's pixels.
    int onScreen(int layoutPixels) { return layoutPixels * desk->screenDpi() / desk->layoutDpi(); }
};

std::string colour(std::uint32_t rgb)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", unsigned(rgb));
    return text;
}

int brightness(std::uint32_t rgb) { return int(rgb >> 16 & 0xFF) + int(rgb >> 8 & 0xFF) + int(rgb & 0xFF); }

// What the window looks like at the screen's scale: the tests that ctest runs
// again at every scale.
class Look : public OnScreen {};

TEST(ScreenScale, IsTheOneTheRunnerSetUp)
{
    EXPECT_EQ(makeDesk()->screenDpi(), testDpi());
}

TEST_F(Look, EveryControlSitsInItsDesignedPlaceToThePixel)
{
    const int dpi = desk->layoutDpi();
    tk::Window& title = tk::load(Form1::layout);
    title.show();
    for (const DesignedControl& c : titleDesign)
        EXPECT_EQ(desk->place(Form1::layout, c.name), c.place.at(dpi)) << "the title window's " << c.name;
    Form2::show();
    title.unload(); // only once another window is loaded, or the program ends
    for (const DesignedControl& c : petDesign)
        EXPECT_EQ(desk->place(Form2::layout, c.name), c.place.at(dpi)) << "the pet window's " << c.name;
}

// The title window and the pet window where they were designed to sit, the
// pet window's controls shown or hidden and captioned as it loads, and Tab
// going round the ones shown, from the picture box where the keyboard starts.
TEST_F(OnScreen, ThePetWindowLoadsAsDesignedAndTabGoesRoundTheControlsShown)
{
    Form1::show();
    EXPECT_EQ(desk->clientArea(Form1::layout), titleClient) << "the title window's client area";
    EXPECT_EQ(desk->textOf(Form1::layout, "Command1"), "OK");
    desk->click(Form1::layout, "Command1");
    EXPECT_EQ(desk->clientArea(Form2::layout), petClient) << "the pet window's client area";
    for (const DesignedControl& c : petDesign) {
        EXPECT_EQ(desk->onScreen(Form2::layout, c.name), c.visible) << c.name << " on screen";
        if (std::string_view(c.name) != "Frame" && std::string_view(c.name) != "img") {
            EXPECT_EQ(desk->textOf(Form2::layout, c.name), c.caption) << c.name << "'s text";
        }
    }
    EXPECT_TRUE(desk->hasFocus(Form2::layout, "img")) << "the keyboard starts on the picture";
    for (const auto& [from, to] : {std::pair{"img", "pul4"}, {"pul4", "testo"}, {"testo", "img"}}) {
        desk->press(Form2::layout, from, Desk::Key::tab);
        EXPECT_TRUE(desk->hasFocus(Form2::layout, to)) << "Tab from " << from << " to " << to;
    }
}

TEST_F(Look, ThePetWindowsGroundIsSilverAndThePictureBoxIsSunkenInIt)
{
    Form2::show();
    const Shot shot = desk->shot(Form2::layout);
    const int dpi = desk->screenDpi();
    // Between the buttons and the frame, in the corner above the first
    // button, and inside the frame between its edge and the picture box.
    for (const TwipsRect point : {TwipsRect{1560, 2400, 0, 0}, TwipsRect{30, 30, 0, 0}, TwipsRect{1860, 2400, 0, 0}})
        EXPECT_EQ(colour(shot.at(point.at(dpi).left, point.at(dpi).top)), "#C0C0C0")
            << "the ground at " << point.left << ", " << point.top << " twips";

    const PixelRect box = desk->place(Form2::layout, "img");
    const int left = onScreen(box.left), top = onScreen(box.top);
    const int right = onScreen(box.left + box.width) - 1, bottom = onScreen(box.top + box.height) - 1;
    const int middleX = (left + right) / 2, middleY = (top + bottom) / 2;
    const int ground = brightness(0xC0C0C0);
    EXPECT_LT(brightness(shot.at(left, middleY)), ground) << "the box's left edge is in shadow";
    EXPECT_LT(brightness(shot.at(middleX, top)), ground) << "the box's top edge is in shadow";
    EXPECT_GT(brightness(shot.at(right, middleY)), ground) << "the box's right edge catches the light";
    EXPECT_GT(brightness(shot.at(middleX, bottom)), ground) << "the box's bottom edge catches the light";
}

// The pet's pictures are drawn to the box's inside at 96 dpi, and the box's
// border grows with the screen: at each whole scale the picture meets the
// border on every side, its last column and row the inside's own, with no
// ground between.
TEST_F(Look, ThePetsPictureFillsItsBoxToTheBorder)
{
    const int dpi = desk->screenDpi();
    if (dpi % 96 != 0)
        GTEST_SKIP() << "at " << dpi << " dpi the picture is resampled: it may fall a pixel short";
    Form2::show();
    desk->click(Form2::layout, "pul4");
    desk->focus(Form2::layout, "testo"); // no focus mark over the egg
    const Shot egg = desk->pictureFile(pictureOnDisk(pet::Picture::uovo));
    const Shot inside = desk->insideOf(Form2::layout, "img");
    ASSERT_GT(inside.width, 0);
    const struct {
        const char* edge;
        int x, y;
    } edges[] = {{"the top of the last column", inside.width - 1, 0},
                 {"the middle of the last column", inside.width - 1, inside.height / 2},
                 {"the middle of the last row", inside.width / 2, inside.height - 1},
                 {"the bottom right corner", inside.width - 1, inside.height - 1}};
    for (const auto& e : edges) {
        const int x = e.x * 96 / dpi, y = e.y * 96 / dpi; // the egg's pixel there
        ASSERT_TRUE(x < egg.width && y < egg.height) << e.edge << " of the box shows ground, not the egg";
        EXPECT_EQ(colour(inside.at(e.x, e.y)), colour(egg.at(x, y))) << e.edge << " of the box";
    }
}

// Every picture at the screen's scale: a telling pixel of each sits where
// the scale puts it.
TEST_F(Look, EachPictureSitsWhereTheScreensScalePutsIt)
{
    const int dpi = desk->screenDpi();
    auto expectAtScale = [dpi](const char* what, const Shot& picture, const Shot& shown) {
        const auto t = telltale(picture.width, picture.height, [&](int x, int y) { return picture.at(x, y); }, dpi);
        ASSERT_TRUE(t) << what << " has no pixel that tells its scale";
        EXPECT_EQ(colour(shown.at(t->screenX(dpi), t->screenY(dpi))), colour(t->colour))
            << what << ": " << testing::PrintToString(*t);
    };
    tk::Window& title = tk::load(Form1::layout);
    title.show();
    expectAtScale("the title picture", desk->embedded(tk::EmbeddedPicture::title), desk->shot(Form1::layout));
    Form2::show();
    title.unload();
    desk->click(Form2::layout, "pul4");
    desk->focus(Form2::layout, "testo"); // no focus mark over the egg
    expectAtScale("the egg", desk->pictureFile(pictureOnDisk(pet::Picture::uovo)), desk->insideOf(Form2::layout, "img"));
    tk::load(Form3::layout).show();
    expectAtScale("the about picture", desk->embedded(tk::EmbeddedPicture::about), desk->shot(Form3::layout));
}

// At 96 dpi every pixel the client area shows outside its controls is the
// picture's, its first row and column included;
// at other scales the picture is resampled, and its top-left pixel is the
// picture's own.
TEST_F(Look, TheTitleAndAboutPicturesStartAtTheClientAreasTopLeftPixel)
{
    struct Case {
        const char* window;
        const tk::Layout& layout;
        tk::EmbeddedPicture picture;
    };
    for (const Case& c : {Case{"the title window", Form1::layout, tk::EmbeddedPicture::title},
                          Case{"the about window", Form3::layout, tk::EmbeddedPicture::about}}) {
        tk::load(c.layout).show(); // the about window over the title window
        const Shot shot = desk->shot(c.layout);
        const Shot picture = desk->embedded(c.picture);
        EXPECT_EQ(colour(shot.at(0, 0)), colour(picture.at(0, 0))) << c.window << ": its top-left pixel";
        if (desk->screenDpi() == 96) {
            std::vector<PixelRect> covered; // the controls over the picture
            for (const tk::Control& control : c.layout.controls)
                covered.push_back(desk->place(c.layout, control.name));
            auto underAControl = [&](int x, int y) {
                return std::any_of(covered.begin(), covered.end(), [&](const PixelRect& r) {
                    return x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height;
                });
            };
            int off = 0;
            // The client area may crop the picture; what it shows is the picture's.
            for (int y = 0; y < std::min(picture.height, shot.height); ++y)
                for (int x = 0; x < std::min(picture.width, shot.width); ++x)
                    if (!underAControl(x, y) && shot.at(x, y) != picture.at(x, y) && off++ == 0)
                        ADD_FAILURE() << c.window << ": first difference at " << x << ", " << y << ": "
                                      << colour(shot.at(x, y)) << " instead of " << colour(picture.at(x, y));
            EXPECT_EQ(off, 0) << c.window << ": pixels not the picture's";
        }
    }
}

// Every file of the project's own corpus, through the real picture box:
// shown or refused as the check says, and nothing the box made for them
// still held once it holds the chick again.
TEST_F(OnScreen, EveryFileOfTheOwnCorpusIsShownOrRefusedAsTheCheckSays)
{
    tk::Window& window = tk::load(Form2::layout);
    window.show();
    window.setPicture("img", pet::picturePath(pet::Picture::pulcino), "prova");
    desk->handlePending();
    const std::size_t objects = desk->nativeObjects();
    for (const corpus::File& file : corpus::files()) {
        guard::remove(pictureFolder() / "prova.bmp");
        std::ofstream(pictureFolder() / "prova.bmp", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.bytes.data()), std::streamsize(file.bytes.size()));
        try {
            window.setPicture("img", "\\covarella\\prova.bmp", "prova");
            EXPECT_TRUE(file.accepted) << file.story << " was shown";
        } catch (const tk::PictureError& refused) {
            EXPECT_FALSE(file.accepted) << file.story << " was refused: " << refused.reason;
        }
    }
    window.setPicture("img", pet::picturePath(pet::Picture::pulcino), "prova");
    desk->handlePending();
    EXPECT_EQ(desk->nativeObjects(), objects);
}

// Every file of the public corpus reaches the build's own decoder only if the
// check lets it through; nothing crashes, every good file shows, and every
// file shown looks as its reference does.
TEST_F(OnScreen, EveryCorpusFileIsRefusedCleanlyOrShownAsItsReference)
{
    namespace fs = std::filesystem;
    const fs::path corpus = BMPSUITE_DIR;
    if (!fs::is_directory(corpus))
        GTEST_SKIP() << "the public BMP corpus is not at " << corpus << " (set BMPSUITE_DIR): not tested against it";
    tk::Window& window = tk::load(Form2::layout);
    window.show();
    for (const char* group : {"g", "q", "b"})
        for (const auto& entry : fs::directory_iterator(corpus / group)) {
            guard::remove(pictureFolder() / "prova.bmp");
            fs::copy_file(entry.path(), pictureFolder() / "prova.bmp");
            try {
                window.setPicture("img", "\\covarella\\prova.bmp", "prova");
            } catch (const tk::PictureError& refused) {
                EXPECT_NE(std::string(group), "g") << entry.path() << ": " << refused.reason;
                continue;
            }
            const Shot expected = desk->reference(suite::reference(corpus, entry.path()));
            if (expected.pixels.empty()) {
                std::printf("%s: no reference picture, not compared\n", entry.path().filename().string().c_str());
                continue;
            }
            const Shot shown = desk->shownIn(Form2::layout, "img", expected.width, expected.height);
            EXPECT_LE(suite::percentOff(expected.width, expected.height, [&](int x, int y) { return shown.at(x, y); },
                                        [&](int x, int y) { return expected.at(x, y); }),
                      10)
                << entry.path().filename() << " looks wrong";
        }
}

TEST_F(OnScreen, AWindowWhoseLayoutFailsHalfWayLeavesNothingBehind)
{
    const std::array controls{
        tk::Control{"pul4", tk::Kind::Button, "Nascita", {120, 360, 1212, 612}},
        tk::Control{"img", tk::Kind::PictureBox, "", {120, 240, 6132, 5172}, true, "Cornice"},
    };
    const tk::Layout broken{.caption = "Rotta", .client = {0, 0, 3000, 3000}, .background = 0x00C0C0C0,
                            .controls = controls};
    // The first window a program makes brings the system's own first-use
    // objects (Wine's cache of device contexts, say), which stay: the count
    // is of a second load.
    EXPECT_THROW(tk::load(broken), std::logic_error) << "img's frame is not in the layout";
    desk->handlePending();
    const std::size_t before = desk->nativeObjects();
    EXPECT_THROW(tk::load(broken), std::logic_error) << "img's frame is not in the layout";
    desk->handlePending();
    EXPECT_EQ(desk->nativeObjects(), before) << "no window, control, brush or font is left";
    EXPECT_TRUE(tk::WindowCore::loadedWindows().empty());
}

// Handlers that fail, each with the report the player must read, whole.
struct Failing {
    const char* story;
    std::function<void()> fail;
    const char* reported;
    friend void PrintTo(const Failing& f, std::ostream* os) { *os << f.story; }
};

std::vector<Failing> failingHandlers()
{
    return {{"a programming error", [] { throw std::logic_error("indice fuori dai limiti"); },
             "Si è verificato un errore imprevisto:\nindice fuori dai limiti\n\nIl programma verrà chiuso."},
            {"something that is no standard exception", [] { throw 42; },
             "Si è verificato un errore imprevisto.\n\nIl programma verrà chiuso."},
            {"a picture that cannot be loaded", [] { throw tk::PictureError("uovo.bmp", "il file non esiste"); },
             "Impossibile caricare l'immagine\nuovo.bmp\n\nMotivo: il file non esiste.\n\nIl programma verrà chiuso."},
            {"a failure whose report cannot be written for want of memory",
             [] {
                 const std::logic_error failure("indice fuori dai limiti");
                 failNextAllocation(); // the report's first
                 throw failure;
             },
             "Si è verificato un errore imprevisto.\n\nIl programma verrà chiuso."}};
}

// A handler that fails, with ticks falling due while the report is up.
class FailingHandler : public OnScreen, public testing::WithParamInterface<Failing> {};

TEST_P(FailingHandler, IsReportedInItalianOnceAndEndsTheProgramWithStatusOne)
{
    ManualClock clock;
    tk::Window& window = tk::load(Form2::layout);
    window.on("pul4", GetParam().fail);
    int ticks = 0;
    window.on("Timer1", [&] { ++ticks; });
    window.show();
    desk->clickSoon(Form2::layout, "pul4");
    const Desk::Reported run = desk->runThroughReports([&] { clock.runUntil(std::chrono::seconds(10)); });
    const std::string reported = GetParam().reported;
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.reports.size(), 1u) << "one box, however many ticks fell behind it";
    EXPECT_EQ(run.reports[0].title, "Covarella");
    EXPECT_EQ(run.reports[0].text, reported);
    EXPECT_EQ(ticks, 0) << "no tick ran behind the box";
    // The player can copy the report, to send it on; and it is written on
    // standard error too, a line of its own, for a player who started the
    // game from a terminal and for the logs.
    for (const std::string& copied : run.copied)
        EXPECT_EQ(copied, reported) << "copied";
    EXPECT_EQ(run.standardError.substr(0, reported.size() + 1), reported + "\n")
        << "standard error: " << run.standardError;
}

INSTANTIATE_TEST_SUITE_P(OnScreen, FailingHandler, testing::ValuesIn(failingHandlers()), StoryName());

// The real pet window, played with real clicks on a clock moved by hand.
class PetWindowPlay : public OnScreen, public testing::WithParamInterface<play::Game> {};

TEST_P(PetWindowPlay, EndsAsThePlayerExpects)
{
    const play::Game& game = GetParam();
    ManualClock clock;
    Form2::show();
    tk::Window& window = *tk::WindowCore::loadedWindows().front();
    play::playOut(game, window, clock, [&](std::string_view name) { desk->click(Form2::layout, name); });
    EXPECT_EQ(play::shownButtons(window), game.buttons);
    for (const auto& [button, name] : {std::pair{pet::Button::pul4, "pul4"}, {pet::Button::pul9, "pul9"}})
        EXPECT_EQ(desk->onScreen(Form2::layout, name), game.buttons.count(button) > 0) << name << " on screen";
    EXPECT_EQ(desk->textOf(Form2::layout, "testo"), game.line);
    EXPECT_EQ(pictureWhere([&](pet::Picture p) {
                  const Shot file = desk->pictureFile(pictureOnDisk(p));
                  return desk->shownIn(Form2::layout, "img", file.width, file.height).pixels == file.pixels;
              }),
              game.picture);
}

INSTANTIATE_TEST_SUITE_P(OnScreen, PetWindowPlay, testing::ValuesIn(play::games()), StoryName());

// Keys as a player presses them: only the title window's OK goes on, the pet
// window stays whatever is pressed in its box or its speech line, and Enter
// presses the focused button.
TEST_F(OnScreen, KeysDoWhatThePlayerExpects)
{
    using Key = Desk::Key;
    const struct {
        const char* story;
        const tk::Layout& window;
        const char* focus;
        Key key;
        bool petWindowAfter;
        std::optional<pet::Picture> picture = std::nullopt;
    } rows[] = {
        {"Escape on the title window does nothing", Form1::layout, "Command1", Key::escape, false},
        {"Return on the title window's OK goes on to the pet", Form1::layout, "Command1", Key::returnKey, true},
        {"Enter on the title window's OK goes on to the pet", Form1::layout, "Command1", Key::enter, true},
        {"Escape in the picture box leaves the pet window", Form2::layout, "img", Key::escape, true},
        {"Return in the picture box leaves the pet window", Form2::layout, "img", Key::returnKey, true},
        {"Enter in the picture box leaves the pet window", Form2::layout, "img", Key::enter, true},
        {"Escape in the speech line leaves the pet window", Form2::layout, "testo", Key::escape, true},
        {"Return in the speech line leaves the pet window", Form2::layout, "testo", Key::returnKey, true},
        {"Enter in the speech line leaves the pet window", Form2::layout, "testo", Key::enter, true},
        {"Enter on Mangiare feeds the pet", Form2::layout, "pul2", Key::enter, true, pet::Picture::mangiare},
        {"Return on Dormire puts it to sleep", Form2::layout, "pul3", Key::returnKey, true, pet::Picture::dormire},
    };
    for (const auto& r : rows) {
        const bool onTitle = &r.window == &Form1::layout;
        if (onTitle) {
            Form1::show();
        } else {
            Form2::show();
            desk->click(Form2::layout, "pul4");
        }
        desk->press(r.window, r.focus, r.key);
        EXPECT_EQ(desk->shows(Form2::layout), r.petWindowAfter) << r.story;
        if (onTitle) {
            EXPECT_EQ(desk->shows(Form1::layout), !r.petWindowAfter) << r.story << ": the title window";
        }
        if (r.picture) {
            const Shot file = desk->pictureFile(pictureOnDisk(*r.picture));
            EXPECT_EQ(desk->shownIn(Form2::layout, "img", file.width, file.height).pixels, file.pixels) << r.story;
        }
        desk->closeAll();
    }
}

// After Esci nothing more is handled: not a click already queued, not a
// click or a tick that comes in the same turn.
TEST_F(OnScreen, AfterEsciNoTickOrClickIsHandledEvenOneAlreadyQueued)
{
    using namespace std::chrono_literals;
    ManualClock clock;
    Form2::show();
    desk->click(Form2::layout, "pul4");
    ASSERT_TRUE(desk->onScreen(Form2::layout, "pul9"));
    const int status = desk->runWith(
        [&] {
            desk->clickSoon(Form2::layout, "pul9"); // queued behind Esci
            desk->shortcut(Form2::layout, 'E');     // Esci
            desk->click(Form2::layout, "pul9");
            clock.runUntil(120s);
        },
        5s, 99);
    EXPECT_EQ(status, 0) << "Esci ended the program";
    EXPECT_FALSE(desk->onScreen(Form2::layout, "pul4")) << "Eutanasia, queued or clicked, did nothing; nor did the check";
    EXPECT_TRUE(desk->onScreen(Form2::layout, "pul9"));
    EXPECT_EQ(desk->textOf(Form2::layout, "testo"), "");
}

// The picture box takes the keyboard, so it shows when it has it.
TEST_F(OnScreen, ThePictureBoxShowsAFocusMarkWhileItHasTheKeyboard)
{
    Form2::show();
    ASSERT_TRUE(desk->hasFocus(Form2::layout, "img")) << "the keyboard starts on the picture box";
    desk->focus(Form2::layout, "pul4");
    const Shot unfocused = desk->insideOf(Form2::layout, "img");
    desk->focus(Form2::layout, "img");
    const Shot focused = desk->insideOf(Form2::layout, "img");
    ASSERT_EQ(focused.width, unfocused.width);
    ASSERT_EQ(focused.height, unfocused.height);
    // A line two pixels in from each side of the inside (Windows dots it,
    // Qt's Fusion rounds it and tints what it holds), and nothing outside
    // it: each line is read between the two that cross it.
    const int w = focused.width, h = focused.height;
    const auto markedInRow = [&](int y) {
        int marked = 0;
        for (int x = 3; x < w - 3; ++x)
            marked += focused.at(x, y) != unfocused.at(x, y);
        return marked;
    };
    const auto markedInColumn = [&](int x) {
        int marked = 0;
        for (int y = 3; y < h - 3; ++y)
            marked += focused.at(x, y) != unfocused.at(x, y);
        return marked;
    };
    const struct {
        const char* side;
        std::function<int(int)> marked;
        int line, outside, length;
    } sides[] = {
        {"top", markedInRow, 2, 1, w},
        {"bottom", markedInRow, h - 3, h - 2, w},
        {"left", markedInColumn, 2, 1, h},
        {"right", markedInColumn, w - 3, w - 2, h},
    };
    for (const auto& side : sides) {
        EXPECT_GT(side.marked(side.line), side.length / 4) << "the line along the " << side.side << ", two pixels in";
        EXPECT_EQ(side.marked(side.outside), 0) << "outside the " << side.side << " line";
    }
    desk->focus(Form2::layout, "pul4");
    EXPECT_EQ(desk->insideOf(Form2::layout, "img").pixels, unfocused.pixels) << "the mark goes with the focus";
}

// A picture larger than the box shows its top-left corner, cut off inside
// the box's border: the border and all around the box stay as they were.
TEST_F(OnScreen, APictureLargerThanTheBoxIsCutOffInsideItsBorder)
{
    tk::Window& window = tk::load(Form2::layout);
    window.show();
    window.setPicture("img", pet::picturePath(pet::Picture::uovo), "Uovo");
    desk->focus(Form2::layout, "testo"); // no focus mark in the box
    const Shot before = desk->shot(Form2::layout);
    const corpus::Bytes large = corpus::placePicture({.width = 700, .height = 600});
    guard::remove(pictureFolder() / "prova.bmp");
    std::ofstream(pictureFolder() / "prova.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(large.data()), std::streamsize(large.size()));
    window.setPicture("img", "\\covarella\\prova.bmp", "prova");
    desk->focus(Form2::layout, "img"); // the whole box painted again as the focus comes and goes
    desk->focus(Form2::layout, "testo");
    const Shot after = desk->shot(Form2::layout);
    ASSERT_EQ(after.width, before.width);
    const PixelRect box = desk->place(Form2::layout, "img");
    const int left = onScreen(box.left), top = onScreen(box.top);
    const int right = onScreen(box.left + box.width) - 1, bottom = onScreen(box.top + box.height) - 1;
    int changed = 0, inside = 0;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x) {
            const bool withinBorder = x > left && x < right && y > top && y < bottom;
            (withinBorder ? inside : changed) += after.at(x, y) != before.at(x, y);
        }
    EXPECT_EQ(changed, 0) << "pixels of the border or beyond it changed";
    EXPECT_GT(inside, (right - left) * (bottom - top) / 2) << "the large picture shows";
}

TEST_F(OnScreen, OkUnloadsTheTitleWindowBeforeThePetWindowShowsAndTheProgramGoesOn)
{
    using namespace std::chrono_literals;
    Form1::show();
    bool petShown = false, titleGoneFirst = false;
    desk->whenShown(Form2::layout, [&] {
        petShown = true;
        titleGoneFirst = !desk->shows(Form1::layout);
    });
    desk->click(Form1::layout, "Command1");
    EXPECT_TRUE(petShown);
    EXPECT_TRUE(titleGoneFirst);
    EXPECT_EQ(desk->runFor(200ms, 7), 7) << "the program did not end when the title window was removed";
    EXPECT_FALSE(desk->shows(Form1::layout));
    EXPECT_EQ(tk::WindowCore::loadedWindows().size(), 1u);
}

// Hours of play in a few seconds: once the first pictures have been shown,
// a thousand more, each followed by a file that is missing, leave the
// program's objects, handles and heap exactly where they were. The counts
// are exact, so a leak of one object, one handle or a single allocation a
// picture shows at once.
TEST_F(OnScreen, ThousandsOfPicturesLeakNoMemoryNoHandleAndNoObject)
{
    for (const auto& [name, width] : {std::pair{"piccola.bmp", 2}, {"piccolina.bmp", 3}}) {
        const corpus::Bytes tiny = corpus::build({.width = width, .height = 2});
        std::ofstream(pictureFolder() / name, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(tiny.data()), std::streamsize(tiny.size()));
    }
    tk::Window& window = tk::load(Form2::layout);
    window.show();
    const auto show = [&](int pictures) {
        for (int load = 1; load <= pictures; ++load) {
            window.setPicture("img", load % 2 ? "\\covarella\\piccola.bmp" : "\\covarella\\piccolina.bmp", "prova");
            EXPECT_THROW(window.setPicture("img", "\\covarella\\nessuna.bmp", "prova"), tk::PictureError);
        }
        desk->handlePending();
    };
    struct Held {
        std::size_t objects, handles, heap;
    };
    const auto held = [&] { return Held{desk->nativeObjects(), desk->openHandles(), desk->heapBytes()}; };
    show(200); // the caches of the first showings fill
    const Held before = held();
    constexpr int pictures = 1000;
    show(pictures);
    const Held after = held();
    EXPECT_EQ(after.objects, before.objects) << "native objects";
    EXPECT_EQ(after.handles, before.handles) << "open handles";
    // Any allocation left behind by each picture takes at least a byte.
    EXPECT_LT(std::int64_t(after.heap) - std::int64_t(before.heap), pictures)
        << "heap bytes more after " << pictures << " pictures";
}

// What a screen reader learns of the windows: names, roles, descriptions,
// and where the caret stands.
TEST_F(OnScreen, ScreenReadersHearWhatThePictureShowsAndWhatEachWindowIs)
{
    using Role = Desk::Role;
    Form1::show();
    const Desk::Heard title = desk->heard(Form1::layout);
    EXPECT_EQ(title.role, Role::dialog);
    EXPECT_NE(title.description.find("Versione 1.00"), std::string::npos) << "the title picture's text";
    desk->click(Form1::layout, "Command1");
    EXPECT_EQ(desk->heard(Form2::layout).role, Role::frame);
    EXPECT_EQ(desk->heard(Form2::layout, "img").role, Role::graphic) << "an image, before its first picture too";
    EXPECT_EQ(desk->heard(Form2::layout, "img").name, "Nessuna immagine");
    EXPECT_EQ(desk->heard(Form2::layout, "testo").role, Role::text);
    EXPECT_EQ(desk->heard(Form2::layout, "testo").name, "Il pulcino dice");
    desk->focus(Form2::layout, "pul4");
    desk->click(Form2::layout, "pul4");
    EXPECT_EQ(desk->heard(Form2::layout, "img").name, "Uovo");
    EXPECT_TRUE(desk->hasFocus(Form2::layout, "testo"))
        << "Nascita hid itself: the keyboard goes on to the next control in tab order, the speech line";
    tk::WindowCore::loadedWindows().front()->setText("testo", "ho fame");
    EXPECT_EQ(desk->caretIn(Form2::layout, "testo"), 7) << "the caret after the need the program wrote";
}

// The about window is a dialog that Escape and Return close, and the pet
// window goes on.
TEST_F(OnScreen, EscapeAndReturnCloseTheAboutWindow)
{
    Form2::show();
    for (const auto& [key, story] : {std::pair{Desk::Key::escape, "Escape"}, {Desk::Key::returnKey, "Return"}}) {
        tk::load(Form3::layout).show();
        EXPECT_EQ(desk->heard(Form3::layout).role, Desk::Role::dialog);
        desk->press(Form3::layout, {}, key);
        EXPECT_FALSE(desk->shows(Form3::layout)) << story << " closed it";
        EXPECT_TRUE(desk->shows(Form2::layout) && !tk::ending()) << story << ": the pet window goes on";
    }
}

// While the about window is up, the pet window takes no keys and no clicks
// that come from the window system: not its shortcuts (Ctrl+A would open a
// second about window, Ctrl+E end the program), not its buttons.
TEST_F(OnScreen, WhileTheAboutWindowIsUpThePetWindowTakesNoInput)
{
    Form2::show();
    int aboutWindows = 0;
    desk->soon([&] {
        desk->typeShortcut(Form2::layout, "testo", 'A');
        desk->typeShortcut(Form2::layout, "testo", 'E');
        desk->clickWithTheMouse(Form2::layout, "pul4");
        desk->soon([&] {
            aboutWindows = desk->howManyShow(Form3::layout);
            desk->closeWithTheBox(Form3::layout);
        });
    });
    Form3::showModal();
    EXPECT_EQ(aboutWindows, 1) << "Ctrl+A opened no second about window";
    EXPECT_TRUE(desk->shows(Form2::layout) && !tk::ending()) << "Ctrl+E did not end the program";
    EXPECT_TRUE(desk->onScreen(Form2::layout, "pul4")) << "the click on Nascita hatched nothing";
    EXPECT_TRUE(desk->takesInput(Form2::layout)) << "the pet window takes input again";
}

// A screen reader may open the about window with no window of the program
// active; once it is closed, the pet window is as it was.
TEST_F(OnScreen, TheAboutWindowOpenedWithNoWindowActiveClosesCleanly)
{
    Form2::show();
    const auto inFront = desk->anotherProgramInFront();
    int aboutWindows = 0;
    desk->soon([&] {
        aboutWindows = desk->howManyShow(Form3::layout);
        desk->closeWithTheBox(Form3::layout);
    });
    desk->pickMenuItem(Form2::layout, "Informazioni sull' autore"); // returns once the about window is closed
    EXPECT_EQ(aboutWindows, 1) << "the about window came up";
    EXPECT_FALSE(desk->shows(Form3::layout)) << "and went";
    EXPECT_TRUE(desk->shows(Form2::layout) && desk->takesInput(Form2::layout) && !tk::ending())
        << "the pet window takes input again";
}

// The box holds the picture a rule last gave it. After "Eutanasia" the
// refresh stops and the dead chick stays; whatever then happens to its file,
// no repaint of the box reads it again, ends the program or changes what is
// shown.
class HeldPicture : public OnScreen, public testing::WithParamInterface<std::tuple<FileChange, Repaint>> {};

TEST_P(HeldPicture, StaysOnShowWhateverBecomesOfItsFile)
{
    using namespace std::chrono_literals;
    const auto& [change, repaint] = GetParam();
    Form2::show();
    desk->click(Form2::layout, "pul4");
    desk->click(Form2::layout, "pul9");
    const Shot dead = desk->pictureFile(pictureOnDisk(pet::Picture::morte));
    change.change();
    repaint.cause(*desk);
    EXPECT_EQ(desk->runFor(100ms, 7), 7) << "the program went on";
    EXPECT_EQ(desk->shownIn(Form2::layout, "img", dead.width, dead.height).pixels, dead.pixels)
        << "the dead chick is still on show";
}

INSTANTIATE_TEST_SUITE_P(OnScreen, HeldPicture,
                         testing::Combine(testing::ValuesIn(changesToThePictureOnShow()), testing::ValuesIn(repaints())),
                         StoryPairName());

} // namespace
