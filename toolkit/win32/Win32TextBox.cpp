// SPDX-License-Identifier: MIT
// The text box: Windows' edit control with its line in the middle of its
// height, its context menu in Italian whatever the system's language, its
// name for screen readers, and its caret resting after a while without
// typing.
#include "Win32Controls.h"

#include "../EditMenu.h"
#include "../Layout.h"
#include "Win32Accessible.h"
#include "Win32Handles.h"
#include "Win32Utf16.h"

#include <windowsx.h>

namespace tk::win32 {

namespace {

TextBoxState& stateOf(HWND box) { return *reinterpret_cast<TextBoxState*>(GetWindowLongPtrW(box, GWLP_USERDATA)); }

// What the edit control itself does with a message.
LRESULT callEdit(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcW(stateOf(box).edit, box, message, wParam, lParam);
}

int textHeight(HWND box)
{
    const WindowDC dc(box);
    const HGDIOBJ old = SelectObject(dc.get(), reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    SelectObject(dc.get(), old);
    return metrics.tmHeight;
}

// A one-line edit control writes its text at the top of the box. The line
// sits in the middle, as on Linux: the spare height goes above and below the
// client area, into margins the box paints itself.
LRESULT OnCalcSize(HWND box, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = callEdit(box, WM_NCCALCSIZE, wParam, lParam);
    RECT& client = wParam ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : *reinterpret_cast<RECT*>(lParam);
    const int spare = int(client.bottom - client.top) - textHeight(box);
    if (spare > 1) {
        client.top += spare / 2;
        client.bottom -= spare - spare / 2;
    }
    return result;
}

LRESULT OnNcPaint(HWND box, WPARAM wParam, LPARAM lParam)
{
    callEdit(box, WM_NCPAINT, wParam, lParam); // the edge
    RECT window, client;
    GetWindowRect(box, &window);
    GetClientRect(box, &client);
    MapWindowPoints(box, nullptr, reinterpret_cast<POINT*>(&client), 2);
    OffsetRect(&client, -window.left, -window.top);
    RECT inside{0, 0, window.right - window.left, window.bottom - window.top};
    InflateRect(&inside, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
    const WindowDC dc(box, WindowDC::wholeWindow);
    ExcludeClipRect(dc.get(), client.left, client.top, client.right, client.bottom);
    // The ground the box's owner gives it, as for the text itself.
    const auto ground = reinterpret_cast<HBRUSH>(SendMessageW(
        GetParent(box), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.get()), reinterpret_cast<LPARAM>(box)));
    FillRect(dc.get(), &inside, ground ? ground : GetSysColorBrush(COLOR_WINDOW));
    return 0;
}

// The margins are the box's too: a click there goes to the text.
LRESULT OnNcHitTest(HWND box, WPARAM wParam, LPARAM lParam)
{
    const LRESULT hit = callEdit(box, WM_NCHITTEST, wParam, lParam);
    return hit == HTNOWHERE ? HTCLIENT : hit;
}

// A new font, new margins.
LRESULT OnSetFont(HWND box, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = callEdit(box, WM_SETFONT, wParam, lParam);
    SetWindowPos(box, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return result;
}

// Windows names an edit control after a label before it; this one has none,
// so it carries its name itself.
LRESULT OnGetObject(HWND box, WPARAM wParam, LPARAM lParam, const Control& control)
{
    if (!control.accessibleName.empty())
        if (const LRESULT object = answerGetObject(box, wParam, lParam, {0, wide(control.accessibleName), {}}))
            return object;
    return callEdit(box, WM_GETOBJECT, wParam, lParam);
}

// The desktops stop a caret blinking after a while without typing, to save
// power: Windows after its caret timeout (SPI_GETCARETTIMEOUT), 5 s unless
// set otherwise. A caret blinks on a timer of the thread that shows it, and
// where the system does not stop it (Wine, older Windows) an edit control's
// blinks for ever, waking the program twice a second while a window waits.
// So the box rests its caret itself: from the timeout after the last key or
// click it hides the blinking caret, which stops its timer, and draws it
// still in its place; the next key or click makes it blink again. The rest
// timer is armed once for a burst of keys, not at each: when it goes off
// after keys came, it waits out what is left of the timeout since the last.
constexpr UINT windowsCaretTimeout = 5000; // ms, Windows' default
// SPI_GETCARETTIMEOUT, which Windows 10 has from 1709 on and the headers
// give only to programs built for it; older systems answer no.
constexpr UINT getCaretTimeout = 0x2022;

UINT caretTimeout()
{
    UINT timeout = 0;
    return SystemParametersInfoW(getCaretTimeout, 0, &timeout, 0) ? timeout : windowsCaretTimeout;
}

bool caretRests(HWND box) { return stateOf(box).rests; }

// Where the caret stands, as the edit control made it: the system's caret
// width, a line of the box's font high.
RECT caretPlace(HWND box)
{
    POINT at{};
    GetCaretPos(&at);
    DWORD width = 1;
    SystemParametersInfoW(SPI_GETCARETWIDTH, 0, &width, 0);
    return {at.x, at.y, at.x + LONG(width), at.y + textHeight(box)};
}

// The still caret, in the colour of the box's text.
void drawStillCaret(HWND box)
{
    const WindowDC dc(box);
    SendMessageW(GetParent(box), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.get()), reinterpret_cast<LPARAM>(box));
    SetDCBrushColor(dc.get(), GetTextColor(dc.get()));
    const RECT caret = caretPlace(box);
    FillRect(dc.get(), &caret, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void armRest(HWND box, UINT wait)
{
    TextBoxState& state = stateOf(box);
    state.armed = SetTimer(box, caretRestTimer, wait, nullptr) != 0;
    state.inputSinceArmed = false;
}

void disarmRest(HWND box)
{
    KillTimer(box, caretRestTimer);
    stateOf(box).armed = false;
}

// A key or click, or the focus coming: the caret rests a timeout from now.
void waitToRest(HWND box)
{
    TextBoxState& state = stateOf(box);
    const UINT timeout = caretTimeout();
    if (timeout == INFINITE || GetFocus() != box)
        return;
    state.lastInput = GetTickCount();
    if (state.armed)
        state.inputSinceArmed = true;
    else
        armRest(box, timeout);
}

void rest(HWND box)
{
    TextBoxState& state = stateOf(box);
    if (state.armed && state.inputSinceArmed) {
        const DWORD since = GetTickCount() - state.lastInput, timeout = caretTimeout();
        if (since < timeout)
            return armRest(box, timeout - since);
    }
    disarmRest(box);
    if (state.rests || GetFocus() != box)
        return;
    HideCaret(box);
    state.rests = true;
    drawStillCaret(box);
}

// The still caret painted over, then the blinking one shown in its place.
void blinkAgain(HWND box)
{
    if (!caretRests(box))
        return;
    stateOf(box).rests = false;
    RECT caret = caretPlace(box);
    RedrawWindow(box, &caret, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    ShowCaret(box);
}

LRESULT OnInput(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    blinkAgain(box);
    const LRESULT result = callEdit(box, message, wParam, lParam);
    waitToRest(box);
    return result;
}

LRESULT OnSetFocus(HWND box, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = callEdit(box, WM_SETFOCUS, wParam, lParam); // a new caret, blinking
    stateOf(box).rests = false;
    waitToRest(box);
    return result;
}

// The edit control destroys its caret with the focus; the still one goes too.
LRESULT OnKillFocus(HWND box, WPARAM wParam, LPARAM lParam)
{
    disarmRest(box);
    const bool rested = caretRests(box);
    stateOf(box).rests = false;
    const LRESULT result = callEdit(box, WM_KILLFOCUS, wParam, lParam);
    if (rested)
        InvalidateRect(box, nullptr, TRUE);
    return result;
}

LRESULT OnTimer(HWND box, WPARAM wParam, LPARAM lParam)
{
    if (wParam != caretRestTimer)
        return callEdit(box, WM_TIMER, wParam, lParam);
    rest(box);
    return 0;
}

LRESULT OnPaint(HWND box, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = callEdit(box, WM_PAINT, wParam, lParam);
    if (caretRests(box))
        drawStillCaret(box);
    return result;
}

// The menu's id of a command, and back: 0 is no command.
UINT idOf(EditCommand command) { return UINT(command) + 1; }

// The edit control's own menu, in Italian: what the player picks, or 0.
UINT pickFromItalianMenu(HWND box, POINT at)
{
    DWORD from = 0, to = 0;
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    const bool selection = from != to, editable = !(GetWindowLongPtrW(box, GWL_STYLE) & ES_READONLY);
    const bool canPaste = IsClipboardFormatAvailable(CF_UNICODETEXT);
    const OwnedMenu menu(CreatePopupMenu());
    if (!menu)
        return 0;
    auto enabled = [&](EditCommand command) {
        switch (command) {
        case EditCommand::undo: return editable && SendMessageW(box, EM_CANUNDO, 0, 0) != 0;
        case EditCommand::redo: return false;
        case EditCommand::cut:
        case EditCommand::erase: return editable && selection;
        case EditCommand::copy: return selection;
        case EditCommand::paste: return editable && canPaste;
        case EditCommand::selectAll: return GetWindowTextLengthW(box) > 0;
        }
        return false;
    };
    for (const EditMenuItem& item : editMenu) {
        if (item.command == EditCommand::redo)
            continue;
        if (item.command == EditCommand::cut || item.command == EditCommand::selectAll)
            AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu.get(), MF_STRING | (enabled(item.command) ? 0 : MF_GRAYED), idOf(item.command),
                    wide(item.italian).c_str());
    }
    return UINT(TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, box, nullptr));
}

LRESULT OnContextMenu(HWND box, LPARAM lParam)
{
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (at.x == -1 && at.y == -1) { // from the keyboard: at the box's corner
        at = {0, 0};
        ClientToScreen(box, &at);
    }
    SetFocus(box);
    const UINT picked = pickFromItalianMenu(box, at);
    if (picked == 0)
        return 0;
    switch (EditCommand(picked - 1)) {
    case EditCommand::undo: SendMessageW(box, EM_UNDO, 0, 0); break;
    case EditCommand::redo: break;
    case EditCommand::cut: SendMessageW(box, WM_CUT, 0, 0); break;
    case EditCommand::copy: SendMessageW(box, WM_COPY, 0, 0); break;
    case EditCommand::paste: SendMessageW(box, WM_PASTE, 0, 0); break;
    case EditCommand::erase: SendMessageW(box, WM_CLEAR, 0, 0); break;
    case EditCommand::selectAll: SendMessageW(box, EM_SETSEL, 0, -1); break;
    }
    return 0;
}

} // namespace

LRESULT CALLBACK TextBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCALCSIZE: return OnCalcSize(hwnd, wParam, lParam);
    case WM_NCPAINT: return OnNcPaint(hwnd, wParam, lParam);
    case WM_NCHITTEST: return OnNcHitTest(hwnd, wParam, lParam);
    case WM_SETFONT: return OnSetFont(hwnd, wParam, lParam);
    case WM_GETOBJECT: return OnGetObject(hwnd, wParam, lParam, *stateOf(hwnd).control);
    case WM_CONTEXTMENU: return OnContextMenu(hwnd, lParam);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: return OnInput(hwnd, message, wParam, lParam);
    case WM_SETFOCUS: return OnSetFocus(hwnd, wParam, lParam);
    case WM_KILLFOCUS: return OnKillFocus(hwnd, wParam, lParam);
    case WM_TIMER: return OnTimer(hwnd, wParam, lParam);
    case WM_PAINT: return OnPaint(hwnd, wParam, lParam);
    }
    return callEdit(hwnd, message, wParam, lParam);
}

void makeTextBox(HWND edit, TextBoxState& state)
{
    SetWindowLongPtrW(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    state.edit = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TextBoxProc)));
}

} // namespace tk::win32
