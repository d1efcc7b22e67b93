// The pet window: the controls that hold the game, the timers that drive it,
// and the menu with the program's two commands.
#pragma once

#include <span>
#include <string_view>

namespace tk {
struct Layout;
}
namespace pet {
class PetView;
}

namespace Form2 {

// Which rule a button's Click or a timer's Timer runs.
struct Binding {
    std::string_view control;
    void (*rule)(pet::PetView& view);
};

extern const tk::Layout layout;
extern const std::span<const Binding> bindings;

// Loads the pet window and shows it modeless.
void show();

} // namespace Form2
