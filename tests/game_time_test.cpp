// SPDX-License-Identifier: MIT
// The pet window as Form2 binds it, on the toolkit's real window core with a
// backend of plain values, run over minutes of game time on a clock the test
// moves by hand.
#include <gtest/gtest.h>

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

const std::set<Button> hatched{Button::pul3, Button::pul2, Button::pul6, Button::pul9};

class Game {
public:
    Game()
    {
        tk::startRun();
        layOutPictures(ASSETS_DIR);
        Form2::bind(window);
    }
    ~Game() { tk::WindowCore::closeAll(); }

    // Runs every tick up to and including `seconds` after the window loaded.
    Game& at(double seconds)
    {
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
        window.setText("testo", text);
        return *this;
    }

    std::string line() const { return window.text("testo"); }
    std::set<Button> shownButtons() const { return play::shownButtons(window); }
    std::optional<Picture> onShow() const
    {
        return pictureWhere([&](Picture p) { return !window.drawn.empty() && window.drawn.back() == pet::fileName(p); });
    }

    ManualClock clock;
    FakeWindow& window = FakeWindow::load(Form2::layout);
};

TEST(GameTime, ATypicalMinute)
{
    Game game;
    game.at(1).click("pul4");
    EXPECT_EQ(game.onShow(), Picture::uovo);
    game.at(2.999);
    EXPECT_EQ(game.onShow(), Picture::uovo);
    game.at(3);
    EXPECT_EQ(game.onShow(), Picture::pulcino) << "the chick replaces the egg within 3 s";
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
    EXPECT_EQ(game.shownButtons(), (std::set{Button::pul4, Button::pul9}));
    EXPECT_EQ(game.line(), "");
}

TEST(GameTime, APetHatchedAtFiveSecondsAndNeverCaredForDiesAtTheFirstCheck)
{
    Game game;
    game.at(5).click("pul4").at(10);
    EXPECT_EQ(game.line(), "ho fame");
    game.at(59.999);
    EXPECT_EQ(game.line(), "ho fame") << "a need stays until it is answered";
    EXPECT_EQ(game.onShow(), Picture::pulcino);
    game.at(60);
    EXPECT_EQ(game.onShow(), Picture::morte);
    EXPECT_EQ(game.shownButtons(), (std::set{Button::pul4, Button::pul9}));
    EXPECT_EQ(game.line(), "");
    game.at(119.999);
    EXPECT_EQ(game.onShow(), Picture::morte) << "with Nascita back, the death picture stays";
    game.at(120);
    EXPECT_EQ(game.shownButtons(), std::set{Button::pul9}) << "the next check hides Nascita again";
    game.at(123);
    EXPECT_EQ(game.onShow(), Picture::pulcino);
}

TEST(GameTime, APetFedJustBeforeTheCheckIsHungryAgainAtOnceAndDies)
{
    // At 60 s hunger and the check fall together; the toolkit runs them in
    // the timers' order, so hunger comes first.
    Game game;
    game.at(5).click("pul4");
    game.at(59.5).click("pul2");
    ASSERT_EQ(game.line(), "");
    game.at(60);
    EXPECT_EQ(game.onShow(), Picture::morte);
    EXPECT_EQ(game.line(), "");
}

TEST(GameTime, TypedTextBlocksEveryNeedAndEveryDeathUntilItIsCleared)
{
    Game game;
    game.at(5).click("pul4").type("ciao");
    game.at(300);
    EXPECT_EQ(game.line(), "ciao");
    EXPECT_EQ(game.shownButtons(), hatched);
    EXPECT_EQ(game.onShow(), Picture::pulcino);
    game.type("").at(310);
    EXPECT_EQ(game.line(), "ho fame");
}

TEST(GameTime, TypingANeedKillsAtTheNextCheck)
{
    Game game;
    game.at(5).click("pul4").at(51).click("pul2").type("ho fame").at(60);
    EXPECT_EQ(game.onShow(), Picture::morte);
}

TEST(GameTime, DeathBySleepinessBringsTheChickBack)
{
    Game game;
    game.at(5).click("pul4");
    for (double feed : {11, 21, 31})
        game.at(feed).click("pul2");
    game.at(35);
    EXPECT_EQ(game.line(), "ho sonno");
    game.at(60);
    EXPECT_EQ(game.onShow(), Picture::morte);
    EXPECT_EQ(game.shownButtons(), std::set{Button::pul9}) << "Nascita stays hidden";
    game.at(63);
    EXPECT_EQ(game.onShow(), Picture::pulcino) << "the chick is back within 3 s";
    game.at(70);
    EXPECT_EQ(game.line(), "ho sonno") << "its needs resume; at 70 s sleepiness ticks before hunger";
}

TEST(GameTime, AScreenReaderHearsOfEachNewPictureButNotOfEachRedraw)
{
    Game game;
    game.at(1).click("pul4").at(10).click("pul2").at(20);
    EXPECT_EQ(game.window.renamed, (std::vector<std::string>{"Uovo", "Pulcino", "Pulcino che mangia", "Pulcino"}))
        << "the chick is redrawn every 3 s";
}

TEST(GameTime, WithNoPetHatchedTheFirstCheckLetsOneAppear)
{
    Game game;
    game.at(59.999);
    EXPECT_TRUE(game.window.drawn.empty()) << "nothing happens before the first check";
    EXPECT_EQ(game.line(), "");
    game.at(60);
    EXPECT_TRUE(game.shownButtons().empty()) << "the check hides Nascita";
    game.at(63);
    EXPECT_EQ(game.onShow(), Picture::pulcino);
    game.at(69.999);
    EXPECT_EQ(game.line(), "");
    game.at(70);
    EXPECT_EQ(game.line(), "ho sonno");
    game.at(120);
    EXPECT_EQ(game.onShow(), Picture::morte);
    EXPECT_TRUE(game.shownButtons().empty()) << "a death by sleepiness leaves Nascita hidden";
    game.at(123);
    EXPECT_EQ(game.onShow(), Picture::pulcino);
}

TEST(Schedule, KeepsEachTimersPhaseFromLoadHoweverLateTheLoopWakes)
{
    const tk::TimePoint load{};
    tk::Schedule schedule(load);
    schedule.add(10s);
    schedule.add(60s);
    EXPECT_EQ(schedule.next(), load + 10s);
    EXPECT_TRUE(schedule.takeDue(load + 9999ms).empty());
    EXPECT_EQ(schedule.takeDue(load + 10s + 400ms), std::vector<std::size_t>{0});
    EXPECT_EQ(schedule.next(), load + 20s) << "a late tick does not move the next one";
    for (auto t : {20s, 30s, 40s, 50s})
        EXPECT_EQ(schedule.takeDue(load + t), std::vector<std::size_t>{0});
    EXPECT_EQ(schedule.takeDue(load + 60s), (std::vector<std::size_t>{0, 1})) << "ticks that fall together, in order";
    EXPECT_EQ(schedule.takeDue(load + 95s), std::vector<std::size_t>{0}) << "a timer behind by several ticks ticks once";
    EXPECT_EQ(schedule.next(), load + 100s);
}

} // namespace
