// SPDX-License-Identifier: MIT
// Where the windows' timers read the time. The program runs on the system's
// steady clock; a test may put a clock of its own in its place and move it by
// hand, so that minutes of game time pass without waiting for them. What
// only a test calls is written here inline, so that it is in no program that
// does not call it.
#pragma once

#include <chrono>

namespace tk {

using TimePoint = std::chrono::steady_clock::time_point;

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
};

namespace detail {
inline const Clock* chosenClock = nullptr; // none: the steady clock
} // namespace detail

// The clock in use: the system's steady clock unless useClock() said
// otherwise.
const Clock& clock();

// Every window loaded from now on keeps its time by `clock`, which must
// outlive them; nullptr goes back to the steady clock.
inline void useClock(const Clock* clock) { detail::chosenClock = clock; }

} // namespace tk
