// SPDX-License-Identifier: MIT
// The pet window as Form2 binds it, on the toolkit's real window core with a
// backend of plain values, run over minutes of game time on a clock the test
// moves by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "FakeWindow.h"
#include "PetWindowPlay.h"
#include "Support.h"
#include "toolkit/Dispatch.h"
#include "windows/Form2.h"

namespace {

using pet::Button;
using pet::Picture;
using namespace std::chrono_literals;

using namespace pet::buttons;

// Plays the pet window by hand: it binds the rules to a window of plain values, moves the clock
// only when told, and reads back the line, the buttons and the last picture drawn. Calls chain, so
// a test reads as a timeline: time first, then what the player does at that time. Times are
// counted from the window's load, not from the previous step, and must not go backwards. The
// Schedule tests further down use no window and ask the timer queue directly.
class Game {
public:
    Game()
    {
        // Ending is a state of the whole program, so one left by an earlier test is cleared before
        // the window is bound.
        tk::clearEnding();
        layOutPictures(ASSETS_DIR);
        Form2::bind(window);
    }
    // The window is held by reference, so it does not go with this object; closing it here also
    // keeps one test's window out of the next. The clock is still alive while this runs.
    ~Game() { tk::WindowCore::closeAll(); }

    // Runs every tick up to and including `seconds` after the window loaded.
    Game& at(double seconds)
    {
        // Rounded rather than cut: a product such as 2.999 * 1000 may fall just under the whole
        // number, and truncation would then stop a millisecond early.
        clock.runUntil(std::chrono::milliseconds(std::llround(seconds * 1000)));
        return *this;
    }
    Game& click(std::string_view button)
    {
        window.click(button);
        return *this;
    }
    Game& type(std::string_view text)
    {
        // The player's text and the pet's needs share this one field, which is why typing can hold
        // back a need or pass for one.
        window.setText("testo", text);
        return *this;
    }

    std::string line() const { return window.text("testo"); }
    std::set<Button> shownButtons() const { return play::shownButtons(window); }
    std::optional<Picture> onShow() const
    {
        // The emptiness test must come first: back() on an empty list is undefined. With nothing
        // drawn no picture matches.
        return pictureWhere([&](Picture p) { return !window.drawn.empty() && window.drawn.back() == pet::fileName(p); });
    }

