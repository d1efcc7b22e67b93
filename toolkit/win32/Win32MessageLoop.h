// SPDX-License-Identifier: MIT
// The one message loop: the run's and a modal window's alike.
#pragma once

#include <functional>
#include <optional>

namespace tk::win32 {

// Hands the thread's messages on, each to the window it is for after that
// window's shortcut keys and dialog keys (Tab, Enter) have had their say,
// for as long as `goOn` says so. Gives WM_QUIT's status if one came, and
// nothing if `goOn` ended the loop.
std::optional<int> runMessages(const std::function<bool()>& goOn);

} // namespace tk::win32
