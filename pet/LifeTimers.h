// SPDX-License-Identifier: MIT
// What the pet window's five timers do at each tick: keep the chick on show,
// give the pet its needs, and once a minute let a neglected pet die.
#pragma once

namespace pet {

class PetView;

void Timer1Timer(PetView& view); // every 3 s: the chick comes back
void Timer2Timer(PetView& view); // every 35 s: "ho sonno"
void Timer3Timer(PetView& view); // every 10 s: "ho fame"
void Timer4Timer(PetView& view); // every 45 s: "voglio giocare"
void Timer5Timer(PetView& view); // every 60 s: the check

} // namespace pet
