// The pet window's timers and buttons as the window binds them, run over
// minutes of game time on a clock the test moves by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "FakePetView.h"
#include "toolkit/Layout.h"
#include "toolkit/Schedule.h"
#include "windows/Form2.h"

namespace {

using pet::Button;
using pet::Picture;
using namespace std::chrono_literals;
using Clock = tk::Schedule::Clock;

class Game {
public:
    // Ticks that fall together run in the timers' order, or the other way round.
    explicit Game(bool reverseTies = false) : reverseTies(reverseTies)
    {
        for (const tk::Timer& timer : Form2::layout.timers) {
            schedule.add(timer.interval);
            timerNames.push_back(timer.name);
        }
    }

    // Runs every tick up to and including `seconds` after the window loaded.
    Game& at(double seconds)
    {
        const auto until = load + std::chrono::milliseconds(std::llround(seconds * 1000));
        while (schedule.next() <= until) {
            auto due = schedule.takeDue(schedule.next());
            if (reverseTies)
                std::reverse(due.begin(), due.end());
            for (std::size_t index : due)
                run(timerNames[index]);
        }
        return *this;
    }

    Game& click(std::string_view button)
    {
        run(button);
        return *this;
    }

    Game& type(std::string_view text)
    {
        view.line = text;
        return *this;
    }

    FakePetView view;

private:
    void run(std::string_view control)
    {
        auto it = std::find_if(Form2::bindings.begin(), Form2::bindings.end(),
                               [&](const Form2::Binding& b) { return b.control == control; });
        ASSERT_NE(it, Form2::bindings.end()) << control;
        it->rule(view);
    }

    const Clock::time_point load{};
    tk::Schedule schedule{load};
    std::vector<std::string_view> timerNames;
    bool reverseTies;
};

const std::set<Button> hatched{Button::pul3, Button::pul2, Button::pul6, Button::pul9};

TEST(GameTime, ATypicalMinute)
{
    Game game;
    game.at(1).click("pul4");
    EXPECT_EQ(game.view.onShow(), Picture::uovo);
    game.at(2.9);
    EXPECT_EQ(game.view.onShow(), Picture::uovo);
    game.at(3);
    EXPECT_EQ(game.view.onShow(), Picture::pulcino) << "the chick replaces the egg within 3 s";
    game.at(9.9);
    EXPECT_EQ(game.view.line, "");
    game.at(10);
    EXPECT_EQ(game.view.line, "ho fame");
    game.at(11).click("pul2");
    EXPECT_EQ(game.view.onShow(), Picture::mangiare);
    EXPECT_EQ(game.view.line, "");
    game.at(12);
    EXPECT_EQ(game.view.onShow(), Picture::pulcino);
    game.at(20);
    EXPECT_EQ(game.view.line, "ho fame");
    game.at(60);
    EXPECT_EQ(game.view.onShow(), Picture::morte) << "a need still showing at the check kills";
    EXPECT_EQ(game.view.shownButtons, (std::set{Button::pul4, Button::pul9}));
    EXPECT_EQ(game.view.line, "");
}

TEST(GameTime, APetHatchedAtFiveSecondsAndNeverCaredForDiesAtTheFirstCheck)
{
    Game game;
    game.at(5).click("pul4").at(10);
    EXPECT_EQ(game.view.line, "ho fame");
    game.at(59.9);
    EXPECT_EQ(game.view.line, "ho fame") << "a need stays until it is answered";
    EXPECT_EQ(game.view.onShow(), Picture::pulcino);
    game.at(60);
    EXPECT_EQ(game.view.onShow(), Picture::morte);
    EXPECT_EQ(game.view.shownButtons, (std::set{Button::pul4, Button::pul9}));
    EXPECT_EQ(game.view.line, "");
    game.at(119.9);
    EXPECT_EQ(game.view.onShow(), Picture::morte) << "with Nascita back, the death picture stays";
    game.at(120);
    EXPECT_EQ(game.view.shownButtons, std::set{Button::pul9}) << "the next check hides Nascita again";
    game.at(123);
    EXPECT_EQ(game.view.onShow(), Picture::pulcino);
}

TEST(GameTime, APetFedJustBeforeTheCheckDependsOnWhichOfTheTwoTicksComesFirst)
{
    for (bool checkFirst : {false, true}) {
        Game game(checkFirst);
        game.at(5).click("pul4");
        game.at(59.5).click("pul2");
        ASSERT_EQ(game.view.line, "");
        game.at(60);
        if (checkFirst) {
            EXPECT_EQ(game.view.shownButtons, hatched) << "it survives";
            EXPECT_EQ(game.view.line, "ho fame") << "and is hungry again";
        } else {
            EXPECT_EQ(game.view.onShow(), Picture::morte) << "hunger comes first and the check kills";
            EXPECT_EQ(game.view.line, "");
        }
    }
}

TEST(GameTime, TypedTextBlocksEveryNeedAndEveryDeathUntilItIsCleared)
{
    Game game;
    game.at(5).click("pul4").type("ciao");
    game.at(300);
    EXPECT_EQ(game.view.line, "ciao");
    EXPECT_EQ(game.view.shownButtons, hatched);
    EXPECT_EQ(game.view.onShow(), Picture::pulcino);
    game.type("").at(310);
    EXPECT_EQ(game.view.line, "ho fame");
}

TEST(GameTime, TypingANeedKillsAtTheNextCheck)
{
    Game game;
    game.at(5).click("pul4").at(51).click("pul2").type("ho fame").at(60);
    EXPECT_EQ(game.view.onShow(), Picture::morte);
}

TEST(GameTime, DeathBySleepinessBringsTheChickBack)
{
    Game game;
    game.at(5).click("pul4");
    for (double feed : {11, 21, 31})
        game.at(feed).click("pul2");
    game.at(35);
    EXPECT_EQ(game.view.line, "ho sonno");
    game.at(60);
    EXPECT_EQ(game.view.onShow(), Picture::morte);
    EXPECT_EQ(game.view.shownButtons, std::set{Button::pul9}) << "Nascita stays hidden";
    game.at(63);
    EXPECT_EQ(game.view.onShow(), Picture::pulcino) << "the chick is back within 3 s";
    game.at(70);
    EXPECT_EQ(game.view.line, "ho sonno") << "its needs resume; at 70 s sleepiness ticks before hunger";
}

TEST(GameTime, WithNoPetHatchedTheFirstCheckLetsOneAppear)
{
    Game game;
    game.at(59.9);
    EXPECT_TRUE(game.view.pictures.empty()) << "nothing happens before the first check";
    EXPECT_EQ(game.view.line, "");
    game.at(60);
    EXPECT_TRUE(game.view.shownButtons.empty()) << "the check hides Nascita";
    game.at(63);
    EXPECT_EQ(game.view.onShow(), Picture::pulcino);
    game.at(69.9);
    EXPECT_EQ(game.view.line, "");
    game.at(70);
    EXPECT_EQ(game.view.line, "ho sonno");
    game.at(120);
    EXPECT_EQ(game.view.onShow(), Picture::morte);
    EXPECT_TRUE(game.view.shownButtons.empty()) << "a death by sleepiness leaves Nascita hidden";
    game.at(123);
    EXPECT_EQ(game.view.onShow(), Picture::pulcino);
}

TEST(Schedule, KeepsEachTimersPhaseFromLoadHoweverLateTheLoopWakes)
{
    const Clock::time_point load{};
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
