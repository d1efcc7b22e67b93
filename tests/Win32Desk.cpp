// SPDX-License-Identifier: MIT
// The screen as the Windows build shows it, for the scenarios both builds
// share (on_screen_test.cpp): where each control sits, what the screen
// shows, the native objects a window holds, and the repaints a player can
// bring about.
#include <gtest/gtest.h>

#include <windows.h>
#include <winternl.h>
#include <cstdint>

#include <oleacc.h>
#include <wincodec.h>

#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <cstring>
#include <fstream>

#include "assets/resource.h"
#include "BmpCorpus.h"
#include "BmpSuiteReferences.h"
#include "Desk.h"
#include "Win32Screen.h"
#include "ExpectedLayout.h"
#include "PetWindowPlay.h"
#include "ScreenScale.h"
#include "Support.h"
#include "pet/Pictures.h"
#include "toolkit/Application.h"
#include "toolkit/Failure.h"
#include "toolkit/Window.h"
#include "toolkit/WindowCore.h"
#include "toolkit/win32/Win32Controls.h"
#include "toolkit/win32/Win32Dpi.h"
#include "toolkit/win32/Win32Utf16.h"
#include "toolkit/Dispatch.h"
#include "windows/Form1.h"
#include "windows/Form3.h"
#include "windows/Form2.h"

namespace {

namespace fs = std::filesystem;
using namespace win32screen;

// The screen as the Win32 build shows it: every place and shot in the
// screen's own pixels, for the build lays out at the screen's DPI.
class Win32Desk final : public Desk {
public:
    Win32Desk()
    {
        // Each desk starts from fresh pictures, and COM is opened here once for the whole of its
        // life; the CoUninitialize in the destructor is the matching call.
        freshPictures();
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); // for the accessibility layer
    }
    ~Win32Desk() override
    {
        // The hook goes first, because its callback walks `watches`. The hook, the watches and the
        // queued calls are static and outlive this object, so what stayed behind would act on the
        // next desk.
        if (shownHook)
            UnhookWindowsHookEx(shownHook);
        shownHook = nullptr;
        watches.clear();
        later.clear();
        releaseCtrl();
        CoUninitialize();
    }

    int layoutDpi() override { return screenDpi(); }
    int screenDpi() override
    {
        // The null window gives the DC of the whole screen, whose LOGPIXELSX is 96 at a scale of
        // 100% and 144 at 150%.
        HDC screen = GetDC(nullptr);
        const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(nullptr, screen);
        return dpi;
    }

