// SPDX-License-Identifier: MIT
#include "CareButtons.h"

#include "PetView.h"
#include "Speech.h"

namespace pet {

namespace {

// A care button always shows its picture, but only soothes its own need.
void care(PetView& view, Picture picture, std::string_view need)
{
    // Comes first because it throws when the file cannot be loaded; the speech line then keeps its
    // need.
    view.showPicture(picture);
    // With "ho fame" on the line, pul2Click empties it, while pul3Click and pul6Click leave it.
    if (view.speech() == need)
        view.setSpeech(speech::nothing);
}

} // namespace

void pul4Click(PetView& view)
{
    view.showPicture(Picture::uovo);
    // From here hatchVisible() is false, which the timers take as a pet being present.
    view.setVisible(Button::pul4, false);
    view.setVisible(Button::pul3, true);
    view.setVisible(Button::pul2, true);
    view.setVisible(Button::pul6, true);
    view.setVisible(Button::pul9, true);
}

void pul3Click(PetView& view) { care(view, Picture::dormire, speech::sleepy); }
void pul6Click(PetView& view) { care(view, Picture::gioca, speech::playful); }
void pul2Click(PetView& view) { care(view, Picture::mangiare, speech::hungry); }

void pul9Click(PetView& view)
{
    view.showPicture(Picture::morte);
    view.setVisible(Button::pul4, true);
    view.setVisible(Button::pul3, false);
    view.setVisible(Button::pul2, false);
    view.setVisible(Button::pul6, false);
    view.setVisible(Button::pul9, false);
    // A need left here would still count at the next Timer5Timer, which reads the line without
    // asking whether a pet is present.
    view.setSpeech(speech::nothing);
}

} // namespace pet
