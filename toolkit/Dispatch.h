// SPDX-License-Identifier: MIT
// Every event of every window reaches its handler through dispatch(), the one
// place where a failure is caught and reported. For the toolkit only.
#pragma once

#include <functional>

namespace tk {

// Runs the handler unless the program is ending. Whatever it throws, a
// picture failure, a programming error or something that is no standard
// exception at all, is reported in an Italian message box and ends the
// program with status 1; no exception leaves this function.
void dispatch(const std::function<void()>& handler) noexcept;

// True once end() has been called or a failure is being reported.
bool ending() noexcept;

// From now on no handler runs: the program is ending.
void markEnding() noexcept;

// A new run time starts with nothing ending.
void clearEnding() noexcept;

} // namespace tk
