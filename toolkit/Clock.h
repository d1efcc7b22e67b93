// SPDX-License-Identifier: MIT
// Where the windows' timers read the time. The program runs on the system's
// steady clock; a test may put a clock of its own in its place and move it by
// hand, so that minutes of game time pass without waiting for them.
#pragma once

#include <chrono>

namespace tk {

using TimePoint = std::chrono::steady_clock::time_point;

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
};

// The system's steady clock, which the program runs on.
const Clock& steadyClock();

// The clock in use: the steady clock unless useClock() said otherwise.
const Clock& clock();

// Every window loaded from now on keeps its time by `clock`, which must
// outlive them.
void useClock(const Clock& clock);

} // namespace tk
