// CDrawHelpers: gradients (the system's and the own strip fill), translucent
// rectangles, clip and pixel helpers, mnemonics, layout, fonts and window utilities.
#include <gtest/gtest.h>

#include "canvas.h"
#include "skin/DrawHelpers.h"

namespace {

const COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0);

// Runs the code with msimg32's GradientFill hidden, as on a system without it.
template <class F>
void WithoutSystemGradient(F body) {
    // DrawHelpers() hands out one shared object, so the cleared pointer would reach later tests
    // too if it were not put back. A failed EXPECT or ASSERT only leaves body, and the restore
    // below still runs.
    CDrawHelpers* helpers = DrawHelpers();
    PFN_GRADIENTFILL saved = helpers->m_pfnGradientFill;
    helpers->m_pfnGradientFill = nullptr;
    body();
    helpers->m_pfnGradientFill = saved;
}

TEST(DrawHelpersTest, OneInstanceBindsMsimg32) {
    CDrawHelpers* helpers = DrawHelpers();
    ASSERT_NE(nullptr, helpers);
    EXPECT_EQ(helpers, DrawHelpers());
    EXPECT_NE(nullptr, helpers->m_pfnAlphaBlend);
    EXPECT_NE(nullptr, helpers->m_pfnTransparentBlt);
    EXPECT_NE(nullptr, helpers->m_pfnGradientFill);
}

TEST(DrawHelpersTest, GradientsRunFromTheFirstColourToTheSecond) {
    for (bool system : {true, false}) {
        // The same expectations run for both fills. Each one prints the flag, so a failure tells
        // which of them was drawing: 1 for the system's, 0 for the own.
        auto check = [&] {
            Canvas canvas(110, 60, kWhite);
            // The canvas is 10 pixels wider than both rectangles, which leaves x 105 white unless
            // a fill runs over its right edge.
            const CRect h(0, 0, 100, 20), v(0, 25, 100, 55);
            DrawHelpers()->GradientFill(&canvas.dc(), &h, kBlack, kWhite, TRUE);
            DrawHelpers()->GradientFill(&canvas.dc(), &v, kRed, kBlack, FALSE);
            EXPECT_TRUE(Near(kBlack, canvas.At(0, 10), 4)) << system;
            // Halfway across: 255 * 50 / 100 is about 128 in each channel. The tolerance lets the
            // two fills round differently.
            EXPECT_TRUE(Near(RGB(128, 128, 128), canvas.At(50, 10), 6)) << system;
            EXPECT_TRUE(Near(kWhite, canvas.At(99, 10), 6)) << system;
            EXPECT_EQ(kWhite, canvas.At(105, 10)) << system;  // nothing right of the rectangle
            EXPECT_TRUE(Near(kRed, canvas.At(50, 25), 10)) << system;
            // Row 40 is 15 rows into a rectangle 30 rows high, so half of the red is left. One row
            // is a step of 255 / 30 = 8.5 levels, hence the wider tolerance of 10.
            EXPECT_TRUE(Near(RGB(128, 0, 0), canvas.At(50, 40), 10)) << system;
            EXPECT_EQ(canvas.At(10, 40), canvas.At(90, 40)) << system;  // vertical: rows are flat
        };
        if (system)
            check();
        else
            WithoutSystemGradient(check);
    }
}

TEST(DrawHelpersTest, EqualColoursFillSolidAndEmptyRectanglesDrawNothing) {
    Canvas canvas(20, 20, kWhite);
    const CRect r(2, 2, 12, 12), empty(5, 5, 5, 15);
    DrawHelpers()->GradientFill(&canvas.dc(), &r, kRed, kRed, TRUE);
    // This rectangle has no width but spans rows 5 to 14, and its black differs from the red
    // before it, so a stray column would show.
    DrawHelpers()->GradientFill(&canvas.dc(), &empty, kBlack, kBlack, TRUE);
    DrawHelpers()->GradientFill(&canvas.dc(), nullptr, kBlack, kRed, TRUE);
    EXPECT_EQ(kRed, canvas.At(2, 2));
    // Right and bottom edges are exclusive: 11 is the last filled pixel and 12 is already outside.
    EXPECT_EQ(kRed, canvas.At(11, 11));
    EXPECT_EQ(kWhite, canvas.At(12, 12));
    // Row 14 lies below the red square but within the rows of the empty rectangle, so black here
    // could only come from that one.
    EXPECT_EQ(kWhite, canvas.At(5, 14));
}

