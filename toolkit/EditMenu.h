// SPDX-License-Identifier: MIT
// The speech line's edit menu in Italian, the same words on every build,
// each with its access key after "&". Qt makes the menu itself and asks for
// each caption by Qt's English text; the Windows build makes it from these
// rows, less Rifai, which its edit control cannot do.
#pragma once

#include <string_view>

namespace tk {

enum class EditCommand { undo, redo, cut, copy, paste, erase, selectAll };

struct EditMenuItem {
    EditCommand command;
    std::string_view english; // Qt's own caption
    std::string_view italian;
};

inline constexpr EditMenuItem editMenu[] = {
    {EditCommand::undo, "&Undo", "&Annulla"},     {EditCommand::redo, "&Redo", "&Rifai"},
    {EditCommand::cut, "Cu&t", "&Taglia"},        {EditCommand::copy, "&Copy", "&Copia"},
    {EditCommand::paste, "&Paste", "&Incolla"},   {EditCommand::erase, "Delete", "&Elimina"},
    {EditCommand::selectAll, "Select All", "&Seleziona tutto"},
};

} // namespace tk
