// SPDX-License-Identifier: MIT
// The program's run time: set up the desktop, run the event loop, end.
#pragma once

#include <memory>

namespace tk {

namespace platform {
class RunTime;
}

class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Runs until the last window is unloaded or end() is called; gives the
    // program's exit status.
    int run();

private:
    std::unique_ptr<platform::RunTime> runTime;
};

// Stops the program at once: no further event of any window is handled.
void end(int status = 0);

} // namespace tk