TEST(DrawHelpersTest, ClippedGradientShowsTheColoursOfTheWholeFill) {
    Canvas whole(200, 10, kWhite), clipped(200, 10, kWhite);
    const CRect r(0, 0, 200, 10), clip(60, 0, 140, 10);
    DrawHelpers()->GradientFill(&whole.dc(), &r, kBlack, kWhite, TRUE);
    // The clip limits which pixels are drawn and must not shorten the colour run. At x 60 the full
    // run gives 255 * 60 / 200 = 76; a run restarted at the clip would give black there.
    DrawHelpers()->GradientFill(&clipped.dc(), &r, kBlack, kWhite, TRUE, &clip);
    for (int x : {60, 100, 139}) EXPECT_TRUE(Near(whole.At(x, 5), clipped.At(x, 5), 4)) << x;
    EXPECT_EQ(kWhite, clipped.At(59, 5));
    EXPECT_EQ(kWhite, clipped.At(140, 5));
    // Vertical, and a clip that misses the rectangle.
    Canvas tall(10, 100, kWhite);
    const CRect column(0, 0, 10, 100), lower(0, 50, 10, 100), away(0, 200, 10, 300);
    // The clip starts at row 200, below the column's end at 100, so nothing may be drawn. This has
    // to come before the next fill, while the canvas is still white: row 90 would otherwise be
    // nearly black.
    DrawHelpers()->GradientFill(&tall.dc(), &column, kWhite, kBlack, FALSE, &away);
    EXPECT_EQ(kWhite, tall.At(5, 90));
    DrawHelpers()->GradientFill(&tall.dc(), &column, kWhite, kBlack, FALSE, &lower);
    EXPECT_EQ(kWhite, tall.At(5, 49));
    // The first row inside the clip already has the colour of the middle, 50 of 100 rows down, not
    // the white the fill starts with.
    EXPECT_TRUE(Near(RGB(128, 128, 128), tall.At(5, 50), 6));
    EXPECT_TRUE(Near(kBlack, tall.At(5, 99), 6));
}

TEST(DrawHelpersTest, AlphaRectBlendsByTheColoursAlpha) {
    Canvas canvas(30, 10, kWhite);
    // The colour is 0xAARRGGBB, unlike a COLORREF: 0xFF0000FF comes out as opaque blue. Alpha 0
    // leaves the white alone, and black at alpha 0x80 leaves 255 * (255 - 128) / 255 = 127.
    DrawHelpers()->DrawAlphaRect(&canvas.dc(), CRect(0, 0, 10, 10), CColor(0x00FF0000));
    DrawHelpers()->DrawAlphaRect(&canvas.dc(), CRect(10, 0, 20, 10), CColor(0xFF0000FF));
    DrawHelpers()->DrawAlphaRect(&canvas.dc(), CRect(20, 0, 30, 10), CColor(0x80000000));
    EXPECT_EQ(kWhite, canvas.At(5, 5));
    EXPECT_EQ(RGB(0, 0, 255), canvas.At(15, 5));
    EXPECT_TRUE(Near(RGB(127, 127, 127), canvas.At(25, 5), 2));
}

