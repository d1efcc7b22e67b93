// SPDX-License-Identifier: MIT
// One allocation of the program made to fail on purpose, for a test that
// must see what the program does when memory runs out at an exact moment.
// The window tests' programs carry it; it changes nothing until asked.
#pragma once

// The program's next allocation throws std::bad_alloc; every one after it
// succeeds again.
void failNextAllocation() noexcept;
