// SPDX-License-Identifier: MIT
// What the tests share: a clock moved by hand, the picture folder, printers
// that tell a failure as a player would, and names for table rows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>
#include <ostream>
#include <set>
#include <string>
#include <tuple>

#include "pet/PetView.h"
#include "pet/Pictures.h"
#include "Guard.h"
#include "toolkit/Clock.h"
#include "toolkit/Failure.h"
#include "toolkit/Layout.h"
#include "toolkit/Platform.h"
#include "toolkit/WindowCore.h"

namespace pet {

inline const char* caption(Button button)
{
    switch (button) {
    case Button::pul4: return "Nascita";
    case Button::pul3: return "Dormire";
    case Button::pul2: return "Mangiare";
    case Button::pul6: return "Gioca";
    case Button::pul9: return "Eutanasia";
    }
    return "?";
}

inline void PrintTo(Button button, std::ostream* os) { *os << '"' << caption(button) << '"'; }

inline void PrintTo(Picture picture, std::ostream* os) { *os << fileName(picture); }

inline void PrintTo(const std::set<Button>& buttons, std::ostream* os)
{
    if (buttons.empty())
        *os << "no button";
    for (auto it = buttons.begin(); it != buttons.end(); ++it) {
        *os << (it == buttons.begin() ? "" : ", ");
        PrintTo(*it, os);
    }
    *os << " shown";
}

// The five sets of buttons the pet window moves through, as a player sees them.
namespace buttons {
inline const std::set<Button> onlyNascita{Button::pul4}; // no pet: the window as it loads
inline const std::set<Button> hatched{Button::pul3, Button::pul2, Button::pul6, Button::pul9}; // a pet to care for
inline const std::set<Button> deadWithNascita{Button::pul4, Button::pul9}; // died of hunger or boredom
inline const std::set<Button> onlyEutanasia{Button::pul9}; // died of sleepiness, or dead with Nascita hidden
inline const std::set<Button> none{}; // the check hid Nascita with no pet hatched
} // namespace buttons

} // namespace pet

namespace tk {

inline void PrintTo(const Layout& layout, std::ostream* os)
{
    *os << "the window \"" << layout.caption << "\" with " << layout.controls.size() << " controls";
}

} // namespace tk

// A row's story as a test name: "Dormire puts a sleepy pet to sleep" becomes
// Dormire_puts_a_sleepy_pet_to_sleep.
inline std::string storyName(std::string story)
{
    std::replace_if(story.begin(), story.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return story;
}

struct StoryName {
    template <typename Row>
    std::string operator()(const testing::TestParamInfo<Row>& info) const
    {
        return storyName(info.param.story);
    }
};

// A row of two parts, the second's story told first: "a click on the box"
// and "with morte bmp gone" become a_click_on_the_box_with_morte_bmp_gone.
struct StoryPairName {
    template <typename Row>
    std::string operator()(const testing::TestParamInfo<Row>& info) const
    {
        return storyName(std::string(std::get<1>(info.param).story) + " " + std::get<0>(info.param).story);
    }
};

// A clock that stands still until the test moves it; every window loaded
// while it lives keeps its time by it.
class ManualClock final : public tk::Clock {
public:
    ManualClock() { tk::useClock(this); }
    ~ManualClock() override { tk::useClock(nullptr); }

    tk::TimePoint now() const override { return time; }

    // Moves on to `at` after the start, running every tick that falls on the
    // way at its own time, window by window, as a punctual event loop would.
    void runUntil(std::chrono::milliseconds at)
    {
        const tk::TimePoint until = start + at;
        for (;;) {
            tk::WindowCore* next = nullptr;
            tk::TimePoint when = until;
            for (tk::WindowCore* window : tk::WindowCore::loadedWindows())
                if (window->nextTick() <= when && (!next || window->nextTick() < when))
                    next = window, when = window->nextTick();
            if (!next)
                break;
            time = when;
            next->clockFired();
        }
        time = until;
    }

    // The program was stalled until `at`: each window wakes once.
    void stallUntil(std::chrono::milliseconds at)
    {
        time = start + at;
        for (tk::WindowCore* window : tk::WindowCore::loadedWindows())
            window->clockFired();
    }

private:
    const tk::TimePoint start = tk::TimePoint(std::chrono::hours(1));
    tk::TimePoint time = start;
};

inline constexpr pet::Picture allPictures[] = {pet::Picture::uovo,     pet::Picture::pulcino, pet::Picture::dormire,
                                               pet::Picture::mangiare, pet::Picture::gioca,   pet::Picture::morte};

// The pet's picture that `shows` says is on show, if any.
inline std::optional<pet::Picture> pictureWhere(const std::function<bool(pet::Picture)>& shows)
{
    for (pet::Picture picture : allPictures)
        if (shows(picture))
            return picture;
    return std::nullopt;
}

// The pet's pictures of this test run: in the run folder, where the program
// must look for them (TEST_PICTURE_FOLDER is where that is, seen from the
// folder it runs in). The test decides the place and asks the program only
// to check it.
inline std::filesystem::path pictureFolder() { return guard::folder().root() / TEST_PICTURE_FOLDER; }

inline std::filesystem::path pictureOnDisk(pet::Picture picture) { return pictureFolder() / pet::fileName(picture); }

// Stops the test, touching nothing, unless the program looks for its
// pictures in this run's picture folder.
inline void expectProgramLooksInPictureFolder()
{
    for (pet::Picture picture : allPictures) {
        const tk::platform::PictureFile looked = tk::platform::pictureFile(pet::picturePath(picture));
        for (const std::string& where : {looked.path, looked.reportedAs})
            if (guard::resolved(where).empty() || guard::resolved(where) != guard::resolved(pictureOnDisk(picture)))
                guard::stop("test guard refused to lay out the pictures: the program looks for " + where
                          + ", not for " + pictureOnDisk(picture).string() + " in this run's folder");
    }
}

// The game's own pictures, in the folder where the program looks for them.
inline void layOutPictures(const std::filesystem::path& assets)
{
    expectProgramLooksInPictureFolder();
    for (pet::Picture picture : allPictures) {
        const std::filesystem::path target = pictureOnDisk(picture);
        std::filesystem::create_directories(target.parent_path());
        guard::remove(target); // whatever an earlier test left there
        std::filesystem::copy_file(assets / "pictures" / pet::fileName(picture), target);
    }
}

// The game's own pictures laid out afresh for a test: what an earlier test
// of the same process changed of them is gone.
inline void freshPictures()
{
    guard::remove(pictureFolder());
    layOutPictures(ASSETS_DIR);
}

// What may become of the dead chick's file once "Eutanasia" has shown it:
// the picture box must go on showing the picture it holds.
struct FileChange {
    const char* story;
    std::function<void()> change;
    friend void PrintTo(const FileChange& f, std::ostream* os) { *os << f.story; }
};

inline std::vector<FileChange> changesToThePictureOnShow()
{
    namespace fs = std::filesystem;
    return {{"with morte bmp gone", [] { guard::remove(pictureOnDisk(pet::Picture::morte)); }},
            {"with the picture folder renamed",
             [] {
                 guard::remove(pictureFolder().parent_path() / "altrove");
                 fs::rename(pictureFolder(), pictureFolder().parent_path() / "altrove");
             }},
            {"with morte bmp replaced by another picture", [] {
                 guard::remove(pictureOnDisk(pet::Picture::morte));
                 fs::copy_file(pictureOnDisk(pet::Picture::gioca), pictureOnDisk(pet::Picture::morte));
             }}};
}
