// SPDX-License-Identifier: MIT
// What each of the pet window's five buttons does when clicked.
#pragma once

namespace pet {

class PetView;

void pul4Click(PetView& view); // "Nascita": hatch a pet
void pul3Click(PetView& view); // "Dormire": sleep
void pul6Click(PetView& view); // "Gioca": play
void pul2Click(PetView& view); // "Mangiare": eat
void pul9Click(PetView& view); // "Eutanasia": end the pet's life

} // namespace pet
