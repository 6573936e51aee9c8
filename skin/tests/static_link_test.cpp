// The hyperlink and the coloured static on a shown window: text colours read back
// from the screen, a click running its address, the window fitted to the painted
// text, the hand cursor, and the separator line with its gradient.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "canvas.h"
#include "skin/ZDMFC_HyperLink.h"
#include "skin/ZDMFC_Static.h"
#include "skin/ZDST_Helper.h"

namespace {

// A COLORREF holds blue in the high byte and red in the low one: the link is blue, the hover
// colour red, the visited one dark blue. Link and visited differ by 155 in the blue channel, far
// over the tolerance of 24 in Shows, so one does not pass for the other.
constexpr COLORREF kLink = 0xFF0000, kHover = 0x0000FA, kVisited = 0x640000, kWhite = 0xFFFFFF;

// Empties the message queue and returns at once; it does not wait for new messages.
void Pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
}

// Whether the window's client area, as on screen, holds a pixel of (nearly) this colour.
bool Shows(CWnd& wnd, COLORREF colour) {
    // Copies the client area into a canvas in one go and searches the copy. No message is
    // dispatched here, so the window must already have painted itself when this is called.
    CRect client;
    wnd.GetClientRect(&client);
    Canvas canvas(client.Width(), client.Height());
    CClientDC dc(&wnd);
    canvas->BitBlt(0, 0, client.Width(), client.Height(), &dc, 0, 0, SRCCOPY);
    for (int y = 0; y < client.Height(); ++y)
        for (int x = 0; x < client.Width(); ++x)
            if (Near(canvas.At(x, y), colour, 24)) return true;
    return false;
}

// GetWindowRect gives screen coordinates; turned into the parent's, they compare directly with the
// rectangle passed to Create.
CRect RectInParent(CWnd& wnd) {
    CRect rect;
    wnd.GetWindowRect(&rect);
    wnd.GetParent()->ScreenToClient(&rect);
    return rect;
}

// Without a font the text is measured in the one a fresh screen DC starts with. A font selected
// here is taken out again before the DC is released.
CSize TextSize(const wchar_t* text, CFont* font) {
    CClientDC dc(nullptr);
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    CSize size = dc.GetTextExtent(text, (int)wcslen(text));
    if (old) dc.SelectObject(old);
    return size;
}

class StaticLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0, nullptr, (HBRUSH)::GetStockObject(WHITE_BRUSH)),
                                    L"links", WS_POPUP | WS_VISIBLE, 30, 30, 400, 300, nullptr, nullptr));
        // Keeps hover tracking from ending at once: the pointer stays over the parent.
        ::SetCursorPos(60, 60);
    }
    void TearDown() override { parent.DestroyWindow(); }
    // Moves the real pointer as well as sending the message: leave tracking looks at where the
    // pointer is and would end the hover at once if it were elsewhere. Sending rather than posting
    // means the handler has run on return.
    void Hover(CWnd& wnd) {
        CRect rect;
        wnd.GetWindowRect(&rect);
        ::SetCursorPos(rect.CenterPoint().x, rect.CenterPoint().y);
        wnd.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    }
    CWnd parent;
};

TEST_F(StaticLinkTest, HyperLinkColoursFollowHoverAndVisit) {
    ZDMFC_HyperLink link;
    ASSERT_TRUE(link.Create(L"Qelmora home", WS_CHILD | WS_VISIBLE, CRect(20, 20, 200, 40), &parent, 100));
    link.SetBackColor(kWhite);
    link.UpdateWindow();
    EXPECT_TRUE(Shows(link, kLink));
    EXPECT_FALSE(Shows(link, kHover));

    Hover(link);
    EXPECT_TRUE(Shows(link, kHover));
    EXPECT_FALSE(Shows(link, kLink));

    // Ends the hover by message alone, the pointer staying where it is, so that the visited colour
    // can be checked without the hover colour in the way.
    link.SendMessage(WM_MOUSELEAVE);
    link.SetVisited(true);
    EXPECT_TRUE(Shows(link, kVisited));
    EXPECT_FALSE(Shows(link, kLink));
    link.SetVisited(false);
    EXPECT_TRUE(Shows(link, kLink));
}

