// SPDX-License-Identifier: MIT
// When a window's timers tick. Every timer keeps the phase it had when its
// window loaded: tick n of a timer falls at load + n * interval, however late
// the event loop gets round to it, so ticks that fall together stay together.
// Ticks due at the same moment are handled in the order their timers were
// set, first in, first out, as a queue of timers gives them: the one set
// longest ago goes first. So at 60 s a 60 s timer (set at load) goes before
// the sixth tick of a 10 s one (set at 50 s); at 70 s a 35 s timer (set at
// 35 s) before a 10 s one (set at 60 s). Timers set at the same moment go in
// the order they were added.
#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

#include "Clock.h"

namespace tk {

class Schedule {
public:
    explicit Schedule(TimePoint start);

    // Returns the timer's index, its place among ties set at the same moment.
    std::size_t add(std::chrono::milliseconds interval);

    // The timers due at `now`, earliest first, ties first in, first out. A
    // timer that has fallen behind by several ticks ticks once, and its next
    // tick keeps its phase.
    std::vector<std::size_t> takeDue(TimePoint now);

    // When the next tick falls; TimePoint::max() with no timers.
    TimePoint next() const;

private:
    struct Entry {
        std::chrono::milliseconds interval;
        TimePoint due;
    };
    TimePoint start;
    std::vector<Entry> entries;
};

} // namespace tk
