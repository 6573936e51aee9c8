// The skinned message box: real modal boxes inspected from a thread timer while
// their loop runs (buttons, sizes, focus, results of keys and closing, the
// count-down), its resources, and a screenshot (build/screenshots/skin_msgbox.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "screenshots.h"
#include "skin/ZDMFC_MsgBox.h"
#include "skin/ZDST_Helper.h"

namespace {

// Runs `inspect` once on the box from a timer inside its modal loop.
std::function<void(HWND)> g_inspect;
// The timer finds the box by this title among all top-level windows, so no other window on the
// desktop may carry it.
const wchar_t kCaption[] = L"msgbox-under-test";

// Counts only the ticks on which the box exists but is hidden; reset for each run.
int g_ticks = 0;

// Showing a box blocks the test, but its modal loop dispatches thread timers, so this callback is
// where test code gets to run while the box is up.
void CALLBACK InspectTimer(HWND, UINT, UINT_PTR id, DWORD) {
    HWND box = ::FindWindowW(nullptr, kCaption);
    if (!box || !::IsWindowVisible(box)) {
        // Not yet up: try again next tick; a box never shown in 10 s is closed so
        // that the test fails instead of hanging.
        if (box && ++g_ticks > 100) ::PostMessageW(box, WM_CLOSE, 0, 0);
        return;
    }
    ::KillTimer(nullptr, id);
    // Moved out of the global before the call, so that a tick dispatched while the inspection runs
    // finds nothing to start a second time.
    auto inspect = std::move(g_inspect);
    g_inspect = nullptr;
    if (inspect) inspect(box);
}

// Returns only when the box has ended, which lets an inspection capture the caller's locals by
// reference.
int RunBox(LPCWSTR text, UINT type, UINT countDown, std::function<void(HWND)> inspect) {
    g_inspect = std::move(inspect);
    g_ticks = 0;
    // Without a window the id passed in is ignored; the returned one is needed to stop the timer.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, InspectTimer);
    const int result = ShowMsgBoxEx(kCaption, text, type, countDown);
    ::KillTimer(nullptr, timer);
    // If the box ended before it was inspected, the function is still stored here and would keep
    // references to the caller's locals.
    g_inspect = nullptr;
    return result;
}

struct Button {
    HWND hwnd;
    std::wstring caption;
    int id;
    CRect rect;  // in the box's client coordinates
};

// Collects every child window, not just buttons, so a matching count also shows that the box has
// no other child. The order of siblings need not be the order on screen, hence the sort by left
// edge.
std::vector<Button> ButtonsOf(HWND box) {
    std::vector<Button> out;
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t text[64] = {};
        ::GetWindowTextW(child, text, 64);
        CRect rect;
        ::GetWindowRect(child, &rect);
        ::MapWindowPoints(nullptr, box, (POINT*)&rect, 2);
        out.push_back({child, text, ::GetDlgCtrlID(child), rect});
    }
    std::sort(out.begin(), out.end(), [](const Button& a, const Button& b) { return a.rect.left < b.rect.left; });
    return out;
}

// Uses the box's font and the same 600-pixel limit, so the result can serve as the text size in
// the layout formulas below.
CSize MeasuredText(LPCWSTR text) {
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(screen, ZDST_Helper::GetDefaultFont().GetSafeHandle());
    CRect rect(0, 0, 600, 600);
    // As the box measures (an empty text still measures one line).
    CDC::FromHandle(screen)->DrawText(CString(text), &rect, DT_CALCRECT | DT_EXPANDTABS | DT_NOCLIP | DT_WORD_ELLIPSIS);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    return rect.Size();
}

void Key(HWND box, UINT vk) {
    // The keys are posted, not sent, so they pass through the modal loop like typed ones. The
    // key-up value sets bits 30 and 31, as for a key that was down and is now released.
    HWND focus = ::GetFocus();
    ::PostMessageW(focus ? focus : box, WM_KEYDOWN, vk, 0);
    ::PostMessageW(focus ? focus : box, WM_KEYUP, vk, 0xC0000000);
}

