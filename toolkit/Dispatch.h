// Every event of every window reaches its handler through dispatch(), the one
// place where a failure is caught and reported. Backends only.
#pragma once

#include <functional>
#include <string>

namespace tk {

// Runs the handler unless the program is ending. A failure it throws is
// reported in an Italian message box and ends the program with status 1; no
// exception leaves this function.
void dispatch(const std::function<void()>& handler) noexcept;

// True once end() has been called or a failure is being reported.
bool ending() noexcept;

namespace platform {
// Provided by each backend.
void showFailure(const std::string& caption, const std::string& message) noexcept;
void quit(int status) noexcept;
} // namespace platform

} // namespace tk
