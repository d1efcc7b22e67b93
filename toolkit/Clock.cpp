// SPDX-License-Identifier: MIT
#include "Clock.h"

namespace tk {

namespace {

class SteadyClock final : public Clock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
};

const SteadyClock steady;

} // namespace

const Clock& clock() { return detail::chosenClock ? *detail::chosenClock : steady; }

} // namespace tk
