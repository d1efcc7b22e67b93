// SPDX-License-Identifier: MIT
#include "Form3.h"

#include "../toolkit/Layout.h"
#include "../toolkit/Window.h"

namespace Form3 {

const tk::Layout layout{
    .caption = "Informazioni sull'autore",
    .client = {996, 1272, 5904, 5220},
    .picture = tk::EmbeddedPicture::about,
};

void showModal() { tk::load(layout).showModal(); }

} // namespace Form3
