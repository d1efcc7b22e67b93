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

using namespace pet::buttons;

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
    // The expected words are spelled out here instead of being taken from the pet code, so a
    // changed description fails the test and has to be changed here on purpose.
    const std::pair<Picture, const char*> names[] = {
        {Picture::uovo, "Uovo"},       {Picture::pulcino, "Pulcino"},         {Picture::dormire, "Pulcino che dorme"},
        {Picture::mangiare, "Pulcino che mangia"}, {Picture::gioca, "Pulcino che gioca"}, {Picture::morte, "Pulcino morto"},
    };
    // The file name is streamed after the comparison so that a failure inside the loop says which
    // picture had the wrong words.
    for (const auto& [picture, name] : names)
        EXPECT_EQ(pet::description(picture), name) << pet::fileName(picture);
    EXPECT_EQ(pet::noPicture, "Nessuna immagine");
}

// One row for a care button: the handler to click, the line before it, the one picture expected
// and the line after it. Rows are filled by position in braces, so the order of the fields is part
// of every row, and a constructor added here would stop that form from working.
struct CareCase {
    const char* story;
    // GoogleTest finds this friend through the type of its argument and prints the story when a
    // row fails; without it the row would be dumped as raw bytes.
    friend void PrintTo(const CareCase& row, std::ostream* os) { *os << row.story; }
    Rule click;
    std::string lineBefore;
    Picture picture;
    std::string lineAfter;
};

class CareButton : public testing::TestWithParam<CareCase> {};

// A click has two independent effects. The picture appears whatever the line says, while the line
// is emptied when it holds exactly the need this button answers. With "ho fame", Mangiare leaves
// "" but Gioca shows its picture and leaves "ho fame".
TEST_P(CareButton, ShowsItsPictureAndAnswersOnlyItsOwnNeed)
{
    const CareCase& c = GetParam();
    FakePetView view;
    view.shownButtons = hatched;
    view.line = c.lineBefore;
    c.click(view);
    // Comparing the whole list proves that the picture was shown once and that no other came
    // before or after it.
    EXPECT_EQ(view.pictures, std::vector{c.picture});
    EXPECT_EQ(view.line, c.lineAfter);
    EXPECT_EQ(view.shownButtons, hatched) << "a care button keeps every button where it was";
}

// The rows pair pul3Click with "ho sonno", pul2Click with "ho fame" and pul6Click with "voglio
// giocare". After the matching pairs come an empty line, needs that belong to another button, and
// near misses. Those near misses fix the comparison as exact: "Ho fame", "ho fame " and "hofame"
// all survive Mangiare, so trimming or ignoring case in the handler would break these rows.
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

// The line holds sleepiness, which Mangiare does not answer, so it must survive both clicks. A
// repeated click is not swallowed: the second adds a second entry to the list of pictures.
TEST(CareButtons, TwoQuickClicksShowThePictureTwiceAndNothingElse)
{
    FakePetView view;
    view.shownButtons = hatched;
    view.line = "ho sonno";
    pet::pul2Click(view);
    pet::pul2Click(view);
    // The extra parentheses keep the comma between the two pictures from being read by the
    // preprocessor as a separator of macro arguments.
    EXPECT_EQ(view.pictures, (std::vector{Picture::mangiare, Picture::mangiare}));
    EXPECT_EQ(view.line, "ho sonno");
    EXPECT_EQ(view.shownButtons, hatched);
}

TEST(CareButtons, NascitaShowsTheEggAndSwapsItselfForTheFourButtonsKeepingTypedText)
{
    FakePetView view;
    view.line = "ciao";
    pet::pul4Click(view);
    EXPECT_EQ(view.pictures, std::vector{Picture::uovo});
    EXPECT_EQ(view.shownButtons, hatched);
    EXPECT_EQ(view.line, "ciao");
}

