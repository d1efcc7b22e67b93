// SPDX-License-Identifier: MIT
// The pet view: the pet window's controls that carry the whole game, and the
// five operations the rules use on them. The game keeps nothing else.
#pragma once

#include <string>
#include <string_view>

namespace pet {

// The five care buttons, named as their controls are.
enum class Button { pul4, pul3, pul2, pul6, pul9 };

// The six pictures of the pet; see Pictures.h for their files.
enum class Picture { uovo, pulcino, dormire, mangiare, gioca, morte };

class PetView {
public:
    virtual ~PetView() = default;

    // The hatch button's Visible as last set; a pet is present while it is false.
    virtual bool hatchVisible() const = 0;
    virtual void setVisible(Button button, bool visible) = 0;

    // The speech line's text, which the user may also have typed.
    virtual std::string speech() const = 0;
    virtual void setSpeech(std::string_view text) = 0;

    // Loads the picture afresh from the picture folder and shows it; throws
    // when the file cannot be loaded, and nothing in the rules catches that.
    virtual void showPicture(Picture picture) = 0;
};

} // namespace pet
