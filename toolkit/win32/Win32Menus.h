// SPDX-License-Identifier: MIT
// A window's menu bar and the shortcut keys of its items, made from the
// layout's menus.
#pragma once

#include <windows.h>

#include <map>
#include <string_view>

#include "../Layout.h"
#include "Win32Handles.h"

namespace tk::win32 {

struct MenuBar {
    OwnedMenu bar;              // null for a window with no menus
    Accelerators accelerators;  // null with no shortcut keys
};

// The layout's menus as a menu bar, their items numbered from `firstId` in
// order, each number entered into `commands` with the item's name. Throws if
// Windows cannot make them.
MenuBar makeMenuBar(const Layout& layout, int firstId, std::map<int, std::string_view>& commands);

} // namespace tk::win32