    PixelRect place(const tk::Layout& layout, std::string_view name) override
    {
        // A missing window is already reported by `windowOf`, so such a failure shows up twice:
        // once for the window, once for the control.
        HWND top = windowOf(layout);
        HWND control = top ? controlOf(top, layout, name) : nullptr;
        if (!control) {
            ADD_FAILURE() << "no control " << name;
            return {};
        }
        RECT r;
        GetWindowRect(control, &r);
        // Two points, the rectangle's corners, go from screen to client coordinates of the window.
        // With the client corner at (100, 130), a control from (112, 150) to (212, 180) comes out
        // as left 12, top 20, width 100, height 30.
        MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&r), 2);
        return {int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)};
    }

    Shot shot(const tk::Layout& layout) override
    {
        HWND top = windowOf(layout);
        if (!top)
            return {};
        RECT client;
        GetClientRect(top, &client);
        // RDW_UPDATENOW makes the window and its children paint before the call returns. Without
        // it the pixels would be read back before the repaint had happened.
        RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        return {int(client.right), int(client.bottom), pixelsOnScreen(top, int(client.right), int(client.bottom))};
    }

    Shot embedded(tk::EmbeddedPicture picture) override
    {
        // With both sizes 0 the bitmap loads at its own size, and as a DIB section it keeps its
        // own colour format and isn't converted to the screen's. The caller owns the handle, hence
        // the DeleteObject below.
        auto* bitmap = static_cast<HBITMAP>(
            LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(picture == tk::EmbeddedPicture::title ? IDB_TITLE : IDB_ABOUT),
                       IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        Shot shot = shotOf(bitmap);
        DeleteObject(bitmap);
        return shot;
    }


    Shot pictureFile(const std::filesystem::path& file) override { return pixelsOfFile(file); }

    Shot insideOf(const tk::Layout& layout, std::string_view box) override
    {
        HWND h = controlOn(layout, box);
        if (!h)
            return {};
        RECT inside;
        GetClientRect(h, &inside);
        // Paints only what the control still owes, where `shot` invalidates everything. The focus
        // stays where it is, so a focus mark is part of this picture; `shownIn` takes the focus
        // away first.
        UpdateWindow(h);
        return {int(inside.right), int(inside.bottom), pixelsOnScreen(h, int(inside.right), int(inside.bottom))};
    }

    void focus(const tk::Layout& layout, std::string_view name) override
    {
        if (HWND h = controlOn(layout, name))
            SetFocus(h);
    }
    bool hasFocus(const tk::Layout& layout, std::string_view name) override
    {
        HWND h = controlOn(layout, name);
        // GetFocus knows only the calling thread's windows, so while another thread has the
        // keyboard this is false.
        return h && GetFocus() == h;
    }

    Shot shownIn(const tk::Layout& layout, std::string_view box, int width, int height) override
    {
        HWND h = controlOn(layout, box);
        // `pixelsShown` sets the focus to no window, so a scenario that needs the focus afterwards
        // has to set it again.
        return h ? Shot{width, height, pixelsShown(h, width, height)} : Shot{};
    }

    void click(const tk::Layout& layout, std::string_view button) override
    {
        // Sent, so the button's handler has finished when this returns. If the handler opens a
        // modal window, the call lasts until that window closes; `clickSoon` posts the same
        // message for such cases.
        if (HWND h = controlOn(layout, button))
            SendMessageW(h, BM_CLICK, 0, 0);
    }

    Shot reference(const std::filesystem::path& png) override
    {
        // COM counts these calls per thread, so this pair nests inside the constructor's and
        // leaves COM open for the desk.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        Shot shot = loadPng(png);
        CoUninitialize();
        return shot;
    }

    int howManyShow(const tk::Layout& layout) override { return int(shownFor(layout).size()); }
    // A modal window disables the windows under it.
    bool takesInput(const tk::Layout& layout) override
    {
        // Uses `find`, not `windowOf`: a window that isn't shown is an ordinary "no" here, not a
        // test failure.
        HWND top = find(layout);
        return top && IsWindowEnabled(top);
    }
    // Windows tells a window it is about to show before it does.
    void whenShown(const tk::Layout& layout, std::function<void()> then) override
    {
        // The layout is kept by address and must outlive the watch. One hook serves all watches,
        // so later calls only add to the list.
        watches.push_back({&layout, std::move(then)});
        if (shownHook)
            return;
        shownHook = SetWindowsHookExW(
            WH_CALLWNDPROC,
            [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
                // This hook runs before the window's own procedure gets the message, and a nonzero
                // wParam means showing, not hiding. The window isn't visible yet, so the match is
                // made with `isFor`, which doesn't ask for visibility. A `then` must not add a
                // watch, for that could move the vector while it is being walked.
                const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
                if (code == HC_ACTION && sent->message == WM_SHOWWINDOW && sent->wParam)
                    for (const Watch& watch : watches)
                        if (isFor(sent->hwnd, *watch.layout))
                            watch.then();
                return CallNextHookEx(nullptr, code, wParam, lParam);
            },
            nullptr, GetCurrentThreadId());
        EXPECT_NE(shownHook, nullptr);
    }

    // Asked of the client area, as a screen reader asks.
    Heard heard(const tk::Layout& layout, std::string_view name) override
    {
        // An empty name asks about the window itself.
        HWND h = name.empty() ? windowOf(layout) : controlOn(layout, name);
        IAccessible* object = nullptr;
        if (!h || FAILED(AccessibleObjectFromWindow(h, DWORD(OBJID_CLIENT), __uuidof(IAccessible),
                                                    reinterpret_cast<void**>(&object))))
            return {};
        VARIANT self{};
        // CHILDID_SELF asks for the object's own role, name and description, not those of one of
        // its children.
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        VARIANT role{};
        // These stay null when the object has no such text, and are then reported as empty
        // strings. Strings that do come back belong to the caller and are freed below.
        BSTR text = nullptr, description = nullptr;
        object->get_accRole(self, &role);
        object->get_accName(self, &text);
        object->get_accDescription(self, &description);
        const std::map<LONG, Role> roles{{ROLE_SYSTEM_DIALOG, Role::dialog},
                                         {ROLE_SYSTEM_CLIENT, Role::frame}, // a plain frame, as Windows has it
                                         {ROLE_SYSTEM_GRAPHIC, Role::graphic},
                                         {ROLE_SYSTEM_TEXT, Role::text}};
        // A role may also come back as a string instead of a number. That, like a number missing
        // from the table, is reported as `Role::other`.
        const auto known = role.vt == VT_I4 ? roles.find(role.lVal) : roles.end();
        Heard heard{known == roles.end() ? Role::other : known->second, tk::win32::utf8(text ? text : L""),
                    tk::win32::utf8(description ? description : L"")};
        SysFreeString(text);
        SysFreeString(description);
        object->Release();
        return heard;
    }
    int caretIn(const tk::Layout& layout, std::string_view name) override
    {
        HWND h = controlOn(layout, name);
        DWORD from = 0, to = 0;
        if (!h)
            return -1;
        SendMessageW(h, EM_GETSEL, WPARAM(&from), LPARAM(&to));
        // A caret is an empty selection: 3 to 3 gives 3, while 3 to 5 is selected text and gives
        // -1, as does a missing control.
        return from == to ? int(from) : -1;
    }

    // Posted, as the window system's input comes, with Ctrl held in the
    // thread's keyboard state until the next `soon`, by when they are handled.
    void typeShortcut(const tk::Layout& layout, std::string_view name, char letter) override
    {
        HWND h = controlOn(layout, name);
        if (!h)
            return;
        // Ctrl has to be down before the keys are handled, not merely posted, since it is the
        // thread's key state that tells a shortcut from a plain letter. `soon` lets go of it.
        holdCtrl(true);
        PostMessageW(h, WM_KEYDOWN, WPARAM(letter), 1);
        // The low word is a repeat count of 1; the two top bits say that the key was down before
        // and is now being released.
        PostMessageW(h, WM_KEYUP, WPARAM(letter), LPARAM(0xC0000001));
    }
    void clickWithTheMouse(const tk::Layout& layout, std::string_view button) override
    {
        if (HWND h = controlOn(layout, button)) {
            // The point is in the button's own client coordinates, just inside its corner. Unlike
            // BM_CLICK, these messages take the path of real mouse input through the queue.
            PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
            PostMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        }
    }
    void closeWithTheBox(const tk::Layout& layout) override
    {
        for (HWND top : shownFor(layout))
            PostMessageW(top, WM_CLOSE, 0, 0);
    }
    // A timer's message comes only once the queue holds nothing else.
    void soon(std::function<void()> then) override
    {
        // The timer callback can't carry state, so the work waits in `later`. Each call adds one
        // entry and one timer, and each timer takes the front entry, so the work runs in the order
        // it was asked for.
        later.push_back(std::move(then));
        SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR timer, DWORD) {
            // The timer would repeat until killed. Killing it before the work runs makes it fire
            // once, even if the work runs a message loop of its own.
            KillTimer(nullptr, timer);
            releaseCtrl();
            // Taken out of the queue before it is called, so that work which calls `soon` again,
            // or lets another timer fire, finds the queue already moved on.
            const std::function<void()> next = std::move(later.front());
            later.pop_front();
            next();
        });
    }
    // Sent, as a screen reader's action on the menu item does.
    void pickMenuItem(const tk::Layout& layout, std::string_view item) override
    {
        HWND top = windowOf(layout);
        if (const auto id = menuItem(top, [&](std::wstring caption) {
                // The shortcut after the tab and the mnemonic marks are dropped, so
                // "&Save\tCtrl+S" is compared as "Save". Without a tab, find gives npos and the
                // whole caption is kept.
                caption = caption.substr(0, caption.find(L'\t'));
                std::erase(caption, L'&');
                return caption == wide(item);
            }))
            SendMessageW(top, WM_COMMAND, MAKEWPARAM(*id, 0), 0);
        else
            ADD_FAILURE() << "no menu item " << item;
    }
    // Another program's window, on a thread of its own, made the active one;
    // this thread learns of it from its messages.
    std::shared_ptr<void> anotherProgramInFront() override
    {
        // Lives as long as the caller holds the returned pointer. Letting go of it signals `done`,
        // waits up to five seconds for the thread to destroy its window, and closes the three
        // handles.
        struct Other {
            HANDLE activated = CreateEventW(nullptr, TRUE, FALSE, nullptr);
            // Manual-reset, so it stays signalled: the thread's inner wait sees it first, and the
            // loop condition must still find it set in order to end.
            HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
            HANDLE thread = nullptr;
            ~Other()
            {
                SetEvent(done);
                WaitForSingleObject(thread, 5000);
                for (HANDLE h : {thread, activated, done})
                    CloseHandle(h);
            }
        };
        auto other = std::make_shared<Other>();
        other->thread = CreateThread(
            nullptr, 0,
            [](void* p) -> DWORD {
                auto* o = static_cast<Other*>(p);
                HWND w = CreateWindowExW(0, L"STATIC", L"Un altro programma", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                         200, 100, nullptr, nullptr, nullptr, nullptr);
                SetForegroundWindow(w);
                SetActiveWindow(w);
                SetEvent(o->activated);
                MSG m;
                // The inner wait wakes for `done` or for a message. Messages must be dispatched
                // here, or other threads that send to this window would hang on it.
                while (WaitForSingleObject(o->done, 0) == WAIT_TIMEOUT)
                    if (MsgWaitForMultipleObjects(1, &o->done, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
                        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
                            DispatchMessageW(&m);
                // Only the thread that created a window can destroy it, so this can't be left to
                // the destructor of `Other`.
                DestroyWindow(w);
                return 0;
            },
            other.get(), 0, nullptr);
        WaitForSingleObject(other->activated, 5000);
        // GetActiveWindow is this thread's own view and changes only as its messages are handled,
        // hence the pumping. The tick counts are subtracted as unsigned numbers, so the
        // five-second limit holds even when the counter wraps round to 0.
        for (DWORD start = GetTickCount(); GetActiveWindow() && GetTickCount() - start < 5000;) {
            handlePending();
            Sleep(10);
        }
        EXPECT_EQ(GetActiveWindow(), nullptr) << "a window of this thread is still active";
        return other;
    }
    void clickSoon(const tk::Layout& layout, std::string_view button) override
    {
        if (HWND h = controlOn(layout, button))
            PostMessageW(h, BM_CLICK, 0, 0);
    }

    Reported runThroughReports(const std::function<void()>& behindTheBox) override
    {
        // A timer callback can't capture, so it reaches this call's result and work through static
        // pointers. They are good only while this call lasts, and runs must not nest.
        static Reported* run;
        static const std::function<void()>* behind;
        Reported reported;
        run = &reported;
        behind = &behindTheBox;
        // Reads and closes the report, once ticks have fallen due behind it
        // (the close is handled only once this returns).
        const UINT_PTR watch = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
            // The message box runs its own message loop, which keeps this timer going while
            // `application.run()` waits on the box. `takeReport` only posts the OK, so `behind`
            // runs with the box still open.
            if (const auto report = takeReport()) {
                run->reports.push_back({tk::win32::utf8(report->title), tk::win32::utf8(report->text)});
                (*behind)();
            }
        });
        const fs::path errors = guard::folder().freshFolder("stderr") / "stderr.txt";
        HANDLE file = CreateFileW(errors.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        const HANDLE saved = GetStdHandle(STD_ERROR_HANDLE);
        // Points the process's error handle at a file for the run. It is put back before the file
        // is closed, so the handle never names a closed file.
        SetStdHandle(STD_ERROR_HANDLE, file);
        reported.status = application.run();
        SetStdHandle(STD_ERROR_HANDLE, saved);
        CloseHandle(file);
        // Must stop before this returns: the callback writes to `reported` through `run`.
        KillTimer(nullptr, watch);
        reported.standardError = takeFile(errors);
        return reported;
    }

    // Windows counts them for the process. Wine answers 0 there, so under it
    // the count is of the GDI objects in the process's handle table (which
    // the PEB names, as on Windows) and of the windows of this thread.
    std::size_t nativeObjects() override
    {
        const DWORD gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
        const DWORD user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
        // A 0 from either count means that it isn't kept here, so the sum is used only when both
        // are there.
        if (gdi && user)
            return gdi + user;
        // Laid out as the system's own 24-byte table entry, so the order and widths of the fields
        // must not change. A `type` of 0 is a free slot and isn't counted.
        struct GdiHandleEntry {
            std::uint64_t object;
            std::uint32_t owner;
            std::uint16_t unique;
            std::uint8_t type, flags;
            std::uint64_t user;
        };
        constexpr std::size_t gdiSharedHandleTable = 0xF8, gdiHandles = 0x10000; // in a 64-bit PEB
        PROCESS_BASIC_INFORMATION process{};
        NtQueryInformationProcess(GetCurrentProcess(), ProcessBasicInformation, &process, sizeof process, nullptr);
        const auto* peb = reinterpret_cast<const char*>(process.PebBaseAddress);
        const auto* table = *reinterpret_cast<const GdiHandleEntry* const*>(peb + gdiSharedHandleTable);
        std::size_t objects = 0;
        for (std::size_t i = 0; table && i < gdiHandles; ++i)
            objects += table[i].type != 0;
        // Counts a top-level window and then all its descendants. Both callbacks return TRUE to
        // keep the enumeration going; the inner one does so through the comma operator.
        const auto countWindow = [](HWND window, LPARAM count) {
            ++*reinterpret_cast<std::size_t*>(count);
            EnumChildWindows(
                window, [](HWND, LPARAM c) { return ++*reinterpret_cast<std::size_t*>(c), TRUE; }, count);
            return TRUE;
        };
        EnumThreadWindows(GetCurrentThreadId(), countWindow, LPARAM(&objects));
        return objects;
    }
    // The system's list of every open handle, this process's counted: the one
    // count that Wine keeps too (its GetProcessHandleCount answers 0).
    std::size_t openHandles() override
    {
        // This and `Handles` mirror the records the system writes, so their fields must keep their
        // order and sizes. `handles[1]` stands for as many entries as `count` says.
        struct Handle {
            void* object;
            ULONG_PTR process, value;
            ULONG access;
            USHORT backTrace, type;
            ULONG attributes, reserved;
        };
        struct Handles {
            ULONG_PTR count, reserved;
            Handle handles[1];
        };
        constexpr auto systemExtendedHandleInformation = SYSTEM_INFORMATION_CLASS(64);
        constexpr NTSTATUS lengthMismatch = NTSTATUS(0xC0000004);
        std::vector<ULONG_PTR> buffer(1 << 14);
        NTSTATUS status;
        // The list's size isn't known beforehand and changes as programs run, so the buffer
        // doubles until the list fits. Any other status ends the loop, and a failed one leaves the
        // count at 0.
        while ((status = NtQuerySystemInformation(systemExtendedHandleInformation, buffer.data(),
                                                  ULONG(buffer.size() * sizeof buffer[0]), nullptr)) == lengthMismatch)
            buffer.resize(buffer.size() * 2);
        EXPECT_EQ(status, 0) << "the system's handle list";
        const auto* list = reinterpret_cast<const Handles*>(buffer.data());
        std::size_t mine = 0;
        for (ULONG_PTR i = 0; status == 0 && i < list->count; ++i)
            mine += list->handles[i].process == GetCurrentProcessId();
        return mine;
    }
    std::size_t heapBytes() override
    {
        std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr));
        heaps.resize(GetProcessHeaps(DWORD(heaps.size()), heaps.data()));
        std::size_t bytes = 0;
        for (HANDLE heap : heaps) {
            // Locked so that no other thread changes the heap in mid-walk. The zeroed entry starts
            // the walk at the first block, and only blocks in use are added up, without the heap's
            // own overhead.
            HeapLock(heap);
            PROCESS_HEAP_ENTRY entry{};
            while (HeapWalk(heap, &entry))
                if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                    bytes += entry.cbData;
            HeapUnlock(heap);
        }
        return bytes;
    }
    void handlePending() override
    {
        MSG message;
        // Empties the queue without waiting. Keys aren't translated into characters here, and a
        // pending quit message is taken out as well, so a later run won't see it.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    bool onScreen(const tk::Layout& layout, std::string_view name) override
    {
        HWND h = controlOn(layout, name);
        // True only if the parents are visible too, so a control in a hidden window counts as not
        // on screen.
        return h && IsWindowVisible(h);
    }
    PixelRect clientArea(const tk::Layout& layout) override
    {
        HWND top = windowOf(layout);
        RECT client{};
        POINT corner{0, 0};
        if (top) {
            GetClientRect(top, &client);
            ClientToScreen(top, &corner);
        }
        // A client rectangle starts at (0, 0), so its right and bottom are the width and height.
        // The corner is in screen coordinates, and a missing window gives all zeros.
        return {int(corner.x), int(corner.y), int(client.right), int(client.bottom)};
    }

    std::string textOf(const tk::Layout& layout, std::string_view name) override
    {
        HWND h = controlOn(layout, name);
        wchar_t text[256]{};
        if (h)
            GetWindowTextW(h, text, 256);
        return tk::win32::utf8(text);
    }

    // Through the program's own message loop, as the keyboard's keys come.
    void press(const tk::Layout& layout, std::string_view control, Key key) override
    {
        HWND focus = control.empty() ? windowOf(layout) : controlOn(layout, control);
        if (!focus) {
            ADD_FAILURE() << "no control " << control;
            return;
        }
        SetFocus(focus);
        const WPARAM code = key == Key::escape ? VK_ESCAPE : key == Key::tab ? VK_TAB : VK_RETURN;
        const LPARAM keypad = key == Key::enter ? 1 << 24 : 0; // the keypad's Enter is an extended key
        PostMessageW(focus, WM_KEYDOWN, code, 1 | keypad);
        PostMessageW(focus, WM_KEYUP, code, LPARAM(0xC0000001) | keypad);
        // The quit message comes out of the queue only after the posted ones, so the loop started
        // next handles both keys and then ends with 0.
        PostQuitMessage(0);
        application.run();
    }

    void closeAll() override
    {
        tk::WindowCore::closeAll();
        tk::clearEnding();
    }

    // As the message loop hands a shortcut key on: the command of the menu
    // item that carries it, from an accelerator.
    void shortcut(const tk::Layout& layout, char letter) override
    {
        HWND top = windowOf(layout);
        // For 'C' this looks for a caption ending in "\tCtrl+C". The 1 in the command's high word
        // marks it as coming from an accelerator, where `pickMenuItem` passes 0 for a menu.
        const std::wstring key = L"\tCtrl+" + std::wstring(1, wchar_t(letter));
        if (const auto id = menuItem(top, [&](const std::wstring& caption) { return caption.ends_with(key); }))
            SendMessageW(top, WM_COMMAND, MAKEWPARAM(*id, 1), 0);
        else
            ADD_FAILURE() << "no menu item with Ctrl+" << letter;
    }

    int runWith(const std::function<void()>& inTheRun, std::chrono::milliseconds time, int status) override
    {
        // Static for the callback's sake; `inTheRun` stays valid because `runFor` returns only
        // when the run is over. The timer is set before the loop starts, so it can fire only
        // inside the run.
        static const std::function<void()>* first;
        first = &inTheRun;
        SetTimer(nullptr, 0, 0, [](HWND, UINT, UINT_PTR timer, DWORD) {
            KillTimer(nullptr, timer);
            (*first)();
        });
        return runFor(time, status);
    }

    int runFor(std::chrono::milliseconds time, int status) override
    {
        static int stopWith;
        stopWith = status;
        const UINT_PTR stop =
            SetTimer(nullptr, 0, UINT(time.count()), [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(stopWith); });
        const int ended = application.run();
        // A run may end by itself before the time is up. The timer must not survive it, or its
        // quit would end some later run.
        KillTimer(nullptr, stop);
        return ended;
    }

    // The pet window and its controls, for what only Win32 can do to them.
    static HWND petTop() { return windowOf(Form2::layout); }
    static HWND petControl(std::string_view name) { return controlOf(petTop(), Form2::layout, name); }

private:
    // Widens character by character with no decoding, so it is right only for plain ASCII text.
    static std::wstring wide(std::string_view text) { return {text.begin(), text.end()}; }

    // The window shown for `layout`: the one with its caption that holds its
    // first control.
    static HWND controlOn(const tk::Layout& layout, std::string_view name)
    {
        // A missing window fails the test; a missing control only gives null, and each caller
        // decides what that means.
        HWND top = windowOf(layout);
        return top ? controlOf(top, layout, name) : nullptr;
    }
    static HWND windowOf(const tk::Layout& layout)
    {
        HWND top = find(layout);
        if (!top)
            ADD_FAILURE() << "no window " << layout.caption << " on screen";
        return top;
    }
    static HWND find(const tk::Layout& layout)
    {
        const std::vector<HWND> shown = shownFor(layout);
        return shown.empty() ? nullptr : shown.front();
    }
    static std::vector<HWND> shownFor(const tk::Layout& layout)
    {
        std::vector<HWND> shown;
        const std::wstring caption = wide(layout.caption);
        // Each search goes on from the window found last, so all windows with this caption are
        // seen, front to back, and `find` returns the frontmost.
        for (HWND top = FindWindowW(L"CovarellaWindow", caption.c_str()); top;
             top = FindWindowExW(nullptr, top, L"CovarellaWindow", caption.c_str()))
            if (IsWindowVisible(top) && isFor(top, layout))
                shown.push_back(top);
        return shown;
    }
    // A window of the program with the layout's caption that holds its first control.
    static bool isFor(HWND top, const tk::Layout& layout)
    {
        // Visibility is left to `shownFor`, since the hook in `whenShown` asks about windows that
        // aren't visible yet. The first control tells apart windows with the same caption; a
        // layout without controls goes by caption alone.
        wchar_t className[32]{}, caption[128]{};
        GetClassNameW(top, className, 32);
        GetWindowTextW(top, caption, 128);
        return std::wstring_view(className) == L"CovarellaWindow" && caption == wide(layout.caption)
            && (layout.controls.empty() || controlOf(top, layout, layout.controls[0].name));
    }

    // The command of the first item of the window's menus whose text, as
    // the menu shows it, is the one looked for.
    static std::optional<UINT> menuItem(HWND top, const std::function<bool(const std::wstring&)>& lookedFor)
    {
        // No window, no menu bar or no match all give an empty result. An entry of the bar that
        // opens no menu has an item count of -1, so the inner loop skips it.
        HMENU bar = top ? GetMenu(top) : nullptr;
        for (int m = 0; bar && m < GetMenuItemCount(bar); ++m) {
            HMENU menu = GetSubMenu(bar, m);
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                wchar_t text[128]{};
                GetMenuStringW(menu, UINT(i), text, 128, MF_BYPOSITION);
                if (lookedFor(text))
                    return GetMenuItemID(menu, i);
            }
        }
        return std::nullopt;
    }

    static void holdCtrl(bool held)
    {
        // The table covers all 256 keys and is written back whole, so it is read first and only
        // Ctrl changes. The top bit, 0x80, means that the key is down.
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = held ? 0x80 : 0;
        SetKeyboardState(keys);
        ctrlHeld = held;
    }
    static void releaseCtrl()
    {
        // Touches the key state only if `holdCtrl` pressed the key, so it can be called at any
        // time.
        if (ctrlHeld)
            holdCtrl(false);
    }

    struct Watch {
        const tk::Layout* layout;
        std::function<void()> then;
    };
    // Windows' hooks and timers call plain functions: what they run lives here.
    static inline std::vector<Watch> watches;
    static inline HHOOK shownHook = nullptr;
    static inline std::deque<std::function<void()>> later;
    static inline bool ctrlHeld = false;

    // A control as a user's tool would find it: by its class and caption.
    static HWND controlOf(HWND top, const tk::Layout& layout, std::string_view name)
    {
        for (const tk::Control& c : layout.controls)
            if (c.name == name)
                switch (c.kind) {
                // Picture and text boxes have no caption to go by, so the first child of the class
                // is taken; a window is expected to hold one of each. Buttons and frames share the
                // class "Button" and differ only by caption.
                case tk::Kind::PictureBox: return FindWindowExW(top, nullptr, L"CovarellaPicture", nullptr);
                case tk::Kind::TextBox: return FindWindowExW(top, nullptr, L"Edit", nullptr);
                case tk::Kind::Button:
                case tk::Kind::Frame: return FindWindowExW(top, nullptr, L"Button", wide(c.text).c_str());
                }
        return nullptr;
    }
};

} // namespace