// Unlike the care buttons, Eutanasia does not compare the line with a need; it empties any text.
// It also leaves Nascita alone on view, whereas a hatched pet that dies of hunger at the check
// keeps Eutanasia beside Nascita.
TEST(CareButtons, EutanasiaShowsDeathBringsNascitaBackAndClearsEvenTypedText)
{
    FakePetView view;
    view.shownButtons = hatched;
    view.line = "testo scritto";
    pet::pul9Click(view);
    EXPECT_EQ(view.pictures, std::vector{Picture::morte});
    EXPECT_EQ(view.shownButtons, onlyNascita);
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

// The need timers treat a pet as present when Nascita is not visible; no separate flag is set
// here. That is why an empty set of buttons still counts as a pet.
class NeedTimer : public testing::TestWithParam<NeedCase> {};

TEST_P(NeedTimer, WritesItsNeedOnlyIntoTheEmptyLineOfAPresentPet)
{
    const NeedCase& c = GetParam();
    FakePetView view;
    view.shownButtons = c.buttons;
    view.line = c.lineBefore;
    c.tick(view);
    EXPECT_EQ(view.line, c.lineAfter);
    // A need is told by the line alone: the timer may neither change the picture nor move a
    // button.
    EXPECT_TRUE(view.pictures.empty());
    EXPECT_EQ(view.shownButtons, c.buttons);
}

// Both conditions must hold before a need is written. With no buttons and an empty line,
// Timer3Timer writes "ho fame"; with Nascita visible the line stays empty. A line that already
// holds a need or typed text is kept, so the first need stays until something clears it and a
// later timer cannot replace it.
INSTANTIATE_TEST_SUITE_P(
    Rules, NeedTimer,
    testing::Values(NeedCase{"a hatched pet gets sleepy", pet::Timer2Timer, hatched, "", "ho sonno"},
                    NeedCase{"a hatched pet gets hungry", pet::Timer3Timer, hatched, "", "ho fame"},
                    NeedCase{"a hatched pet wants to play", pet::Timer4Timer, hatched, "", "voglio giocare"},
                    NeedCase{"a pet left after a check counts too", pet::Timer3Timer, none, "", "ho fame"},
                    NeedCase{"no pet, no hunger", pet::Timer3Timer, onlyNascita, "", ""},
                    NeedCase{"a dead pet with Nascita back wants nothing", pet::Timer4Timer, deadWithNascita, "", ""},
                    NeedCase{"one need at a time", pet::Timer2Timer, hatched, "ho fame", "ho fame"},
                    NeedCase{"typed text blocks needs", pet::Timer3Timer, hatched, "ciao", "ciao"}), StoryName());

TEST(RefreshTimer, BringsTheChickBackOnlyWhileAPetIsPresent)
{
    const struct {
        const char* story;
        Buttons buttons;
        // True exactly in the rows whose buttons lack Nascita, the same test of presence the need
        // timers use. A pet dead of sleepiness therefore still gets the chick back, because that
        // death leaves Nascita hidden.
        bool present;
    } cases[] = {
        {"no pet yet: nothing", onlyNascita, false},
        {"a hatched pet: the chick", hatched, true},
        {"a pet dead with Nascita back: nothing", deadWithNascita, false},
        {"a pet dead of sleepiness: the chick", onlyEutanasia, true},
        {"the pet left by a check: the chick", none, true},
    };
    for (const auto& c : cases) {
        // A fresh view for each row keeps pictures recorded by an earlier row out of the
        // comparison.
        FakePetView view;
        view.shownButtons = c.buttons;
        pet::Timer1Timer(view);
        // The empty list needs its element type written out, since nothing in the braces would let
        // the compiler deduce it.
        EXPECT_EQ(view.pictures, c.present ? std::vector{Picture::pulcino} : std::vector<Picture>{}) << c.story;
        EXPECT_EQ(view.shownButtons, c.buttons) << c.story;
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
    // A death must show exactly one picture and empty the line. A check that spares the pet must
    // do neither. For button clicks this test compares the buttons alone, since their pictures and
    // lines are covered by the tests above.
    if (m.dies) {
        EXPECT_EQ(view.pictures, std::vector{Picture::morte});
        EXPECT_EQ(view.line, "");
    } else if (m.event == pet::Timer5Timer) {
        EXPECT_TRUE(view.pictures.empty());
        EXPECT_EQ(view.line, m.line);
    }
}

// The rows for Timer5Timer follow one sequence. Nascita is hidden first, then the line is compared
// with the three needs. A match is a death, which hides the care buttons but leaves Eutanasia as
// it was; hunger and the wish to play then bring Nascita back, sleepiness does not. From hatched,
// "ho fame" thus ends in deadWithNascita and "ho sonno" in onlyEutanasia; from none, "ho fame"
// ends in onlyNascita. Without a match just the hiding remains, so deadWithNascita with an empty
// line becomes onlyEutanasia.
INSTANTIATE_TEST_SUITE_P(
    Rules, ButtonStates,
    testing::Values(Move{"only Nascita: Nascita hatches a pet", onlyNascita, pet::pul4Click, "", hatched, false},
                    Move{"only Nascita: the check kills a typed-in hunger", onlyNascita, pet::Timer5Timer, "ho fame", onlyNascita, true},
                    Move{"only Nascita: the check kills a typed-in wish to play", onlyNascita, pet::Timer5Timer, "voglio giocare",
                         onlyNascita, true},
                    Move{"only Nascita: the check hides Nascita", onlyNascita, pet::Timer5Timer, "", none, false},
                    Move{"only Nascita: the check hides Nascita past typed text", onlyNascita, pet::Timer5Timer, "ciao", none, false},
                    Move{"only Nascita: a typed-in sleepiness kills and leaves no button", onlyNascita, pet::Timer5Timer, "ho sonno",
                         none, true},
                    Move{"hatched: Dormire keeps the buttons", hatched, pet::pul3Click, "", hatched, false},
                    Move{"hatched: Mangiare keeps the buttons", hatched, pet::pul2Click, "ho fame", hatched, false},
                    Move{"hatched: Gioca keeps the buttons", hatched, pet::pul6Click, "", hatched, false},
                    Move{"hatched: Eutanasia ends the pet", hatched, pet::pul9Click, "ho fame", onlyNascita, false},
                    Move{"hatched: a hungry pet dies at the check", hatched, pet::Timer5Timer, "ho fame", deadWithNascita, true},
                    Move{"hatched: a playful pet dies at the check", hatched, pet::Timer5Timer, "voglio giocare", deadWithNascita,
                         true},
                    Move{"hatched: a sleepy pet dies and Nascita stays hidden", hatched, pet::Timer5Timer, "ho sonno",
                         onlyEutanasia, true},
                    Move{"hatched: a content pet lives on", hatched, pet::Timer5Timer, "", hatched, false},
                    Move{"hatched: typed text is ignored by the check", hatched, pet::Timer5Timer, "Ho fame", hatched, false},
                    Move{"dead with Nascita: Nascita hatches again", deadWithNascita, pet::pul4Click, "", hatched, false},
                    Move{"dead with Nascita: Eutanasia", deadWithNascita, pet::pul9Click, "", onlyNascita, false},
                    Move{"dead with Nascita: the check kills a typed-in hunger", deadWithNascita, pet::Timer5Timer, "ho fame", deadWithNascita, true},
                    Move{"dead with Nascita: the check kills a typed-in wish to play", deadWithNascita, pet::Timer5Timer, "voglio giocare",
                         deadWithNascita, true},
                    Move{"dead with Nascita: the check hides Nascita", deadWithNascita, pet::Timer5Timer, "", onlyEutanasia, false},
                    Move{"only Eutanasia: Eutanasia", onlyEutanasia, pet::pul9Click, "ho sonno", onlyNascita, false},
                    Move{"only Eutanasia: a hungry pet dies at the check", onlyEutanasia, pet::Timer5Timer, "ho fame", deadWithNascita, true},
                    Move{"only Eutanasia: a playful pet dies at the check", onlyEutanasia, pet::Timer5Timer, "voglio giocare", deadWithNascita,
                         true},
                    Move{"only Eutanasia: a sleepy pet dies and stays", onlyEutanasia, pet::Timer5Timer, "ho sonno", onlyEutanasia, true},
                    Move{"only Eutanasia: a content pet lives on", onlyEutanasia, pet::Timer5Timer, "", onlyEutanasia, false},
                    Move{"no button: a hungry pet dies and Nascita comes back", none, pet::Timer5Timer, "ho fame", onlyNascita,
                         true},
                    Move{"no button: a playful pet dies and Nascita comes back", none, pet::Timer5Timer, "voglio giocare",
                         onlyNascita, true},
                    Move{"no button: a sleepy pet dies and stays", none, pet::Timer5Timer, "ho sonno", none, true},
                    Move{"no button: a content pet lives on", none, pet::Timer5Timer, "", none, false}), StoryName());

// A picture that cannot be loaded leaves the handler before anything changed.
TEST(UnloadablePicture, StopsTheHandlerBeforeAnyButtonOrTheLineChanges)
{
    const struct {
        const char* story;
        Rule rule;
        Picture picture;
        // The check's row starts from hatched, where Nascita is already hidden, so the buttons can
        // be expected unchanged. A start with Nascita visible would not fit this comparison.
        Buttons buttons;
        std::string line;
    } cases[] = {
        {"Nascita with the egg's file bad", pet::pul4Click, Picture::uovo, onlyNascita, ""},
        {"Dormire with the sleeping chick's file bad", pet::pul3Click, Picture::dormire, hatched, "ho sonno"},
        {"Mangiare with the eating chick's file bad", pet::pul2Click, Picture::mangiare, hatched, "ho fame"},
        {"Gioca with the playing chick's file bad", pet::pul6Click, Picture::gioca, hatched, "voglio giocare"},
        {"Eutanasia with the dead chick's file bad", pet::pul9Click, Picture::morte, hatched, "ho fame"},
        {"the refresh with the chick's file bad", pet::Timer1Timer, Picture::pulcino, hatched, ""},
        {"a death at the check with the dead chick's file bad", pet::Timer5Timer, Picture::morte, hatched, "ho fame"},
    };
    for (const auto& c : cases) {
        FakePetView view;
        view.shownButtons = c.buttons;
        view.line = c.line;
        // Names the picture the fake refuses to show. It has to be the one the rule under test
        // asks for, or nothing would be thrown.
        view.unloadable = c.picture;
        EXPECT_THROW(c.rule(view), std::runtime_error) << c.story;
        // The need is still on the line after the failure, so "ho fame" can still be answered by a
        // later click or found by the next check.
        EXPECT_EQ(view.line, c.line) << c.story;
        // The check hides Nascita before it looks at the line; nothing else moves.
        EXPECT_EQ(view.shownButtons, c.buttons) << c.story;
    }
}

} // namespace
