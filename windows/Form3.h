// SPDX-License-Identifier: MIT
// The about window: the maker's picture, and nothing else.
#pragma once

namespace tk {
struct Layout;
}

namespace Form3 {

extern const tk::Layout layout;

// Loads the about window and returns once the user has closed it.
void showModal();

} // namespace Form3
