// SPDX-License-Identifier: MIT
#include "Schedule.h"

#include <algorithm>
#include <utility>

namespace tk {

Schedule::Schedule(TimePoint start) : start(start) {}

std::size_t Schedule::add(std::chrono::milliseconds interval)
{
    interval = std::max(interval, std::chrono::milliseconds(1));
    entries.push_back({interval, start + interval});
    return entries.size() - 1;
}

std::vector<std::size_t> Schedule::takeDue(TimePoint now)
{
    std::vector<std::size_t> due;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].due <= now)
            due.push_back(i);
    // A timer was set one interval before it falls due.
    auto order = [&](std::size_t i) { return std::pair(entries[i].due, entries[i].due - entries[i].interval); };
    std::stable_sort(due.begin(), due.end(), [&](std::size_t a, std::size_t b) { return order(a) < order(b); });
    for (std::size_t i : due) {
        Entry& entry = entries[i];
        const auto missed = (now - entry.due) / entry.interval;
        entry.due += entry.interval * (missed + 1);
    }
    return due;
}

TimePoint Schedule::next() const
{
    auto earliest = TimePoint::max();
    for (const Entry& entry : entries)
        earliest = std::min(earliest, entry.due);
    return earliest;
}

} // namespace tk
