// SPDX-License-Identifier: MIT
// The toolkit's window core on a backend of plain values: what a backend
// would show, kept where a test can read it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Support.h"
#include "toolkit/WindowCore.h"

class FakeWindow final : public tk::WindowCore {
public:
    explicit FakeWindow(const tk::Layout& layout) : WindowCore(layout)
    {
        for (const tk::Control& c : layout.controls) {
            shown.push_back(c.visible);
            texts.emplace_back(c.text);
        }
        startTimers();
    }

    // Loaded as tk::load() would, into the toolkit's list of windows.
    static FakeWindow& load(const tk::Layout& layout)
    {
        return static_cast<FakeWindow&>(adopt(std::make_unique<FakeWindow>(layout)));
    }

    void click(std::string_view name) { fire(name); }
    void removeNow() { reap(*this); }

    std::vector<std::string> drawn; // the file name of every picture shown, in order
    std::string focused;
    std::vector<std::string> renamed; // every name a screen reader was told of, in order
    std::vector<std::string> announced; // everything a screen reader was told to say, in order
    bool onScreen = false;
    bool asking = false; // for the player's attention
    bool removalAsked = false;

protected:
    bool nativeVisible(std::size_t i) const override { return shown[i]; }
    void setNativeVisible(std::size_t i, bool visible) override { shown[i] = visible; }
    std::string nativeText(std::size_t i) const override { return texts[i]; }
    void setNativeText(std::size_t i, std::string_view text) override { texts[i] = text; }
    bool holdPlainPicture(std::size_t, const tk::CheckedBmp& bmp) override { return hold(bmp); }
    bool holdDecodedPicture(std::size_t, const tk::CheckedBmp& bmp) override { return hold(bmp); }
    void setAccessibleName(std::size_t, std::string_view name) override { renamed.emplace_back(name); }
    void askForAttention(bool ask) override { asking = ask; }
    void announce(std::string_view text) override { announced.emplace_back(text); }
    void focus(std::size_t i) override { focused = control(i).name; }
    bool hasFocus(std::size_t i) const override { return focused == control(i).name; }
    void showNative() override { onScreen = true; }
    void runModal() override { show(); }
    void hideNative() override { onScreen = false; }
    void armClock(std::chrono::milliseconds) override {}
    void stopClock() override {}
    void removeLater() override { removalAsked = true; }

private:
    // Which of the picture folder's files the picture was read from, by its bytes.
    bool hold(const tk::CheckedBmp& bmp)
    {
        std::string name = "?";
        for (const auto& file : std::filesystem::directory_iterator(pictureFolder())) {
            std::ifstream in(file.path(), std::ios::binary);
            const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (bytes == bmp.bytes)
                name = file.path().filename().string();
        }
        drawn.push_back(name);
        return true;
    }

    std::vector<bool> shown;
    std::vector<std::string> texts;
};
