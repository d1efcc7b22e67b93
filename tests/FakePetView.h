// SPDX-License-Identifier: MIT
// The pet window's seven controls as plain values, for testing the rules.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "pet/PetView.h"

struct FakePetView final : pet::PetView {
    using Button = pet::Button;

    std::set<Button> shownButtons{Button::pul4}; // as at load
    std::string line;
    std::vector<pet::Picture> pictures; // every picture shown, in order
    std::optional<pet::Picture> unloadable;

    bool hatchVisible() const override { return shownButtons.count(Button::pul4) > 0; }
    void setVisible(Button button, bool visible) override
    {
        if (visible)
            shownButtons.insert(button);
        else
            shownButtons.erase(button);
    }
    std::string speech() const override { return line; }
    void setSpeech(std::string_view text) override { line = text; }
    void showPicture(pet::Picture picture) override
    {
        if (picture == unloadable)
            throw std::runtime_error("cannot load");
        pictures.push_back(picture);
    }

    std::optional<pet::Picture> onShow() const
    {
        return pictures.empty() ? std::nullopt : std::optional(pictures.back());
    }
};
