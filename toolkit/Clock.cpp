// SPDX-License-Identifier: MIT
#include "Clock.h"

namespace tk {

namespace {

class SteadyClock final : public Clock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
};

const SteadyClock steady;
const Clock* current = &steady;

} // namespace

const Clock& steadyClock() { return steady; }

const Clock& clock() { return *current; }

void useClock(const Clock& clock) { current = &clock; }

} // namespace tk
