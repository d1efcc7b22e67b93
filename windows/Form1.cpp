// SPDX-License-Identifier: MIT
#include "Form1.h"

#include <array>

#include "../toolkit/Layout.h"
#include "version.h"
#include "../toolkit/Window.h"
#include "Form2.h"

namespace Form1 {

namespace {
constexpr std::array controls{
    tk::Control{"Command1", tk::Kind::Button, "OK", {2160, 5160, 972, 492}, true},
};
constexpr std::array<std::string_view, 1> tabOrder{"Command1"};
} // namespace

const tk::Layout layout{
    .caption = "Covarella",
    .client = {1884, 252, 5964, 6000},
    .picture = tk::EmbeddedPicture::title,
    .controls = controls,
    .tabOrder = tabOrder,
    .dialog = true,
    .description = "Il tuo pulcino Covarella. Versione " COVARELLA_VERSION_TEXT ".",
};

void show()
{
    tk::Window& window = tk::load(layout);
    window.on("Command1", [&window] {
        window.unload();
        Form2::show();
    });
    window.show();
}

} // namespace Form1
