// SPDX-License-Identifier: MIT
// The game's one recurring job, run many times through the real window code:
// read a picture, check it, decode it, show it, and paint the window. Runs
// `count` refreshes of the pet window (two pictures in turn, one every
// millisecond) on the toolkit's own event loop, then ends; bench/run times
// it from outside. With --ticks-only the timer ticks as often and shows
// nothing: what of a refresh is the clock's own.
// Usage: covarella-refresh COUNT [--ticks-only]
#include <array>
#include <cstdlib>
#include <string_view>

#include "pet/Pictures.h"
#include "toolkit/Application.h"
#include "toolkit/Layout.h"
#include "toolkit/Window.h"
#include "windows/Form2.h"

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    const bool pictures = !(argc > 2 && std::string_view(argv[2]) == "--ticks-only");
    using namespace std::chrono_literals;
    static const std::array timers{tk::Timer{"Timer1", 1ms}};
    tk::Layout layout = Form2::layout;
    layout.timers = timers;
    layout.menus = {};
    tk::Application application;
    tk::Window& window = tk::load(layout);
    int done = 0;
    window.on("Timer1", [&] {
        if (done == count)
            return tk::end();
        const pet::Picture picture = done % 2 ? pet::Picture::pulcino : pet::Picture::mangiare;
        if (pictures)
            window.setPicture("img", pet::picturePath(picture), pet::description(picture));
        ++done;
    });
    window.show();
    return application.run();
}
