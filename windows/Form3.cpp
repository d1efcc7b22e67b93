// SPDX-License-Identifier: MIT
#include "Form3.h"

#include "../toolkit/Layout.h"
#include "version.h"
#include "../toolkit/Window.h"

namespace Form3 {

const tk::Layout layout{
    .caption = "Informazioni sull'autore",
    .client = {996, 1272, 5904, 5220},
    .picture = tk::EmbeddedPicture::about,
    .dialog = true,
    .description = "Covarella. Un pulcino da covare, nutrire, far dormire e far giocare. Versione "
                   COVARELLA_VERSION_TEXT ". Di: Officina Covarella. Se ha bisogno di te, te lo dice: rispondi entro "
                   "un minuto! Grazie per giocare!",
};

void showModal() { tk::load(layout).showModal(); }

} // namespace Form3
