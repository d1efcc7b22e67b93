// SPDX-License-Identifier: MIT
#include "Form2.h"

#include <array>

#include "../pet/CareButtons.h"
#include "../pet/LifeTimers.h"
#include "../pet/PetView.h"
#include "../pet/Pictures.h"
#include "../toolkit/Application.h"
#include "../toolkit/Layout.h"
#include "../toolkit/Window.h"
#include "Form3.h"

namespace Form2 {

namespace {

using namespace std::chrono_literals;
using tk::Kind;

constexpr tk::Colour lightGrey = 0x00C0C0C0;

constexpr std::array controls{
    tk::Control{"pul4", Kind::Button, "Nascita", {120, 360, 1212, 612}, true},
    tk::Control{"pul3", Kind::Button, "Dormire", {120, 1560, 1212, 612}, false},
    tk::Control{"pul2", Kind::Button, "Mangiare", {120, 2760, 1212, 612}, false},
    tk::Control{"pul6", Kind::Button, "Gioca", {120, 3960, 1212, 612}, false},
    tk::Control{"pul9", Kind::Button, "Eutanasia", {120, 5160, 1212, 612}, false},
    tk::Control{"Frame", Kind::Frame, "", {1800, 0, 6372, 5532}, true},
    tk::Control{"img", Kind::PictureBox, "", {120, 240, 6132, 5172}, true, "Frame", pet::noPicture},
    tk::Control{"testo", Kind::TextBox, "", {1800, 5640, 6372, 492}, true, {}, "Il pulcino dice"},
};

constexpr std::array<std::string_view, 8> tabOrder{"pul2", "Frame", "img", "pul4", "testo", "pul6", "pul3", "pul9"};

constexpr std::array exitItems{tk::MenuItem{"mnuEsci2", "Esci", 'E'}};
constexpr std::array infoItems{tk::MenuItem{"mnuAutor", "Informazioni sull' autore", 'A'}};
constexpr std::array menus{
    tk::Menu{"mnuEsci", "Esci", exitItems},
    tk::Menu{"mnuInfo", "Informazioni", infoItems},
};

// Ticks that fall together go oldest timer first (see Schedule.h): at each
// minute the check (Timer5, set at load) goes before the hunger tick set ten
// seconds earlier, so a pet whose need was answered in time survives it; at
// 70 s sleepiness goes before hunger, at 90 s play before hunger.
constexpr std::array timers{
    tk::Timer{"Timer1", 3000ms}, tk::Timer{"Timer2", 35000ms}, tk::Timer{"Timer3", 10000ms},
    tk::Timer{"Timer4", 45000ms}, tk::Timer{"Timer5", 60000ms},
};

// Which rule a button's Click or a timer's Timer runs.
struct Binding {
    std::string_view control;
    void (*rule)(pet::PetView& view);
};

constexpr std::array rules{
    Binding{"pul4", pet::pul4Click},     Binding{"pul3", pet::pul3Click},     Binding{"pul6", pet::pul6Click},
    Binding{"pul2", pet::pul2Click},     Binding{"pul9", pet::pul9Click},     Binding{"Timer1", pet::Timer1Timer},
    Binding{"Timer2", pet::Timer2Timer}, Binding{"Timer3", pet::Timer3Timer}, Binding{"Timer4", pet::Timer4Timer},
    Binding{"Timer5", pet::Timer5Timer},
};

std::string_view controlName(pet::Button button)
{
    switch (button) {
    case pet::Button::pul4: return "pul4";
    case pet::Button::pul3: return "pul3";
    case pet::Button::pul2: return "pul2";
    case pet::Button::pul6: return "pul6";
    case pet::Button::pul9: return "pul9";
    }
    return {};
}

// The rules see the window only through this: its controls are their data.
class View final : public pet::PetView {
public:
    explicit View(tk::Window& window) : window(window) {}

    bool hatchVisible() const override { return window.visible("pul4"); }
    void setVisible(pet::Button button, bool visible) override { window.setVisible(controlName(button), visible); }
    std::string speech() const override { return window.text("testo"); }
    void setSpeech(std::string_view text) override { window.setText("testo", text); }
    void showPicture(pet::Picture picture) override
    {
        window.setPicture("img", pet::picturePath(picture), pet::description(picture));
    }

private:
    tk::Window& window;
};

} // namespace

const tk::Layout layout{
    .caption = "Covarella",
    .client = {288, 792, 8268, 6192},
    .background = lightGrey,
    .controls = controls,
    .tabOrder = tabOrder,
    .menus = menus,
    .timers = timers,
};

void bind(tk::Window& window)
{
    for (const Binding& binding : rules)
        window.on(binding.control, [&window, rule = binding.rule] {
            View view(window);
            rule(view);
        });
    window.on("mnuEsci2", [] { tk::end(); });
    window.on("mnuAutor", [] { Form3::showModal(); });
}

void show()
{
    tk::Window& window = tk::load(layout);
    bind(window);
    window.show();
}

} // namespace Form2