std::vector<Repaint> repaints()
{
    return {
            Repaint{"the focus coming to the box", [](Desk&) { SetFocus(Win32Desk::petControl("img")); }},
            Repaint{"a click on the box",
                    [](Desk&) {
                        // The messages are sent, so both halves of the click are handled before
                        // this returns. The point is in the box's client coordinates.
                        HWND box = Win32Desk::petControl("img");
                        SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
                        SendMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
                    }},
            Repaint{"the whole window painted anew",
                    [](Desk&) {
                        // Without RDW_UPDATENOW this only marks the window and its children as
                        // due; the painting comes when messages are next handled.
                        RedrawWindow(Win32Desk::petTop(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
                    }},
            Repaint{"the window minimised and restored",
                    [](Desk&) {
                        HWND pet = Win32Desk::petTop();
                        ShowWindow(pet, SW_MINIMIZE);
                        ShowWindow(pet, SW_RESTORE);
                    }},
            Repaint{"the screen s scale changed and changed back", [](Desk&) {
                        HWND pet = Win32Desk::petTop();
                        // To 150% and back to 100%, which restores the starting state on a screen
                        // that runs at 96 DPI. The window's current rectangle goes along as the
                        // suggested one, and UpdateWindow paints at each scale before the next
                        // change.
                        for (const WORD dpi : {144, 96}) {
                            RECT r;
                            GetWindowRect(pet, &r);
                            SendMessageW(pet, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&r));
                            UpdateWindow(pet);
                        }
                    }},
    };
}

std::unique_ptr<Desk> makeDesk() { return std::make_unique<Win32Desk>(); }
