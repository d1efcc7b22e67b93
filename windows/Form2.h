// SPDX-License-Identifier: MIT
// The pet window: the controls that hold the game, the timers that drive it,
// and the menu with the program's two commands.
#pragma once

namespace tk {
struct Layout;
class Window;
} // namespace tk

namespace Form2 {

extern const tk::Layout layout;

// Binds the window's buttons and timers to the rules of the game, and its
// menu items to the program's two commands.
void bind(tk::Window& window);

// Loads the pet window and shows it modeless.
void show();

} // namespace Form2
