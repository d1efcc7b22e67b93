// SPDX-License-Identifier: MIT
// Games played on the pet window with a clock moved by hand: each row is a
// short game and what the player sees at its end. The Qt and the Win32
// window tests play every row on the real window with the platform's own
// clicks, and the game time test on the window core with plain values.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Support.h"
#include "toolkit/Window.h"

namespace play {

using pet::Button;
using pet::Picture;

struct Move {
    double at;                // seconds after the pet window loaded
    const char* click = "";   // a button's control name
    const char* type = nullptr; // text the player types over the speech line
};

struct Game {
    const char* story;
    std::vector<Move> moves;
    double until;
    std::set<Button> buttons;
    std::string line;
    std::optional<Picture> picture;
    // Up to then the player also looks at the speech line every half second
    // and answers the need it reads with its care button.
    double caredForUntil = 0;
    friend void PrintTo(const Game& g, std::ostream* os) { *os << g.story; }
};

using namespace pet::buttons;

// Answering every need of a pet hatched at 1 s, up to 45 s.
inline std::vector<Move> caredForUntil45()
{
    return {{1, "pul4"}, {11, "pul2"}, {21, "pul2"}, {31, "pul2"}, {36, "pul3"}, {41, "pul2"}};
}

inline std::vector<Move> plus(std::vector<Move> moves, std::initializer_list<Move> more)
{
    moves.insert(moves.end(), more);
    return moves;
}

inline std::vector<Game> games()
{
    return {
        {"Nascita hatches an egg", {{1, "pul4"}}, 1, hatched, "", Picture::uovo},
        {"the chick replaces the egg at the refresh", {{1, "pul4"}}, 3, hatched, "", Picture::pulcino},
        {"Dormire puts a sleepy pet to sleep", {{1, "pul4"}, {2, "", "ho sonno"}, {2, "pul3"}}, 2, hatched, "",
         Picture::dormire},
        {"Mangiare feeds the pet hungry at 10 s", {{1, "pul4"}, {11, "pul2"}}, 11, hatched, "", Picture::mangiare},
        {"the pet wants to play at 45 s", caredForUntil45(), 45, hatched, "voglio giocare", Picture::pulcino},
        {"Gioca plays with it", plus(caredForUntil45(), {{46, "pul6"}}), 46, hatched, "", Picture::gioca},
        {"an unanswered wish to play kills at the check and leaves Eutanasia", caredForUntil45(), 60,
         deadWithNascita, "", Picture::morte},
        {"a pet never cared for is still hungry just before the check", {{5, "pul4"}}, 59.999, hatched, "ho fame",
         Picture::pulcino},
        {"a pet hungry at the check dies, Gioca goes and Eutanasia stays", {{5, "pul4"}}, 60, deadWithNascita, "",
         Picture::morte},
        {"with Nascita back after a death, the dead chick stays up to the next check", {{5, "pul4"}}, 119.999,
         deadWithNascita, "", Picture::morte},
        {"the next check after a death hides Nascita again, and the refresh brings a chick, hungry at once",
         {{5, "pul4"}}, 123, onlyEutanasia, "ho fame", Picture::pulcino},
        {"Nascita hatches again after a death", {{5, "pul4"}, {61, "pul4"}}, 61, hatched, "", Picture::uovo},
        {"a pet sleepy at the check dies, Nascita stays hidden, and the chick is back and hungry at once",
         {{5, "pul4"}, {11, "pul2"}, {21, "pul2"}, {31, "pul2"}}, 60, {Button::pul9}, "ho fame", Picture::pulcino},
        {"Eutanasia ends the pet's life", {{1, "pul4"}, {2, "pul9"}}, 2, {Button::pul4}, "", Picture::morte},
        {"with no pet hatched nothing happens before the first check", {}, 59.999, onlyNascita, "", std::nullopt},
        {"with no pet hatched the check hides Nascita and leaves a chick, hungry at once", {}, 60, {}, "ho fame",
         Picture::pulcino},
        {"with no pet hatched the chick the check left dies of hunger at the next, and Nascita comes back", {}, 120,
         onlyNascita, "", Picture::morte},
        {"a pet fed just before the check survives it and is hungry again at once",
         plus(caredForUntil45(), {{46, "pul6"}, {59.5, "pul2"}}), 60, hatched, "ho fame", Picture::pulcino},
        {"a pet hungry from 10 s and fed half a second before the check survives it, hungry again at once",
         {{5, "pul4"}, {59.5, "pul2"}}, 60, hatched, "ho fame", Picture::pulcino},
        {"that need, left unanswered, kills at the next check", {{5, "pul4"}, {59.5, "pul2"}}, 120, deadWithNascita,
         "", Picture::morte},
        {"a pet fed three times is sleepy at 35 s", {{5, "pul4"}, {11, "pul2"}, {21, "pul2"}, {31, "pul2"}}, 35,
         hatched, "ho sonno", Picture::pulcino},
        {"a pet whose every need is answered lives through ten minutes of checks", {{1, "pul4"}}, 600, hatched,
         "ho fame", Picture::pulcino, 600},
        {"a need left unanswered after ten cared-for minutes kills at the next check", {{1, "pul4"}}, 660,
         deadWithNascita, "", Picture::morte, 600},
    };
}

inline std::set<Button> shownButtons(const tk::Window& window)
{
    std::set<Button> shown;
    for (auto [button, name] : {std::pair{Button::pul4, "pul4"}, {Button::pul3, "pul3"}, {Button::pul2, "pul2"},
                                {Button::pul6, "pul6"}, {Button::pul9, "pul9"}})
        if (window.visible(name))
            shown.insert(button);
    return shown;
}

// The care button that answers a need read in the speech line.
inline const char* careFor(std::string_view line)
{
    if (line == "ho fame")
        return "pul2";
    if (line == "ho sonno")
        return "pul3";
    if (line == "voglio giocare")
        return "pul6";
    return nullptr;
}

// Plays the game's moves on `window`; `click` clicks a button as the
// platform's user would.
inline void playOut(const Game& game, tk::Window& window, ManualClock& clock,
                    const std::function<void(std::string_view)>& click)
{
    auto runUntil = [&](double seconds) { clock.runUntil(std::chrono::milliseconds(std::llround(seconds * 1000))); };
    double now = 0;
    auto moveOn = [&](double to) {
        for (; now + 0.5 < std::min(to, game.caredForUntil); now += 0.5) {
            runUntil(now + 0.5);
            if (const char* button = careFor(window.text("testo")))
                click(button);
        }
        runUntil(to);
        now = to;
    };
    for (const Move& move : game.moves) {
        moveOn(move.at);
        if (move.type)
            window.setText("testo", move.type);
        if (*move.click)
            click(move.click);
    }
    moveOn(game.until);
}

} // namespace play
