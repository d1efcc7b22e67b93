// SPDX-License-Identifier: MIT
// The title window the program starts with; its OK opens the pet window.
#pragma once

namespace tk {
struct Layout;
}

namespace Form1 {

extern const tk::Layout layout;

void show();

} // namespace Form1
