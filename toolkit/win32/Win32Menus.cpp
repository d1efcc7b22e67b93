// SPDX-License-Identifier: MIT
#include "Win32Menus.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "Win32Utf16.h"

namespace tk::win32 {

namespace {

// The item's caption, with its shortcut at the right as Windows shows them.
std::wstring menuCaption(const MenuItem& item)
{
    std::wstring caption = wide(item.caption);
    if (item.ctrlKey)
        caption += L"\tCtrl+" + std::wstring(1, wchar_t(item.ctrlKey));
    return caption;
}

} // namespace

MenuBar makeMenuBar(const Layout& layout, int firstId, std::map<int, std::string_view>& commands)
{
    MenuBar made;
    if (layout.menus.empty())
        return made;
    const auto failed = [] { return std::runtime_error("impossibile creare i menu della finestra"); };
    made.bar.reset(CreateMenu());
    if (!made.bar)
        throw failed();
    std::vector<ACCEL> keys;
    int id = firstId;
    for (const Menu& menu : layout.menus) {
        OwnedMenu dropDown(CreatePopupMenu());
        if (!dropDown)
            throw failed();
        for (const MenuItem& item : menu.items) {
            if (!AppendMenuW(dropDown.get(), MF_STRING, id, menuCaption(item).c_str()))
                throw failed();
            if (item.ctrlKey)
                keys.push_back({FVIRTKEY | FCONTROL, WORD(item.ctrlKey), WORD(id)});
            commands.emplace(id++, item.name);
        }
        if (!AppendMenuW(made.bar.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(dropDown.get()),
                         wide(menu.caption).c_str()))
            throw failed();
        dropDown.release(); // the bar's now
    }
    if (!keys.empty()) {
        made.accelerators.reset(CreateAcceleratorTableW(keys.data(), int(keys.size())));
        if (!made.accelerators)
            throw failed();
    }
    return made;
}

} // namespace tk::win32