TEST(DrawHelpersTest, ExcludeCornersAndBlurPoints) {
    Canvas canvas(10, 10, kWhite);
    // The corners are taken out of the DC's clip region, so the fill after it skips them. The
    // region stays in force until it is reset, which is done before the pixels are read and set.
    DrawHelpers()->ExcludeCorners(&canvas.dc(), CRect(0, 0, 10, 10));
    canvas->FillSolidRect(0, 0, 10, 10, kBlack);
    ::SelectClipRgn(canvas->m_hDC, nullptr);
    EXPECT_EQ(kWhite, canvas.At(0, 0));
    EXPECT_EQ(kWhite, canvas.At(9, 0));
    EXPECT_EQ(kWhite, canvas.At(0, 9));
    EXPECT_EQ(kWhite, canvas.At(9, 9));
    // The pixel next to the corner is filled, so the cut at the top left is one pixel wide along
    // the top edge.
    EXPECT_EQ(kBlack, canvas.At(1, 0));

    canvas->SetPixel(5, 5, RGB(200, 100, 0));
    canvas->SetPixel(6, 5, RGB(0, 50, 100));
    // Points come in pairs, a position and then an offset from it: (5, 5) with (1, 0) is mixed
    // with (6, 5).
    POINT pairs[] = {{5, 5}, {1, 0}, {7, 7}};  // the last point has no offset: ignored
    DrawHelpers()->BlurPoints(&canvas.dc(), pairs, 3);
    // The average of the two pixels, channel by channel: (200 + 0) / 2, (100 + 50) / 2 and (0 +
    // 100) / 2.
    EXPECT_EQ(RGB(100, 75, 50), canvas.At(5, 5));
    EXPECT_EQ(kBlack, canvas.At(7, 7));
}

TEST(DrawHelpersTest, StripMnemonicsKeepsDoubledAmpersands) {
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {{L"&File", L"File"}, {L"Save && Quit", L"Save & Quit"}, {L"a&b&&c", L"ab&c"}, {L"plain", L"plain"},
                 {L"", L""}};
    for (const auto& c : cases) {
        CString s(c.in);
        // Both overloads work in place, so each gets its own copy of the input and must give the
        // same result.
        CDrawHelpers::StripMnemonics(s);
        EXPECT_STREQ(c.out, s.GetString()) << c.in;
        wchar_t buffer[32];
        wcscpy(buffer, c.in);
        CDrawHelpers::StripMnemonics(buffer);
        EXPECT_STREQ(c.out, buffer) << c.in;
    }
    // Neither value points to text: LPSTR_TEXTCALLBACKW is the common controls' marker, -1 cast to
    // a pointer. The calls pass by returning without reading through them.
    CDrawHelpers::StripMnemonics((LPWSTR) nullptr);
    CDrawHelpers::StripMnemonics(LPSTR_TEXTCALLBACKW);
}