    // Declared before the window, and so built before it: the window's timers count from a load
    // that happens on this clock.
    ManualClock clock;
    FakeWindow& window = FakeWindow::load(Form2::layout);
};

// The games both builds play on their real pet windows, here on the window
// core with a backend of plain values.
class FakeWindowPlay : public testing::TestWithParam<play::Game> {};

TEST_P(FakeWindowPlay, EndsAsThePlayerExpects)
{
    const play::Game& played = GetParam();
    Game game;
    // The way of clicking is passed in so that the same games can be played with a real desk's
    // clicks.
    play::playOut(played, game.window, game.clock, [&](std::string_view name) { game.click(name); });
    EXPECT_EQ(game.shownButtons(), played.buttons);
    EXPECT_EQ(game.line(), played.line);
    EXPECT_EQ(game.onShow(), played.picture);
}

INSTANTIATE_TEST_SUITE_P(GameTime, FakeWindowPlay, testing::ValuesIn(play::games()), StoryName());

TEST(GameTime, ATypicalMinute)
{
    Game game;
    game.at(1).click("pul4");
    EXPECT_EQ(game.onShow(), Picture::uovo);
    game.at(2.999);
    EXPECT_EQ(game.onShow(), Picture::uovo);
    game.at(3);
    EXPECT_EQ(game.onShow(), Picture::pulcino) << "the chick replaces the egg within 3 s";
    // One millisecond before the hunger tick, to pin it to 10 s from load and not from the
    // hatching at 1 s.
    game.at(9.999);
    EXPECT_EQ(game.line(), "");
    game.at(10);
    EXPECT_EQ(game.line(), "ho fame");
    game.at(11).click("pul2");
    EXPECT_EQ(game.onShow(), Picture::mangiare);
    EXPECT_EQ(game.line(), "");
    game.at(12);
    EXPECT_EQ(game.onShow(), Picture::pulcino);
    game.at(20);
    EXPECT_EQ(game.line(), "ho fame");
    game.at(60);
    EXPECT_EQ(game.onShow(), Picture::morte) << "a need still showing at the check kills";
    EXPECT_EQ(game.shownButtons(), deadWithNascita);
    EXPECT_EQ(game.line(), "");
}

TEST(GameTime, TypedTextBlocksEveryNeedAndEveryDeathUntilItIsCleared)
{
    Game game;
    game.at(5).click("pul4").type("ciao");
    // Five death checks pass on the way, at 60, 120, 180, 240 and 300 s, besides all the needs'
    // ticks.
    game.at(300);
    EXPECT_EQ(game.line(), "ciao");
    EXPECT_EQ(game.shownButtons(), hatched);
    EXPECT_EQ(game.onShow(), Picture::pulcino);
    // Cleared after the ticks of 300 s have run; the next need due is hunger, at 310 s.
    game.type("").at(310);
    EXPECT_EQ(game.line(), "ho fame");
}

TEST(GameTime, TypingANeedKillsAtTheNextCheck)
{
    Game game;
    // Feeding at 51 s empties the line, and no need falls due before 60 s, where the check goes
    // ahead of hunger. The typed words are therefore all the check can find.
    game.at(5).click("pul4").at(51).click("pul2").type("ho fame").at(60);
    EXPECT_EQ(game.onShow(), Picture::morte);
}

TEST(GameTime, DeathBySleepinessShowsTheDeadChickAndThenTheChickAtTheSameTick)
{
    Game game;
    game.at(5).click("pul4");
    // Each meal answers the hunger of a second before, so the line is empty when sleepiness falls
    // due at 35 s.
    for (double feed : {11, 21, 31})
        game.at(feed).click("pul2");
    // A count and not an iterator, since later drawings may move the vector's storage.
    const std::size_t before = game.at(59.999).window.drawn.size();
    game.at(60);
    EXPECT_EQ(std::vector(game.window.drawn.begin() + std::ptrdiff_t(before), game.window.drawn.end()),
              (std::vector<std::string>{"morte.bmp", "pulcino.bmp"}))
        << "the check shows the dead chick, and the refresh due with it, set later, the chick";
}

TEST(GameTime, AScreenReaderHearsOfEachNewPictureAndEachNeedButNotOfEachRedraw)
{
    Game game;
    // The refresh ticks at 3, 6, 9, 12, 15 and 18 s, but the picture's name changes only at 3 and
    // 12 s.
    game.at(1).click("pul4").at(10).click("pul2").at(20);
    EXPECT_EQ(game.window.renamed, (std::vector<std::string>{"Uovo", "Pulcino", "Pulcino che mangia", "Pulcino"}))
        << "the chick is redrawn every 3 s";
    EXPECT_EQ(game.window.announced, (std::vector<std::string>{"Uovo", "Pulcino", "ho fame", "Pulcino che mangia",
                                                               "Pulcino", "ho fame"}))
        << "said wherever the keyboard is: hatched, the chick, hunger at 10 s, fed, the chick again, hunger at 20 s";
}

// A screen reader names the control the keyboard lands on, so a new picture
// is announced unless the keyboard has just landed on it.
TEST(GameTime, ANewPictureIsHeardOnceWhereverTheKeyboardIs)
{
    const struct {
        const char* story;
        const char* keyboardOn;
        const char* pressed;
        const char* heard; // the picture's name, announced; nullptr: only as the keyboard lands on it
        const char* keyboardAfter;
    } cases[] = {
        {"Eutanasia pressed from the keyboard hides itself: the keyboard lands on the dead chick, named as it lands",
         "pul9", "pul9", nullptr, "img"},
        {"Eutanasia clicked with the keyboard on the speech line: the dead chick is announced", "testo", "pul9",
         "Pulcino morto", "testo"},
        {"Mangiare pressed with the keyboard on the picture: the chick eating is announced, the keyboard stays", "img",
         "pul2", "Pulcino che mangia", "img"},
    };
    for (const auto& c : cases) {
        Game game;
        game.at(1).click("pul4").at(10.5); // hatched, and hungry at 10 s: Mangiare shows
        game.window.focused = c.keyboardOn;
        // What hatching and hunger announced is left out, so only the press itself is judged.
        const std::size_t before = game.window.announced.size();
        ASSERT_TRUE(game.window.visible(c.pressed)) << c.story;
        game.click(c.pressed);
        const std::vector said(game.window.announced.begin() + std::ptrdiff_t(before), game.window.announced.end());
        EXPECT_EQ(said, c.heard ? std::vector<std::string>{c.heard} : std::vector<std::string>{}) << c.story;
        EXPECT_EQ(game.window.focused, c.keyboardAfter) << c.story;
    }
}

TEST(GameTime, APetWhoseEveryNeedIsAnsweredWithinASecondIsNeverShownDeadInTenMinutes)
{
    Game game;
    game.at(1).click("pul4");
    // Half seconds are exact in binary, so no error builds up. A need due at 50 s is answered in
    // the step that reaches 50 s, well before the check at 60 s.
    for (double t = 1.5; t < 600; t += 0.5)
        if (const char* button = play::careFor(game.at(t).line()))
            game.click(button);
    game.at(600);
    EXPECT_EQ(std::count(game.window.drawn.begin(), game.window.drawn.end(), "morte.bmp"), 0);
}

TEST(Schedule, KeepsEachTimersPhaseFromLoadHoweverLateTheLoopWakes)
{
    const tk::TimePoint load{};
    tk::Schedule schedule(load);
    schedule.add(10s);
    EXPECT_EQ(schedule.next(), load + 10s);
    EXPECT_TRUE(schedule.takeDue(load + 9999ms).empty());
    EXPECT_EQ(schedule.takeDue(load + 10s + 400ms), std::vector<std::size_t>{0});
    EXPECT_EQ(schedule.next(), load + 20s) << "a late tick does not move the next one";
    // The ticks of 20, 30, 40 and 50 s are all overdue, yet the timer is listed once and its next
    // tick stays on the ten-second grid.
    EXPECT_EQ(schedule.takeDue(load + 55s), std::vector<std::size_t>{0}) << "a timer behind by several ticks ticks once";
    EXPECT_EQ(schedule.next(), load + 60s);
}

// The pet window's five timers, as Form2 adds them: ticks that fall
// together go first in, first out, the timer set longest ago first.
TEST(Schedule, TicksDueTogetherGoInTheOrderTheirTimersWereSet)
{
    const tk::TimePoint load{};
    tk::Schedule schedule(load);
    // The names stand for the indexes takeDue() returns, so they must keep the order in which the
    // intervals are added below.
    enum : std::size_t { refresh, sleepiness, hunger, play, check };
    for (auto interval : {3s, 35s, 10s, 45s, 60s})
        schedule.add(interval);
    // In rising order of time, because one schedule is carried through all the rows and never
    // wound back.
    const struct {
        const char* story;
        std::chrono::seconds at;
        std::vector<std::size_t> order;
    } moments[] = {
        {"at 30 s hunger, set at 20 s, before the refresh set at 27 s", 30s, {hunger, refresh}},
        {"at 60 s the check, set at load, before hunger and the refresh", 60s, {check, hunger, refresh}},
        {"at 70 s sleepiness, set at 35 s, before hunger, set at 60 s", 70s, {sleepiness, hunger}},
        {"at 90 s play, set at 45 s, before hunger and the refresh", 90s, {play, hunger, refresh}},
        {"at 630 s play, set at 585 s, sleepiness, set at 595 s, hunger, then the refresh", 630s,
         {play, sleepiness, hunger, refresh}},
    };
    for (const auto& m : moments) {
        // Every tick on the way, at its own time, as a punctual loop would.
        while (schedule.next() < load + m.at)
            schedule.takeDue(schedule.next());
        // The loop stops with this moment's ticks still waiting, so they are taken in one call. At
        // 630 s they were set at 585, 595, 620 and 627 s.
        EXPECT_EQ(schedule.takeDue(load + m.at), m.order) << m.story;
    }

    // With equal setting times the age of a timer decides nothing, so the order of adding must
    // break the tie.
    tk::Schedule twins(load);
    twins.add(10s);
    twins.add(10s);
    EXPECT_EQ(twins.takeDue(load + 10s), (std::vector<std::size_t>{0, 1})) << "timers set together, in the order added";
}

} // namespace
