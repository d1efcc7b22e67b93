// SPDX-License-Identifier: MIT
// When a window's timers tick. Every timer keeps the phase it had when its
// window loaded: tick n of a timer falls at load + n * interval, however late
// the event loop gets round to it, so ticks that fall together stay together.
// Ticks due at the same moment are handled in the order their timers were
// set, first in, first out, as a queue of timers gives them: the one set
// longest ago goes first. So at 60 s the check (set at load) goes before the
// sixth hunger tick (set at 50 s), and a pet whose need was answered in time
// survives it; at 70 s sleepiness (set at 35 s) goes before hunger (set at
// 60 s), at 90 s play (set at 45 s) before hunger (set at 80 s). Timers set
// at the same moment go in the order they were added.
#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

namespace tk {

class Schedule {
public:
    using Clock = std::chrono::steady_clock;

    explicit Schedule(Clock::time_point start);

    // Returns the timer's index, its place among ties set at the same moment.
    std::size_t add(std::chrono::milliseconds interval);

    // The timers due at `now`, earliest first, ties first in, first out. A
    // timer that has fallen behind by several ticks ticks once, and its next
    // tick keeps its phase.
    std::vector<std::size_t> takeDue(Clock::time_point now);

    // When the next tick falls; time_point::max() with no timers.
    Clock::time_point next() const;

private:
    struct Entry {
        std::chrono::milliseconds interval;
        Clock::time_point due;
    };
    Clock::time_point start;
    std::vector<Entry> entries;
};

} // namespace tk