TEST(DrawHelpersTest, LayoutHelpers) {
    Canvas canvas(4, 4);
    EXPECT_FALSE(CDrawHelpers::IsContextRTL(canvas->m_hDC));
    CDrawHelpers::SetContextRTL(&canvas.dc(), LAYOUT_RTL);
    EXPECT_TRUE(CDrawHelpers::IsContextRTL(canvas->m_hDC));
    EXPECT_EQ(1, CDrawHelpers::IsContextRTL(&canvas.dc()));
    CDrawHelpers::SetContextRTL(canvas->m_hDC, 0);
    EXPECT_EQ(0, CDrawHelpers::IsContextRTL(&canvas.dc()));
    EXPECT_EQ(0, CDrawHelpers::IsContextRTL((CDC*)nullptr));

    CWnd ltr, rtl;
    ASSERT_TRUE(ltr.CreateEx(0, AfxRegisterWndClass(0), L"ltr", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    ASSERT_TRUE(rtl.CreateEx(WS_EX_LAYOUTRTL, AfxRegisterWndClass(0), L"rtl", WS_POPUP, 100, 50, 40, 30, nullptr,
                             nullptr));
    UINT key = VK_LEFT;
    CDrawHelpers::KeyToLayout(&ltr, key);
    EXPECT_EQ((UINT)VK_LEFT, key);
    CDrawHelpers::KeyToLayout(&rtl, key);
    EXPECT_EQ((UINT)VK_RIGHT, key);
    // Left and right are swapped in both directions, so a second call brings the first key back.
    // Vertical keys stay as they are.
    CDrawHelpers::KeyToLayout(&rtl, key);
    EXPECT_EQ((UINT)VK_LEFT, key);
    key = VK_UP;
    CDrawHelpers::KeyToLayout(&rtl, key);
    EXPECT_EQ((UINT)VK_UP, key);

    // The mirrored window spans x 100 to 140 and starts at y 50, so the point becomes 140 - 110 =
    // 30 and 60 - 50 = 10.
    POINT p = {110, 60};
    CDrawHelpers::ScreenToWindow(&rtl, &p);
    EXPECT_EQ(30, p.x);  // counted from the right edge
    EXPECT_EQ(10, p.y);
    // This window sits at the screen's origin without mirroring, so the point must not change.
    p = {5, 6};
    CDrawHelpers::ScreenToWindow(&ltr, &p);
    EXPECT_EQ(5, p.x);
    ltr.DestroyWindow();
    rtl.DestroyWindow();
}

TEST(DrawHelpersTest, LinesFontsAndDialogUnits) {
    Canvas canvas(10, 10, kWhite);
    // The last two numbers are distances, not an end point: the line runs from (1, 5) towards (7,
    // 5) and colours x 1 to 6.
    EXPECT_TRUE(CDrawHelpers::DrawLine(&canvas.dc(), 1, 5, 6, 0, kRed));
    EXPECT_EQ(kRed, canvas.At(1, 5));
    EXPECT_EQ(kRed, canvas.At(6, 5));
    EXPECT_EQ(kWhite, canvas.At(7, 5));  // LineTo leaves the end point out
    EXPECT_FALSE(CDrawHelpers::DrawLine(nullptr, 0, 0, 1, 1, kRed));

    EXPECT_TRUE(CDrawHelpers::FontExists(L"宋体"));
    // Any installed family, asked for in capitals: compared without case.
    wchar_t family[LF_FACESIZE] = {};
    LOGFONTW all = {};
    all.lfCharSet = DEFAULT_CHARSET;
    HDC screen = ::GetDC(nullptr);
    ::EnumFontFamiliesExW(screen, &all,
                          [](const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM out) -> int {
                              // The callback's LPARAM is the family buffer, which has room for
                              // LF_FACESIZE characters. Returning 0 stops the enumeration at the
                              // first font.
                              wcscpy(reinterpret_cast<wchar_t*>(out), lf->lfFaceName);
                              return 0;
                          },
                          (LPARAM)family, 0);
    ::ReleaseDC(nullptr, screen);
    ASSERT_NE(0, family[0]);
    ::CharUpperW(family);
    EXPECT_TRUE(CDrawHelpers::FontExists(family)) << family;
    EXPECT_FALSE(CDrawHelpers::FontExists(L"No Such Face Qelmora"));
    EXPECT_FALSE(CDrawHelpers::GetDefaultFontName().IsEmpty());
    const CString vertical = CDrawHelpers::GetVerticalFontName(TRUE);
    // Which name comes back depends on the fonts installed, so each of the three is accepted.
    EXPECT_TRUE(vertical == L"Tahoma" || vertical == L"Arial" || vertical == CDrawHelpers::GetDefaultFontName());
    EXPECT_FALSE(CDrawHelpers::IsLowResolution(canvas->m_hDC));

    const LONG units = ::GetDialogBaseUnits();
    // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
    // height. With a base of 8 x 16, (8, 16) gives 16 x 32 pixels.
    EXPECT_EQ(CPoint(::MulDiv(8, LOWORD(units), 4), ::MulDiv(16, HIWORD(units), 8)), CDrawHelpers::Dlu2Pix(8, 16));
}

// A window whose own procedure answers WM_GETTEXT differently from its text.
LRESULT CALLBACK LyingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The answer needs four characters, three letters and the terminator. Smaller buffers and all
    // other messages go to the default procedure.
    if (message == WM_GETTEXT && wParam > 4) {
        wcscpy(reinterpret_cast<LPWSTR>(lParam), L"lie");
        return 3;
    }
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}

TEST(DrawHelpersTest, WindowClassesCaptionsAndTheSharedBackground) {
    WNDCLASSW wc = {};
    // The null instance and cursor get defaults: the class is then found under the application's
    // instance, with the arrow as its cursor.
    ASSERT_TRUE(CDrawHelpers::RegisterWndClass(nullptr, L"QelmoraSkinTestClass", CS_DBLCLKS, nullptr,
                                               (HBRUSH)::GetStockObject(BLACK_BRUSH)));
    ASSERT_TRUE(::GetClassInfoW(AfxGetInstanceHandle(), L"QelmoraSkinTestClass", &wc));
    EXPECT_EQ((UINT)CS_DBLCLKS, wc.style);
    EXPECT_EQ(::LoadCursorW(nullptr, IDC_ARROW), wc.hCursor);

    HWND parent = ::CreateWindowExW(0, L"QelmoraSkinTestClass", L"the real text", WS_POPUP, 100, 100, 200, 100,
                                    nullptr, nullptr, AfxGetInstanceHandle(), nullptr);
    ASSERT_NE(nullptr, parent);
    ::SetWindowLongPtrW(parent, GWLP_WNDPROC, (LONG_PTR)LyingProc);
    wchar_t seen[32] = {};
    ::GetWindowTextW(parent, seen, 32);
    // Shows that the replaced procedure is in effect; without this the caption check below would
    // prove nothing.
    EXPECT_STREQ(L"lie", seen);
    CString caption;
    CDrawHelpers::GetWindowCaption(parent, caption);
    EXPECT_STREQ(L"the real text", caption.GetString());

    // The background DC is found on the parent and read at the child's offset.
    HWND child = ::CreateWindowExW(0, L"QelmoraSkinTestClass", nullptr, WS_CHILD, 30, 20, 50, 40, parent, nullptr,
                                   AfxGetInstanceHandle(), nullptr);
    // The target starts black, a colour the background does not have, so the white pixel checked
    // at the end proves that the copy took place.
    Canvas back(200, 100, kWhite), target(50, 40, kBlack);
    back->FillSolidRect(35, 25, 5, 5, kRed);  // the child's (5, 5)
    HDC hBack = nullptr;
    CRect offset;
    // With no background set on the parent, the search fails and leaves the handle null.
    EXPECT_FALSE(DrawHelpers()->GetTransBack(child, hBack, offset));
    EXPECT_EQ(nullptr, hBack);
    ASSERT_TRUE(DrawHelpers()->SetTransBack(parent, back->m_hDC));
    ASSERT_TRUE(DrawHelpers()->GetTransBack(child, hBack, offset));
    EXPECT_EQ(back->m_hDC, hBack);
    // The child's rectangle in the parent's coordinates: 30 + 50 = 80 and 20 + 40 = 60.
    EXPECT_EQ(CRect(30, 20, 80, 60), offset);
    const CRect area(0, 0, 50, 40);
    EXPECT_TRUE(DrawHelpers()->DrawTransBack(child, target->m_hDC, &area));
    EXPECT_EQ(kRed, target.At(5, 5));
    // Taken from (34, 24), just outside the red square, so a copy shifted by one pixel towards it
    // would be noticed.
    EXPECT_EQ(kWhite, target.At(4, 4));
    ::RemovePropW(parent, L"BackDC");
    ::DestroyWindow(parent);
}

}  // namespace
