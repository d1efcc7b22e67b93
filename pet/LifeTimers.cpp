// SPDX-License-Identifier: MIT
#include "LifeTimers.h"

#include "PetView.h"
#include "Speech.h"

namespace pet {

namespace {

bool petPresent(const PetView& view) { return !view.hatchVisible(); }

// A need is only ever written into an empty speech line.
void need(PetView& view, std::string_view text)
{
    if (petPresent(view) && view.speech() == speech::nothing)
        view.setSpeech(text);
}

// A pet that dies of sleepiness leaves the hatch button hidden, so the chick
// comes back at the next refresh; the other two deaths bring "Nascita" back.
void die(PetView& view, bool hatchAgain)
{
    view.showPicture(Picture::morte);
    view.setVisible(Button::pul4, hatchAgain);
    view.setVisible(Button::pul3, false);
    view.setVisible(Button::pul2, false);
    view.setVisible(Button::pul6, false);
    view.setSpeech(speech::nothing);
}

} // namespace

void Timer1Timer(PetView& view)
{
    if (petPresent(view))
        view.showPicture(Picture::pulcino);
}

void Timer2Timer(PetView& view) { need(view, speech::sleepy); }
void Timer3Timer(PetView& view) { need(view, speech::hungry); }
void Timer4Timer(PetView& view) { need(view, speech::playful); }

void Timer5Timer(PetView& view)
{
    view.setVisible(Button::pul4, false);
    if (view.speech() == speech::hungry)
        die(view, true);
    if (view.speech() == speech::sleepy)
        die(view, false);
    if (view.speech() == speech::playful)
        die(view, true);
}

} // namespace pet