// A line of the default font at least `pixels` wide, measured without a limit.
std::wstring LineOfWidth(int pixels) {
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(screen, ZDST_Helper::GetDefaultFont().GetSafeHandle());
    std::wstring line;
    SIZE size = {};
    // The length limit ends the loop even if measuring fails and the width stays 0.
    while (size.cx < pixels && line.size() < 1000) {
        line += L'W';
        ::GetTextExtentPoint32W(screen, line.c_str(), (int)line.size(), &size);
    }
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    return line;
}

TEST(MsgBoxTest, ButtonsSizesAndFocusFollowTheTypeAndText) {
    const std::wstring wide = LineOfWidth(700);  // wider than 600: the box grows past it
    const struct {
        // As with MessageBox, the low digit picks the button set and 0x100 makes the second button
        // the default. 0x301 asks for a fourth button in a set of two, and the focus falls back to
        // the first.
        UINT type;
        std::wstring text;
        std::vector<std::pair<std::wstring, int>> buttons;
        int focused;
    } cases[] = {
        {0, L"Saved.", {{L"确定(&O)", IDOK}}, 0},
        {0x24, L"Replace the file?", {{L"是(&Y)", IDYES}, {L"否(&N)", IDNO}}, 0},
        {0x103, L"Save changes?\nThey are lost otherwise.", {{L"是(&Y)", IDYES}, {L"否(&N)", IDNO}, {L"取消(&C)", IDCANCEL}}, 1},
        {0x301, L"Go on?", {{L"确定(&O)", IDOK}, {L"取消(&C)", IDCANCEL}}, 0},
        {2, L"Disk error.", {{L"中止(&A)", IDABORT}, {L"重试(&R)", IDRETRY}, {L"忽略(&I)", IDIGNORE}}, 0},
        {4, L"", {{L"是(&Y)", IDYES}, {L"否(&N)", IDNO}}, 0},
        {3, L"", {{L"是(&Y)", IDYES}, {L"否(&N)", IDNO}, {L"取消(&C)", IDCANCEL}}, 0},
        {0x35, wide, {{L"重试(&R)", IDRETRY}, {L"取消(&C)", IDCANCEL}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type 0x" << std::hex << c.type);
        const CSize text = MeasuredText(c.text.c_str());
        const int n = (int)c.buttons.size();
        // Three buttons need 3 * 90 + 44 = 314 pixels. One or two need 134 or 224, so with a short
        // text the minimum of 230 applies.
        const int W = std::max({(int)text.cx + 112, n * 90 + 44, 230});
        bool inspected = false;
        const int result = RunBox(c.text.c_str(), c.type, 0, [&](HWND box) {
            inspected = true;
            // Queued first so that a failed assertion still ends the box: an unknown
            // command ends it with its own id.
            ::PostMessageW(box, WM_COMMAND, 0x4242, 0);
            CRect window, client;
            ::GetWindowRect(box, &window);
            ::GetClientRect(box, &client);
            // The frame adds 3 pixels on each side, and the caption and frame together add 30 to
            // the height.
            EXPECT_EQ(W + 6, window.Width());
            EXPECT_EQ(text.cy + 110, window.Height());
            EXPECT_EQ(CSize(W, text.cy + 80), client.Size());
            const auto buttons = ButtonsOf(box);
            ASSERT_EQ((size_t)n, buttons.size());
            // Buttons are 70 wide with gaps of 20, and this centres the row. With one button in
            // 230 pixels it gives (230 - 90 - 20) / 2 + 20 = 80, leaving 80 on either side; two
            // buttons start at 35.
            const int x0 = (W - n * 90 - 20) / 2 + 20;
            for (int i = 0; i < n; ++i) {
                EXPECT_EQ(c.buttons[i].first, buttons[i].caption) << i;
                EXPECT_EQ(c.buttons[i].second, buttons[i].id) << i;
                EXPECT_EQ(CRect(x0 + 90 * i, client.bottom - 25, x0 + 90 * i + 70, client.bottom - 2), buttons[i].rect);
                EXPECT_TRUE(::IsWindowVisible(buttons[i].hwnd));
            }
            EXPECT_EQ(buttons[c.focused].hwnd, ::GetFocus());
            EXPECT_EQ(box, ::GetForegroundWindow());
        });
        // The box can also be closed by the timer's time limit, so the inspection must prove that
        // it ran.
        EXPECT_TRUE(inspected);
        // The unknown command's id comes back, so nothing else ended the box before it.
        EXPECT_EQ(0x4242, result);
    }
}

TEST(MsgBoxTest, EnterEscAndCloseGiveTheSetsResults) {
    // Enter gives the focused button, which 0x103 moves to No. Esc and closing give the last
    // button of the set in these cases: No, Cancel, Ignore, or OK when it stands alone.
    const struct {
        UINT type;
        const char* how;
        int result;
    } cases[] = {
        {0x103, "enter", IDNO},    {0x24, "esc", IDNO},      {1, "esc", IDCANCEL},   {2, "close", IDIGNORE},
        {0, "close", IDOK},        {5, "enter", IDRETRY},    {0x24, "click", IDYES}, {0x301, "enter", IDOK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type 0x" << std::hex << c.type << " " << c.how);
        const std::string how = c.how;
        // The inspection only queues the input; the box handles it and ends after this function
        // has returned to the modal loop.
        const int result = RunBox(L"Question?", c.type, 0, [&](HWND box) {
            if (how == "enter") Key(box, VK_RETURN);
            if (how == "esc") Key(box, VK_ESCAPE);
            if (how == "close") ::PostMessageW(box, WM_CLOSE, 0, 0);
            if (how == "click") ::PostMessageW(ButtonsOf(box)[0].hwnd, BM_CLICK, 0, 0);
        });
        EXPECT_EQ(c.result, result);
    }
}

TEST(MsgBoxTest, CountDownShowsOnTheDefaultButtonThenClosesWithCancel) {
    std::vector<std::wstring> seen;
    bool closed = false;
    const int result = RunBox(L"Closing soon.", 1, 3, [&](HWND box) {
        HWND ok = ButtonsOf(box)[0].hwnd;
        // The ticks are sent by hand, so the test doesn't wait for real seconds. Starting from 3,
        // the first three show 3, 2 and 1; the fourth leaves the text at 1 and asks the box to
        // close.
        for (int tick = 0; tick < 4; ++tick) {
            ::SendMessageW(box, WM_TIMER, 100, 0);
            wchar_t text[64] = {};
            ::GetWindowTextW(ok, text, 64);
            seen.push_back(text);
            // The picture is taken after the second tick, when the button reads 2; the forced
            // redraw makes sure the screen shows it.
            if (tick == 1) {
                ::RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
                CRect window;
                ::GetWindowRect(box, &window);
                window.InflateRect(6, 6);
                EXPECT_TRUE(studio_test::SaveScreenshot(L"skin_msgbox.png", window));
            }
        }
        MSG msg;
        // The message is only looked at and stays queued, so the box still closes through its own
        // loop and returns Cancel.
        closed = ::PeekMessageW(&msg, box, WM_CLOSE, WM_CLOSE, PM_NOREMOVE);
    });
    EXPECT_EQ((std::vector<std::wstring>{L"确定(3)", L"确定(2)", L"确定(1)", L"确定(1)"}), seen);
    EXPECT_TRUE(closed) << "the fourth tick posts WM_CLOSE";
    EXPECT_EQ(IDCANCEL, result);
}

TEST(MsgBoxTest, ResourceHandleExportsAndResources) {
    HMODULE library = ::GetModuleHandleW(L"ZDControls.dll");
    ASSERT_NE(nullptr, library);
    // Found by the plain names (void (*)() is the cast-safe intermediate).
    using Plain = int (*)(LPCWSTR, UINT, UINT);
    using WithCaption = int (*)(LPCWSTR, LPCWSTR, UINT, UINT);
    auto proc = [&](const char* name) { return reinterpret_cast<void (*)()>(::GetProcAddress(library, name)); };
    EXPECT_EQ(&ShowMsgBox, reinterpret_cast<Plain>(proc("ShowMsgBox")));
    EXPECT_EQ(&ShowMsgBoxEx, reinterpret_cast<WithCaption>(proc("ShowMsgBoxEx")));

    // The caller's resource handle survives boxes from every entry point.
    const HINSTANCE callers = AfxGetResourceHandle();
    // If the library were already the current resource handle, the comparisons below could not
    // show that it is restored.
    ASSERT_NE(library, callers);
    RunBox(L"One.", 0, 0, [](HWND box) { ::PostMessageW(box, WM_CLOSE, 0, 0); });
    EXPECT_EQ(callers, AfxGetResourceHandle());
    ZDMFC_MsgBox member;
    // This entry point takes no caption, so the box is looked up by its default title and needs a
    // timer of its own. It posts a close on every tick that finds the box, so a box that comes up
    // late is still closed.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {
        if (HWND box = ::FindWindowW(nullptr, L"系统提示")) ::PostMessageW(box, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(IDOK, member.ShowMsgBox(L"Two.", 0, 0));
    ::KillTimer(nullptr, timer);
    EXPECT_EQ(callers, AfxGetResourceHandle());

    // Template 2008: an extended template without controls, 202 x 54, font 宋体 9.
    HRSRC found = ::FindResourceW(library, MAKEINTRESOURCEW(2008), (LPCWSTR)RT_DIALOG);
    ASSERT_NE(nullptr, found);
    const WORD* words = (const WORD*)::LockResource(::LoadResource(library, found));
    EXPECT_EQ(0xFFFF, words[1]) << "DIALOGEX signature";
    // The style is a DWORD at word 6, after the version, signature, help id and extended style.
    const DWORD style = *(const DWORD*)(words + 6);
    EXPECT_EQ((DWORD)(WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | DS_CENTER |
                      DS_MODALFRAME | DS_SETFONT),
              style);
    EXPECT_EQ(0, words[8]) << "controls";
    // The size is in dialog units, so the pixel size depends on the template's font.
    EXPECT_EQ(202, words[11]);
    EXPECT_EQ(54, words[12]);
    // No menu, class or title, then point size, weight, italic + charset, face.
    EXPECT_EQ(0, words[13]);
    EXPECT_EQ(0, words[14]);
    EXPECT_EQ(0, words[15]);
    // These offsets hold only because the menu, class and title before them are single zero words;
    // a longer field would shift everything after it.
    EXPECT_EQ(9, words[16]);
    EXPECT_EQ(400, words[17]);
    EXPECT_EQ(0x0100, words[18]) << "italic 0, charset 1";
    EXPECT_EQ(std::wstring(L"宋体"), std::wstring((const wchar_t*)(words + 19)));

    // Icon group 2009: 16, 24, 32 and 48 pixels at 8 and 32 bits.
    found = ::FindResourceW(library, MAKEINTRESOURCEW(2009), (LPCWSTR)RT_GROUP_ICON);
    ASSERT_NE(nullptr, found);
    const BYTE* group = (const BYTE*)::LockResource(::LoadResource(library, found));
    const WORD count = *(const WORD*)(group + 4);
    std::vector<std::pair<int, int>> entries;
    for (WORD i = 0; i < count; ++i) {
        // The entries follow a 6-byte header and take 14 bytes each, so the fourth starts at byte
        // 48. The width is the first byte and the bit depth the word at offset 6.
        const BYTE* entry = group + 6 + 14 * i;
        entries.push_back({entry[0], *(const WORD*)(entry + 6)});
    }
    // Sorted, so that the order of the images in the resource doesn't matter.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{16, 8}, {16, 32}, {24, 8}, {24, 32}, {32, 8}, {32, 32}, {48, 8}, {48, 32}}),
              entries);
}

}  // namespace