TEST_F(StaticLinkTest, ClickRunsTheAddressOnceAndMarksTheLinkVisited) {
    wchar_t folder[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, folder);
    // Deleted below before the click, so that a marker left by an earlier run cannot pass for this
    // one.
    const std::wstring marker = std::wstring(folder) + L"\\link_marker.txt";
    const std::wstring script = std::wstring(folder) + L"\\link_click.bat";
    ::DeleteFileW(marker.c_str());
    {
        // The block closes the script file before the click has it run.
        std::ofstream bat(script.c_str());
        bat << "@echo clicked> \"" << std::string(marker.begin(), marker.end()) << "\"\r\n";
    }

    ZDMFC_HyperLink empty;
    ASSERT_TRUE(empty.Create(L"nowhere", WS_CHILD | WS_VISIBLE, CRect(20, 60, 200, 80), &parent, 101));
    // The notification a clicked static sends to its parent, sent by hand. This link has no
    // address, so the click must not count as a visit.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(101, STN_CLICKED), (LPARAM)empty.m_hWnd);
    EXPECT_FALSE(empty.GetVisited());

    ZDMFC_HyperLink link;
    ASSERT_TRUE(link.Create(L"run", WS_CHILD | WS_VISIBLE, CRect(20, 20, 200, 40), &parent, 100));
    link.SetHyperLinkUrl(script.c_str());
    EXPECT_EQ(script, link.GetHyperLinkUrl());
    // A real press: the static control itself tells the parent, which reflects it.
    EXPECT_NE(0, link.GetStyle() & SS_NOTIFY);
    link.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    link.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_TRUE(link.GetVisited());

    // The script runs in a process of its own and the marker turns up some time after the click,
    // so the file is polled about every 50 ms for up to a minute.
    const DWORD deadline = ::GetTickCount() + 60000;
    while (::GetFileAttributesW(marker.c_str()) == INVALID_FILE_ATTRIBUTES && ::GetTickCount() < deadline) {
        Pump();
        ::Sleep(50);
    }
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(marker.c_str())) << "the address was not opened";
}

TEST_F(StaticLinkTest, AutoAdjustFitsThePaintedTextAtEveryChange) {
    ZDMFC_HyperLink link;
    // The rectangle is only 20 by 5 pixels, too small for the text, and nothing else is called
    // before the check, so the fitting has to happen during creation.
    ASSERT_TRUE(link.Create(L"A fairly long link text", WS_CHILD | WS_VISIBLE, CRect(20, 30, 40, 35), &parent, 100));
    CSize painted = TextSize(L"A fairly long link text", &ZDST_Helper::GetDefaultFont());
    // The DC's own font would give another size: the window must fit the painting font.
    ASSERT_NE(painted, TextSize(L"A fairly long link text", nullptr));
    // Only the size follows the text; the top left corner stays at (20,30).
    EXPECT_EQ(CRect(CPoint(20, 30), painted), RectInParent(link));

    link.SetWindowText(L"Short");
    painted = TextSize(L"Short", &ZDST_Helper::GetDefaultFont());
    EXPECT_EQ(CRect(CPoint(20, 30), painted), RectInParent(link));

    link.SetAutoAdjust(false);
    link.SetWindowText(L"Short, then longer");
    // "painted" still holds the size of "Short", so this shows that the window kept its size under
    // the longer text.
    EXPECT_EQ(CRect(CPoint(20, 30), painted), RectInParent(link));
}

TEST_F(StaticLinkTest, StaticHoverAndHandCursorOnlyWithNotify) {
    // The same label without and then with SS_NOTIFY: only the second may show the hand and the
    // hover colour, while the first keeps its normal colour under the pointer.
    for (const bool notify : {false, true}) {
        ZDMFC_Static label;
        ASSERT_TRUE(label.Create(L"Label", WS_CHILD | WS_VISIBLE | (notify ? SS_NOTIFY : 0), CRect(20, 20, 200, 40),
                                 &parent, 100));
        label.SetBackColor(kWhite);
        label.UpdateWindow();
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
        // The low word says where the pointer is, the high word which mouse message led to the
        // request. The arrow set before makes sure that a hand seen afterwards comes from this
        // message.
        label.SendMessage(WM_SETCURSOR, (WPARAM)label.m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(notify, ::GetCursor() == ZDST_Helper::GetSysHandCursor()) << "notify " << notify;
        Hover(label);
        EXPECT_EQ(notify, Shows(label, kHover)) << "notify " << notify;
        EXPECT_EQ(!notify, Shows(label, kLink)) << "notify " << notify;
        label.DestroyWindow();
    }
}

TEST_F(StaticLinkTest, SeparatorCollapsesToAGradientLine) {
    ZDMFC_Static line;
    ASSERT_TRUE(line.Create(L"text", WS_CHILD | WS_VISIBLE, CRect(20, 100, 220, 120), &parent, 100));
    line.SetSeperator(true);
    // The 20 pixels from 100 to 120 shrink to one row at their middle, 110, with the full width
    // kept.
    EXPECT_EQ(CRect(20, 110, 220, 111), RectInParent(line));
    line.SetSeperatorColor(0x0000FF, 0xFF0000);
    CClientDC dc(&line);
    // The line is 200 wide, so its ends are pixels 0 and 199. The tolerance allows for a gradient
    // that stops a step short of the full colour.
    EXPECT_TRUE(Near(0x0000FF, dc.GetPixel(0, 0), 8));
    EXPECT_TRUE(Near(0xFF0000, dc.GetPixel(199, 0), 8));
    // With equal ends there is nothing to blend, so the middle pixel must match exactly.
    line.SetSeperatorColor(0x00A000, 0x00A000);
    EXPECT_EQ(0x00A000u, dc.GetPixel(100, 0));
    // Switching back leaves the line as it is.
    line.SetSeperator(false);
    EXPECT_EQ(1, RectInParent(line).Height());
}

}  // namespace
