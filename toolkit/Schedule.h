// SPDX-License-Identifier: MIT
// When a window's timers tick. Every timer keeps the phase it had when its
// window loaded: tick n of a timer falls at load + n * interval, however late
// the event loop gets round to it, so ticks that fall together stay together
// (the 60 s check and the sixth hunger tick) and are handled in the order the
// timers were added.
#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

namespace tk {

class Schedule {
public:
    using Clock = std::chrono::steady_clock;

    explicit Schedule(Clock::time_point start);

    // Returns the timer's index, its position in the order of ties.
    std::size_t add(std::chrono::milliseconds interval);

    // The timers due at `now`, earliest first. A timer that has fallen behind
    // by several ticks ticks once, and its next tick keeps its phase.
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
