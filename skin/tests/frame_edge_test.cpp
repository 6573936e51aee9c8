// The drawn dialog frame in the states a user meets less often, read off the screen:
// a maximised window (restore button, SC_RESTORE), an inactive window, a caption too
// long for its space, replacement skins from files, memory and resources, and
// dialogs without a frame or without the default skin.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "canvas.h"
#include "framed_dialog.h"
#include "picture_files.h"
#include "resource_module.h"
#include "test_windows.h"

namespace {

using framed::Framed;
using framed::SkinPixel;

constexpr int kW = 300, kH = 200;
// Left edges of the caption buttons of a 300-wide window with both boxes.
constexpr int kMinX = kW - 86, kMaxX = kW - 58, kCloseX = kW - 32;

// Points inside a caption button cell (the narrowest is 26 x 21).
const POINT kButtonPoints[] = {{4, 4}, {13, 10}, {20, 16}};

// The button drawn at window x (y 1) shows the default skin's cell at (cellX, cellY).
void ExpectButton(Framed& dialog, int x, int cellX, int cellY, const char* what) {
    framed::Pump(5);  // what the window DC drew reaches the screen with the next messages
    for (POINT p : kButtonPoints)
        EXPECT_EQ(SkinPixel(cellX + p.x, cellY + p.y), dialog.At(x + p.x, 1 + p.y)) << what << " at " << p.x << "," << p.y;
}

// Takes the posted WM_SYSCOMMAND, if any; its command in *command.
bool TakeSysCommand(Framed& dialog, WPARAM* command, bool dispatch) {
    MSG msg;
    if (!::PeekMessageW(&msg, dialog.m_hWnd, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE)) return false;
    *command = msg.wParam;
    if (dispatch) ::DispatchMessageW(&msg);
    return true;
}

TEST(FrameEdgeTest, MaximisedWindowShowsRestoreAndItsClickRestores) {
    Framed dialog(4210);
    // The pointer rests on the middle button, as a person clicking it.
    auto pointAtMiddleButton = [&] {
        CRect w;
        dialog.GetWindowRect(&w);
        ::SetCursorPos(w.right - 45, w.top + 11);
    };
    pointAtMiddleButton();
    // Normal size: the maximize cells (hovered under the pointer), and a click asks to maximise.
    ExpectButton(dialog, kMaxX, 70, 21, "maximize under the pointer");
    WPARAM command = 0;
    dialog.SendMessageW(WM_NCLBUTTONDOWN, HTMAXBUTTON, 0);
    dialog.SendMessageW(WM_NCLBUTTONUP, HTMAXBUTTON, 0);
    ASSERT_TRUE(TakeSysCommand(dialog, &command, false));
    EXPECT_EQ((WPARAM)SC_MAXIMIZE, command);
    // The pointer leaves the button (released over it, the button shows its hover look).
    ExpectButton(dialog, kMaxX, 70, 21, "maximize hovered");
    dialog.SendMessageW(WM_NCMOUSEMOVE, HTCAPTION, 0);
    ExpectButton(dialog, kMaxX, 42, 21, "maximize after the pointer left");

    dialog.ShowWindow(SW_MAXIMIZE);
    ASSERT_TRUE(PumpMessagesUntil([&] { return dialog.IsZoomed() != FALSE; }, 10000));
    // The size may stay as it was (so it does under Wine without a window manager):
    // the frame follows the window's state, whatever its size.
    dialog.Repaint();
    const int W = dialog.Width();
    ExpectButton(dialog, W - 58, 42, 42, "restore");
    ExpectButton(dialog, W - 86, 42, 0, "minimize");
    ExpectButton(dialog, W - 32, 42, 63, "close");
    // A maximised window has no resize borders.
    CRect window;
    dialog.GetWindowRect(&window);
    EXPECT_EQ((UINT)HTCLIENT, dialog.Hit(1, window.Height() / 2));
    EXPECT_EQ((UINT)HTCLIENT, dialog.Hit(W - 2, window.Height() - 2));

    pointAtMiddleButton();
    // Pressed: the restore button's pressed cell; released over it: SC_RESTORE.
    dialog.SendMessageW(WM_NCLBUTTONDOWN, HTMAXBUTTON, 0);
    ExpectButton(dialog, W - 58, 98, 42, "restore pressed");
    dialog.SendMessageW(WM_NCLBUTTONUP, HTMAXBUTTON, 0);
    ASSERT_TRUE(TakeSysCommand(dialog, &command, true));
    EXPECT_EQ((WPARAM)SC_RESTORE, command);
    ASSERT_TRUE(PumpMessagesUntil([&] { return !dialog.IsZoomed(); }, 10000));
    dialog.SendMessageW(WM_NCMOUSEMOVE, HTCAPTION, 0);
    dialog.Repaint();
    EXPECT_EQ(kW, dialog.Width());
    ExpectButton(dialog, kMaxX, 42, 21, "maximize after restore");
}

TEST(FrameEdgeTest, InactiveWindowDrawsEveryButtonFromItsFourthCell) {
    Framed first(4210, 100, 100);
    Framed second(4211, 100, 400);
    ASSERT_EQ(second.m_hWnd, ::GetActiveWindow());
    // Hovering the close button of the inactive window changes nothing in its look.
    first.SendMessageW(WM_NCMOUSEMOVE, HTCLOSE, 0);
    first.Repaint();
    ExpectButton(first, kMinX, 14, 0, "minimize");
    ExpectButton(first, kMaxX, 14, 21, "maximize");
    ExpectButton(first, kCloseX, 14, 63, "close");
    EXPECT_EQ(SkinPixel(10, 10), first.At(150, 10)) << "inactive title middle";
    EXPECT_EQ(SkinPixel(8, 28), first.At(1, 100)) << "inactive left border";
    // Without a minimize box the inactive close cell comes from the lower row.
    first.Activate();
    ASSERT_EQ(first.m_hWnd, ::GetActiveWindow());
    second.Repaint();
    ExpectButton(second, kCloseX, 14, 84, "close without minimize box");
    // The active window hovers as usual.
    first.SendMessageW(WM_NCMOUSEMOVE, HTCLOSE, 0);
    ExpectButton(first, kCloseX, 70, 63, "close hovered");
}

TEST(FrameEdgeTest, LongCaptionEndsInAnEllipsisBeforeTheButtons) {
    Framed dialog(4210);
    auto capture = [&](Canvas& canvas) {
        CRect window;
        dialog.GetWindowRect(&window);
        HDC screen = ::GetDC(nullptr);
        ::BitBlt(canvas->m_hDC, 0, 0, canvas.width(), canvas.height(), screen, window.left, window.top, SRCCOPY);
        ::ReleaseDC(nullptr, screen);
    };
    dialog.SetWindowTextW(L"");
    framed::Pump(5);
    Canvas blank(kW, 27), shown(kW, 27);
    capture(blank);
    const wchar_t* title = L"A caption far too long for the space left of the caption buttons of this window";
    dialog.SetWindowTextW(title);
    framed::Pump(5);
    capture(shown);

    // What the title should look like: the caption font, text clipped at the minimize button.
    CFont font;
    font.CreateFontW(-12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, FF_SWISS, L"\u5B8B\u4F53");
    auto expected = [&](Canvas& canvas, UINT extra) {
        canvas->BitBlt(0, 0, kW, 27, &blank.dc(), 0, 0, SRCCOPY);
        CFont* old = canvas->SelectObject(&font);
        canvas->SetBkMode(TRANSPARENT);
        canvas->SetTextColor(0x333333);
        CRect text(26, 4, kMinX, 24);
        canvas->DrawText(title, -1, &text, DT_SINGLELINE | DT_VCENTER | extra);
        canvas->SelectObject(old);
    };
    Canvas ellipsis(kW, 27), clipped(kW, 27);
    expected(ellipsis, DT_END_ELLIPSIS);
    expected(clipped, 0);
    int differentFromEllipsis = 0, differentFromClipped = 0, buttonsChanged = 0;
    for (int y = 0; y < 27; ++y)
        for (int x = 0; x < kW; ++x) {
            differentFromEllipsis += shown.At(x, y) != ellipsis.At(x, y);
            differentFromClipped += shown.At(x, y) != clipped.At(x, y);
            buttonsChanged += x >= kMinX && shown.At(x, y) != blank.At(x, y);
        }
    EXPECT_EQ(0, differentFromEllipsis);
    EXPECT_GT(differentFromClipped, 0) << "the caption is not cut short with an ellipsis";
    EXPECT_EQ(0, buttonsChanged) << "the caption ran into the buttons";
}

// A replacement skin of the default geometry, every cell in its own colour.
struct TestSkin {
    Picture picture{126, 105, {255, 0, 255, 255}};
    TestSkin() {
        const RECT cells[] = {
            {0, 0, 3, 27},  {3, 0, 4, 27},  {4, 0, 7, 27},  {0, 27, 3, 30},  {4, 27, 7, 30},
            {0, 30, 3, 33}, {3, 30, 4, 33}, {4, 30, 7, 33}, {42, 84, 70, 105}, {70, 84, 98, 105},
        };
        int i = 0;
        for (const RECT& c : cells) {
            picture.FillRect(c.left, c.top, c.right, c.bottom, Rgba{(BYTE)(20 + i * 20), (BYTE)(230 - i * 15), 90, 255});
            ++i;
        }
    }
    COLORREF At(int x, int y) const { return Ref(picture.at(x, y)); }
};

TEST(FrameEdgeTest, SetSkinImageFromEachSourceAndFallbackToTheDefault) {
    Framed dialog(4211);
    const TestSkin skin;
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring bmpFile = std::wstring(temp) + L"frame_edge_skin.bmp";
    const std::wstring pngFile = std::wstring(temp) + L"frame_edge_skin.png";
    const std::vector<BYTE> bmp = EncodeBmp(skin.picture, 24);
    const std::vector<BYTE> png = EncodePng(skin.picture);
    std::vector<BYTE> packed32 = EncodePackedDib(skin.picture);
    ASSERT_TRUE(WriteFile(bmpFile, bmp));
    ASSERT_TRUE(WriteFile(pngFile, png));
    // A bitmap resource is the file without its file header.
    ResourceModule module(L"frame_edge_skin.dll",
                          {{MAKEINTRESOURCEW(2), L"FRAMESKIN", std::vector<BYTE>(bmp.begin() + 14, bmp.end())}});
    ASSERT_NE(nullptr, module.handle());
    std::vector<BYTE> pngBytes = png;

    auto expectSkin = [&](bool own, const char* what) {
        dialog.Repaint();
        auto expected = [&](int x, int y) { return own ? skin.At(x, y) : SkinPixel(x, y); };
        EXPECT_EQ(expected(3, 10), dialog.At(150, 10)) << what << ": title middle";
        EXPECT_EQ(expected(1, 28), dialog.At(1, 100)) << what << ": left border";
        EXPECT_EQ(expected(3, 31), dialog.At(150, kH - 2)) << what << ": bottom";
        for (POINT p : kButtonPoints)
            EXPECT_EQ(expected(42 + p.x, 84 + p.y), dialog.At(kCloseX + p.x, 1 + p.y)) << what << ": close button";
    };
    const struct {
        const char* what;
        std::function<bool()> set;
    } forms[] = {
        {"BMP file", [&] { return dialog.SetSkinImage(bmpFile.c_str(), BMPFMT_BMP); }},
        {"PNG file", [&] { return dialog.SetSkinImage(pngFile.c_str(), BMPFMT_AUTO); }},
        {"packed DIB in memory", [&] { return dialog.SetSkinImage(packed32.data(), (DWORD)packed32.size(), BMPFMT_BMP); }},
        {"PNG in memory", [&] { return dialog.SetSkinImage(pngBytes.data(), (DWORD)pngBytes.size(), BMPFMT_PNG); }},
        {"bitmap resource", [&] { return dialog.SetSkinImage(L"FRAMESKIN", module.handle(), BMPFMT_BMP); }},
    };
    const std::wstring missing = std::wstring(temp) + L"frame_edge_missing.bmp";
    for (const auto& form : forms) {
        EXPECT_TRUE(form.set()) << form.what;
        expectSkin(true, form.what);
        // A skin that fails to load empties the own skin: the default one shows again.
        EXPECT_TRUE(dialog.SetSkinImage(missing.c_str(), BMPFMT_BMP));
        expectSkin(false, "missing file");
    }
    EXPECT_TRUE(dialog.SetSkinImage(bmpFile.c_str(), BMPFMT_BMP));
    EXPECT_TRUE(dialog.SetSkinImage(L"NOSUCHSKIN", module.handle(), BMPFMT_BMP));
    expectSkin(false, "missing resource");
    // Refused without a source; the own skin stays as it was.
    EXPECT_TRUE(dialog.SetSkinImage(bmpFile.c_str(), BMPFMT_BMP));
    EXPECT_FALSE(dialog.SetSkinImage(nullptr, BMPFMT_BMP));
    EXPECT_FALSE(dialog.SetSkinImage(nullptr, 10, BMPFMT_BMP));
    EXPECT_FALSE(dialog.SetSkinImage(pngBytes.data(), 0, BMPFMT_PNG));
    expectSkin(true, "after refused calls");
    ::DeleteFileW(bmpFile.c_str());
    ::DeleteFileW(pngFile.c_str());
}

TEST(FrameEdgeTest, DialogWithoutAFrameKeepsTheSystemFrameAndItsColours) {
    Framed dialog(4211, 100, 100, false);
    EXPECT_EQ((DWORD)WS_CAPTION, dialog.GetStyle() & WS_CAPTION);
    CRect window, client;
    dialog.GetWindowRect(&window);
    dialog.GetClientRect(&client);
    CRect adjusted = client;
    ::AdjustWindowRectEx(&adjusted, dialog.GetStyle(), FALSE, dialog.GetExStyle());
    EXPECT_EQ(window.Size(), adjusted.Size()) << "the system's non-client area";
    EXPECT_EQ((UINT)HTCAPTION, dialog.Hit(150, -adjusted.top / 2));
    EXPECT_FALSE(dialog.SetSkinImage(L"any.bmp", BMPFMT_BMP));
    EXPECT_FALSE(dialog.SetSkinImage(L"ANY", ::GetModuleHandleW(nullptr), BMPFMT_BMP));
    BYTE data[4] = {};
    EXPECT_FALSE(dialog.SetSkinImage(data, 4, BMPFMT_BMP));
    dialog.SetCaptionTextColor(0xFF, 0xFF00);
    // The client area keeps the dialog's colours.
    dialog.ClientToScreen(&client);
    const int top = client.top - window.top, footer = client.Height() - 30;
    EXPECT_EQ(0xF5E5CFu, dialog.At(150, top + 20));
    EXPECT_EQ(0xE1A24Cu, dialog.At(150, top + footer));
    EXPECT_EQ(0xFFFFFFu, dialog.At(150, top + footer + 1));
    EXPECT_EQ(0xF4DEC0u, dialog.At(150, top + footer + 2));
}

TEST(FrameEdgeTest, FrameWithoutAnySkinStaysReadable) {
    Framed dialog(4211);
    dialog.SetWindowTextW(L"No skin");
    ZDMFC_Window::m_ImageDefSkin.DestroyImage();
    dialog.Repaint();
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(face, dialog.At(150, 3)) << "title";
    EXPECT_EQ(face, dialog.At(1, 100)) << "left border";
    EXPECT_EQ(face, dialog.At(150, kH - 2)) << "bottom";
    int ink = 0;
    for (int y = 4; y < 24; ++y)
        for (int x = 26; x < 90; ++x) ink += dialog.At(x, y) != face;
    EXPECT_GT(ink, 20) << "the caption text";
    // The next frame loads the default skin again.
    ZDMFC_Window next;
    EXPECT_TRUE(ZDMFC_Window::m_ImageDefSkin.IsValid());
}

}  // namespace
