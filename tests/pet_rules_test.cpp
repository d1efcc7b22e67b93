// SPDX-License-Identifier: MIT
// The game's rules, one handler at a time, against a fake pet window.
#include <gtest/gtest.h>

#include <functional>

#include "FakePetView.h"
#include "Support.h"
#include "pet/CareButtons.h"
#include "pet/LifeTimers.h"
#include "pet/Pictures.h"

namespace {

using pet::Button;
using pet::Picture;
using Rule = void (*)(pet::PetView&);
using Buttons = std::set<Button>;

// The five sets of visible buttons the game moves through.
const Buttons stateA{Button::pul4};
const Buttons stateB{Button::pul3, Button::pul2, Button::pul6, Button::pul9};
const Buttons stateC{Button::pul4, Button::pul9};
const Buttons stateD{Button::pul9};
const Buttons stateE{};

TEST(Pictures, AreNamedByFixedRootRelativePaths)
{
    EXPECT_EQ(pet::picturePath(Picture::uovo), "\\covarella\\uovo.bmp");
    EXPECT_EQ(pet::picturePath(Picture::pulcino), "\\covarella\\pulcino.bmp");
    EXPECT_EQ(pet::picturePath(Picture::dormire), "\\covarella\\dormire.bmp");
    EXPECT_EQ(pet::picturePath(Picture::mangiare), "\\covarella\\mangiare.bmp");
    EXPECT_EQ(pet::picturePath(Picture::gioca), "\\covarella\\gioca.bmp");
    EXPECT_EQ(pet::picturePath(Picture::morte), "\\covarella\\morte.bmp");
}

TEST(Pictures, EachTellsAScreenReaderWhatItShowsInItalian)
{
    const std::pair<Picture, const char*> names[] = {
        {Picture::uovo, "Uovo"},       {Picture::pulcino, "Pulcino"},         {Picture::dormire, "Pulcino che dorme"},
        {Picture::mangiare, "Pulcino che mangia"}, {Picture::gioca, "Pulcino che gioca"}, {Picture::morte, "Pulcino morto"},
    };
    for (const auto& [picture, name] : names)
        EXPECT_EQ(pet::description(picture), name) << pet::fileName(picture);
    EXPECT_EQ(pet::noPicture, "Nessuna immagine");
}

struct CareCase {
    const char* story;
    friend void PrintTo(const CareCase& row, std::ostream* os) { *os << row.story; }
    Rule click;
    std::string lineBefore;
    Picture picture;
    std::string lineAfter;
};

class CareButton : public testing::TestWithParam<CareCase> {};

TEST_P(CareButton, ShowsItsPictureAndAnswersOnlyItsOwnNeed)
{
    const CareCase& c = GetParam();
    FakePetView view;
    view.shownButtons = stateB;
    view.line = c.lineBefore;
    c.click(view);
    EXPECT_EQ(view.pictures, std::vector{c.picture});
    EXPECT_EQ(view.line, c.lineAfter);
    EXPECT_EQ(view.shownButtons, stateB) << "a care button keeps every button where it was";
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CareButton,
    testing::Values(CareCase{"Dormire puts a sleepy pet to sleep", pet::pul3Click, "ho sonno", Picture::dormire, ""},
                    CareCase{"Mangiare feeds a hungry pet", pet::pul2Click, "ho fame", Picture::mangiare, ""},
                    CareCase{"Gioca plays with a pet that wants to", pet::pul6Click, "voglio giocare", Picture::gioca, ""},
                    CareCase{"Dormire with nothing wanted only shows the sleeping pet", pet::pul3Click, "",
                             Picture::dormire, ""},
                    CareCase{"Mangiare leaves a sleepy pet sleepy", pet::pul2Click, "ho sonno", Picture::mangiare,
                             "ho sonno"},
                    CareCase{"Gioca leaves a hungry pet hungry", pet::pul6Click, "ho fame", Picture::gioca, "ho fame"},
                    CareCase{"Dormire leaves a playful pet playful", pet::pul3Click, "voglio giocare",
                             Picture::dormire, "voglio giocare"},
                    CareCase{"Mangiare ignores a capital letter", pet::pul2Click, "Ho fame", Picture::mangiare,
                             "Ho fame"},
                    CareCase{"Mangiare ignores a trailing blank", pet::pul2Click, "ho fame ", Picture::mangiare,
                             "ho fame "},
                    CareCase{"Mangiare ignores a missing blank", pet::pul2Click, "hofame", Picture::mangiare,
                             "hofame"},
                    CareCase{"Gioca leaves typed text alone", pet::pul6Click, "ciao", Picture::gioca, "ciao"}), StoryName());

TEST(CareButtons, TwoQuickClicksShowThePictureTwiceAndNothingElse)
{
    FakePetView view;
    view.shownButtons = stateB;
    view.line = "ho sonno";
    pet::pul2Click(view);
    pet::pul2Click(view);
    EXPECT_EQ(view.pictures, (std::vector{Picture::mangiare, Picture::mangiare}));
    EXPECT_EQ(view.line, "ho sonno");
    EXPECT_EQ(view.shownButtons, stateB);
}

TEST(CareButtons, NascitaShowsTheEggAndSwapsItselfForTheFourButtonsKeepingTypedText)
{
    FakePetView view;
    view.line = "ciao";
    pet::pul4Click(view);
    EXPECT_EQ(view.pictures, std::vector{Picture::uovo});
    EXPECT_EQ(view.shownButtons, stateB);
    EXPECT_EQ(view.line, "ciao");
}

TEST(CareButtons, EutanasiaShowsDeathBringsNascitaBackAndClearsEvenTypedText)
{
    FakePetView view;
    view.shownButtons = stateB;
    view.line = "testo scritto";
    pet::pul9Click(view);
    EXPECT_EQ(view.pictures, std::vector{Picture::morte});
    EXPECT_EQ(view.shownButtons, stateA);
    EXPECT_EQ(view.line, "");
}

struct NeedCase {
    const char* story;
    friend void PrintTo(const NeedCase& row, std::ostream* os) { *os << row.story; }
    Rule tick;
    Buttons buttons;
    std::string lineBefore;
    std::string lineAfter;
};

class NeedTimer : public testing::TestWithParam<NeedCase> {};

TEST_P(NeedTimer, WritesItsNeedOnlyIntoTheEmptyLineOfAPresentPet)
{
    const NeedCase& c = GetParam();
    FakePetView view;
    view.shownButtons = c.buttons;
    view.line = c.lineBefore;
    c.tick(view);
    EXPECT_EQ(view.line, c.lineAfter);
    EXPECT_TRUE(view.pictures.empty());
    EXPECT_EQ(view.shownButtons, c.buttons);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, NeedTimer,
    testing::Values(NeedCase{"a hatched pet gets sleepy", pet::Timer2Timer, stateB, "", "ho sonno"},
                    NeedCase{"a hatched pet gets hungry", pet::Timer3Timer, stateB, "", "ho fame"},
                    NeedCase{"a hatched pet wants to play", pet::Timer4Timer, stateB, "", "voglio giocare"},
                    NeedCase{"a pet left after a check counts too", pet::Timer3Timer, stateE, "", "ho fame"},
                    NeedCase{"no pet, no hunger", pet::Timer3Timer, stateA, "", ""},
                    NeedCase{"a dead pet with Nascita back wants nothing", pet::Timer4Timer, stateC, "", ""},
                    NeedCase{"one need at a time", pet::Timer2Timer, stateB, "ho fame", "ho fame"},
                    NeedCase{"typed text blocks needs", pet::Timer3Timer, stateB, "ciao", "ciao"}), StoryName());

TEST(RefreshTimer, BringsTheChickBackOnlyWhileAPetIsPresent)
{
    for (const auto& [buttons, present] :
         {std::pair{stateA, false}, {stateB, true}, {stateC, false}, {stateD, true}, {stateE, true}}) {
        FakePetView view;
        view.shownButtons = buttons;
        pet::Timer1Timer(view);
        EXPECT_EQ(view.pictures, present ? std::vector{Picture::pulcino} : std::vector<Picture>{});
        EXPECT_EQ(view.shownButtons, buttons);
    }
}

// The buttons' life: every move between the five sets of visible buttons.
struct Move {
    const char* story;
    friend void PrintTo(const Move& row, std::ostream* os) { *os << row.story; }
    Buttons from;
    Rule event;
    std::string line;
    Buttons to;
    bool dies; // the death picture is shown and the line emptied
};

class ButtonStates : public testing::TestWithParam<Move> {};

TEST_P(ButtonStates, MoveAsTheGameSays)
{
    const Move& m = GetParam();
    FakePetView view;
    view.shownButtons = m.from;
    view.line = m.line;
    m.event(view);
    EXPECT_EQ(view.shownButtons, m.to);
    if (m.dies) {
        EXPECT_EQ(view.pictures, std::vector{Picture::morte});
        EXPECT_EQ(view.line, "");
    } else if (m.event == pet::Timer5Timer) {
        EXPECT_TRUE(view.pictures.empty());
        EXPECT_EQ(view.line, m.line);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ButtonStates,
    testing::Values(Move{"A: Nascita hatches a pet", stateA, pet::pul4Click, "", stateB, false},
                    Move{"A: the check kills a typed-in hunger", stateA, pet::Timer5Timer, "ho fame", stateA, true},
                    Move{"A: the check kills a typed-in wish to play", stateA, pet::Timer5Timer, "voglio giocare",
                         stateA, true},
                    Move{"A: the check hides Nascita", stateA, pet::Timer5Timer, "", stateE, false},
                    Move{"A: the check hides Nascita past typed text", stateA, pet::Timer5Timer, "ciao", stateE, false},
                    Move{"A: a typed-in sleepiness kills and leaves no button", stateA, pet::Timer5Timer, "ho sonno",
                         stateE, true},
                    Move{"B: Dormire keeps the buttons", stateB, pet::pul3Click, "", stateB, false},
                    Move{"B: Mangiare keeps the buttons", stateB, pet::pul2Click, "ho fame", stateB, false},
                    Move{"B: Gioca keeps the buttons", stateB, pet::pul6Click, "", stateB, false},
                    Move{"B: Eutanasia ends the pet", stateB, pet::pul9Click, "ho fame", stateA, false},
                    Move{"B: a hungry pet dies at the check", stateB, pet::Timer5Timer, "ho fame", stateC, true},
                    Move{"B: a playful pet dies at the check", stateB, pet::Timer5Timer, "voglio giocare", stateC,
                         true},
                    Move{"B: a sleepy pet dies and Nascita stays hidden", stateB, pet::Timer5Timer, "ho sonno",
                         stateD, true},
                    Move{"B: a content pet lives on", stateB, pet::Timer5Timer, "", stateB, false},
                    Move{"B: typed text is ignored by the check", stateB, pet::Timer5Timer, "Ho fame", stateB, false},
                    Move{"C: Nascita hatches again", stateC, pet::pul4Click, "", stateB, false},
                    Move{"C: Eutanasia", stateC, pet::pul9Click, "", stateA, false},
                    Move{"C: the check kills a typed-in hunger", stateC, pet::Timer5Timer, "ho fame", stateC, true},
                    Move{"C: the check kills a typed-in wish to play", stateC, pet::Timer5Timer, "voglio giocare",
                         stateC, true},
                    Move{"C: the check hides Nascita", stateC, pet::Timer5Timer, "", stateD, false},
                    Move{"D: Eutanasia", stateD, pet::pul9Click, "ho sonno", stateA, false},
                    Move{"D: a hungry pet dies at the check", stateD, pet::Timer5Timer, "ho fame", stateC, true},
                    Move{"D: a playful pet dies at the check", stateD, pet::Timer5Timer, "voglio giocare", stateC,
                         true},
                    Move{"D: a sleepy pet dies and stays", stateD, pet::Timer5Timer, "ho sonno", stateD, true},
                    Move{"D: a content pet lives on", stateD, pet::Timer5Timer, "", stateD, false},
                    Move{"E: a hungry pet dies and Nascita comes back", stateE, pet::Timer5Timer, "ho fame", stateA,
                         true},
                    Move{"E: a playful pet dies and Nascita comes back", stateE, pet::Timer5Timer, "voglio giocare",
                         stateA, true},
                    Move{"E: a sleepy pet dies and stays", stateE, pet::Timer5Timer, "ho sonno", stateE, true},
                    Move{"E: a content pet lives on", stateE, pet::Timer5Timer, "", stateE, false}), StoryName());

// A picture that cannot be loaded leaves the handler before anything changed.
TEST(UnloadablePicture, StopsTheHandlerBeforeAnyButtonOrTheLineChanges)
{
    const struct {
        Rule rule;
        Picture picture;
        Buttons buttons;
        std::string line;
    } cases[] = {
        {pet::pul4Click, Picture::uovo, stateA, ""},         {pet::pul3Click, Picture::dormire, stateB, "ho sonno"},
        {pet::pul2Click, Picture::mangiare, stateB, "ho fame"}, {pet::pul6Click, Picture::gioca, stateB, "voglio giocare"},
        {pet::pul9Click, Picture::morte, stateB, "ho fame"},   {pet::Timer1Timer, Picture::pulcino, stateB, ""},
        {pet::Timer5Timer, Picture::morte, stateB, "ho fame"},
    };
    for (const auto& c : cases) {
        FakePetView view;
        view.shownButtons = c.buttons;
        view.line = c.line;
        view.unloadable = c.picture;
        EXPECT_THROW(c.rule(view), std::runtime_error);
        EXPECT_EQ(view.line, c.line);
        // The check hides Nascita before it looks at the line; nothing else moves.
        EXPECT_EQ(view.shownButtons, c.buttons);
    }
}

} // namespace
