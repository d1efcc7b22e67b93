// SPDX-License-Identifier: MIT
#include "Application.h"

#include "Dispatch.h"
#include "Platform.h"
#include "WindowCore.h"

namespace tk {

Application::Application() : runTime(platform::startRunTime()) { clearEnding(); }

// The windows go before the platform's run time that made them.
Application::~Application() { WindowCore::closeAll(); }

int Application::run() { return runTime->run(); }

void end(int status)
{
    markEnding();
    platform::quit(status);
}

} // namespace tk
