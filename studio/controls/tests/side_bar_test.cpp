// The side bar: captions, selection reports, deletion through its menu and question,
// wheel scrolling against the unscrolled click area, renaming, and its tooltip's
// picture previews.
#include <gtest/gtest.h>

#include "controls/MySideBar.h"
#include "recording_parent.h"
#include "res_pictures.h"
#include "ui_responder.h"
#include "ui_wait.h"

namespace {

const UINT kSideBarId = 0x7100;

// A row pointer travels in a message parameter, with zero for no row, shown as "-". The pointer is
// dereferenced, so the watchers call this as they turn a message into text, and the tests later
// compare strings instead of rows that may be gone.
std::wstring NameOf(LPARAM item) {
    return item == 0 ? L"-" : std::wstring(reinterpret_cast<const SideBarItem*>(item)->name.GetString());
}

// Opens the bar's protected parts to the tests. Row hands out a reference into m_items and checks
// no range itself, so the index must be below GetCount().
class SideBarProbe : public CMySideBar {
public:
    CEdit& Edit() { return m_edit; }
    CMyToolTipCtrl& Tip() { return m_tooltip; }
    const SideBarItem& Row(int i) const { return m_items[i]; }
    HFONT RowFont() const { return (HFONT)m_font.GetSafeHandle(); }
};

// The side bar in a panel (its parent) inside a top-level window (the parent's parent).
class SideBarTest : public ::testing::Test {
protected:
    // Each window needs its parent's handle, so creation runs from the outside in. The focus ends
    // on the top window so that a later focus on the rename edit can only come from the bar.
    void SetUp() override {
        ASSERT_TRUE(top.Open(300, 200, 20, 20));
        ASSERT_TRUE(panel.OpenChild(&top, CRect(0, 0, 300, 200)));
        // Rows are 30 pixels high, so 150 pixels hold five; with three rows, everything from y 90
        // down is blank.
        ASSERT_TRUE(bar.Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 200, 150), &panel, kSideBarId));
        // Selection: new and previous rows' names; deletion and renaming: both names.
        panel.Watch(WM_SIDEBAR_SELCHANGE, [](WPARAM w, LPARAM l) { return NameOf((LPARAM)w) + L"<" + NameOf(l); });
        // The second parameter is printed as a number, not followed as a row pointer: the deletion
        // report carries the bar's control id there.
        panel.Watch(WM_SIDEBAR_DELETED, [](WPARAM w, LPARAM l) { return NameOf((LPARAM)w) + L" " + std::to_wstring(l); });
        panel.Watch(WM_SIDEBAR_RENAMED, [](WPARAM w, LPARAM l) { return NameOf((LPARAM)w) + L"<" + NameOf(l); });
        top.Watch(WM_SIDEBAR_BLANK_DBLCLK);
        ::SetFocus(top.m_hWnd);
    }
    void Fill(std::initializer_list<const wchar_t*> names) {
        for (const wchar_t* name : names) bar.AddItem(name, L"");
    }
    std::vector<std::wstring> Payloads(UINT message) const {
        std::vector<std::wstring> out;
        for (const auto& n : panel.Of(message)) out.push_back(n.payload);
        return out;
    }
    // The caption the tooltip takes for the row under the point.
    CString TipCaptionAt(int y) {
        // The mouse move is what makes the bar fill its tooltip. Row i is hit at its middle, 30 *
        // i + 15, so y 15, 45 and 75 are rows 0, 1 and 2.
        Mouse(&bar, WM_MOUSEMOVE, 50, y);
        return bar.Tip().GetCaption();
    }
    // WM_CONTEXTMENU carries screen coordinates, while the mouse messages used elsewhere carry
    // client ones.
    CPoint OnScreen(int x, int y) {
        CPoint p(x, y);
        bar.ClientToScreen(&p);
        return p;
    }

    // Members are destroyed in reverse order, so the bar goes before the panel and the panel
    // before the top window.
    RecordingParent top, panel;
    SideBarProbe bar;
};

TEST_F(SideBarTest, CaptionIsTheNameUpToItsLastHash) {
    Fill({L"a#b#c", L"abc", L"#x"});
    EXPECT_STREQ(L"a#b", TipCaptionAt(15));
    EXPECT_STREQ(L"abc", TipCaptionAt(45));
    // The last hash of "#x" is its first character, so nothing is left of the caption.
    EXPECT_STREQ(L"", TipCaptionAt(75));
    EXPECT_EQ(CRect(10, 60, 200, 90), CRect(bar.Row(2).rect));
}

TEST_F(SideBarTest, ClicksReportNewAndPreviousRows) {
    Fill({L"a", L"b", L"c"});
    Click(&bar, 50, 45);
    Click(&bar, 50, 75);
    Click(&bar, 50, 75);
    EXPECT_EQ(2, bar.GetCurSel());
    Click(&bar, 50, 120);  // below the rows: (0, 0), the highlight stays
    // Clicking the selected row again still sends a report, with the same row on both sides:
    // "c<c".
    EXPECT_EQ((std::vector<std::wstring>{L"b<-", L"c<b", L"c<c", L"-<-"}), Payloads(WM_SIDEBAR_SELCHANGE));
    EXPECT_EQ(2, bar.GetCurSel());
    EXPECT_TRUE(bar.Row(2).selected);
    EXPECT_STREQ(L"c", bar.GetCurItemText());
    bar.SetCurSel(-1);
    // With no current row the getter returns this fixed sentence, not an empty string.
    EXPECT_STREQ(L"SideBar return wrong item!", bar.GetCurItemText());
}

// Row b, index 1, is selected each time. Deleting a moves b up to index 0, deleting b itself
// leaves -1, and deleting c leaves b at 1.
TEST_F(SideBarTest, MenuDeletionAsksAndKeepsTheSelectionOnItsRow) {
    bar.EnableContextMenu(true);
    struct Case {
        int target;
        int selAfter;
        const wchar_t* selName;
    } cases[] = {{0, 0, L"b"}, {1, -1, nullptr}, {2, 1, L"b"}};
    for (const Case& c : cases) {
        bar.DeleteAllItems();
        Fill({L"a", L"b", L"c"});
        bar.SetCurSel(1);
        // The wait below ends at the first deletion report, so one left from the previous round
        // would end it too early.
        panel.Clear();
        UiResponder responder;
        // Both answers are set up before the message goes out, because a menu and a message box
        // run their own loops and would otherwise wait for a user.
        responder.AnswerMenu(0);
        responder.AnswerBox(IDYES);
        const CPoint at = OnScreen(50, 30 * c.target + 15);
        bar.SendMessage(WM_CONTEXTMENU, (WPARAM)bar.m_hWnd, MAKELPARAM(at.x, at.y));
        ASSERT_TRUE(PumpUntil([&] { return !panel.Of(WM_SIDEBAR_DELETED).empty(); }))
            << "target " << c.target << ": " << responder.Menus().size() << " menus, " << responder.Boxes().size()
            << " boxes seen";
        const std::wstring name(1, (wchar_t)(L'a' + c.target));
        EXPECT_EQ(name + L" " + std::to_wstring(kSideBarId), Payloads(WM_SIDEBAR_DELETED)[0]);
        const auto boxes = responder.Boxes();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(L"确定要删除 " + name + L" ?(将删除本地文件)", boxes[0].text);
        EXPECT_EQ(L"删除", boxes[0].caption);
        EXPECT_EQ(std::vector<std::wstring>{L"删除&(D)"}, responder.Menus()[0].items);
        EXPECT_EQ(2, bar.GetCount());
        EXPECT_EQ(c.selAfter, bar.GetCurSel());
        if (c.selName != nullptr) {
            EXPECT_STREQ(c.selName, bar.GetCurItemText());
        }
        // Two rows remain, so the second must fill y 30 to 60 whichever was deleted; after
        // deleting a, row c has moved there from y 90 by way of two places up to index 1.
        EXPECT_EQ(CRect(10, 30, 200, 60), CRect(bar.Row(1).rect));  // laid out again
    }
}

TEST_F(SideBarTest, MenuDeletionAnsweredNoChangesNothing) {
    bar.EnableContextMenu(true);
    Fill({L"a", L"b"});
    UiResponder responder;
    responder.AnswerMenu(0);
    responder.AnswerBox(IDNO);
    const CPoint at = OnScreen(50, 15);
    bar.SendMessage(WM_CONTEXTMENU, (WPARAM)bar.m_hWnd, MAKELPARAM(at.x, at.y));
    ASSERT_TRUE(PumpUntil([&] { return responder.Boxes().size() == 1; }));
    // Seeing the box does not yet mean its answer was handled. Pumping on gives a wrongly started
    // deletion time to show up.
    Pump(100);
    EXPECT_EQ(2, bar.GetCount());
    EXPECT_TRUE(panel.Of(WM_SIDEBAR_DELETED).empty());
}

TEST_F(SideBarTest, WheelScrollsByRowsWhileClicksUseTheUnscrolledArea) {
    bar.MoveWindow(0, 0, 200, 60);
    Fill({L"a", L"b", L"c"});
    // The last row starts at 60 to 90 in a window 60 high. One step puts its bottom at 60, still
    // just outside, so a second step follows; then the bottom is at 30 and the third step moves
    // nothing.
    const int down[] = {-30, -60, -60};  // stops once the last row's bottom-left is inside
    for (int top : down) {
        bar.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-120), 0);
        EXPECT_EQ(top, bar.Row(0).rect.top);
    }
    // Rows now at -60, -30 and 0: y 15 is row c; y 45 lies in the area of three rows
    // counted from the top, but in no row: nothing new is selected, still reported.
    Click(&bar, 50, 15);
    Click(&bar, 50, 45);
    // A click at y 45 is above 3 * 30 = 90, so it does not count as blank and gives "c<c" instead
    // of the "-<-" of a click below the rows.
    EXPECT_EQ((std::vector<std::wstring>{L"c<-", L"c<c"}), Payloads(WM_SIDEBAR_SELCHANGE));
    const int up[] = {-30, 0, 0};
    for (int top : up) {
        bar.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
        EXPECT_EQ(top, bar.Row(0).rect.top);
    }
    bar.DeleteAllItems();  // without rows the wheel has nothing to move
    bar.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-120), 0);
    EXPECT_EQ(0, bar.GetCount());
}

TEST_F(SideBarTest, SelectByNameWithoutMatchClearsTheHighlightOnly) {
    Fill({L"a", L"b"});
    bar.SetCurSel(1);
    bar.SelectItemByName(L"zzz", true);
    // The current index and the row's highlight are separate states: a failed search drops the
    // highlight, but the index and the current text still point to b.
    EXPECT_EQ(1, bar.GetCurSel());
    EXPECT_FALSE(bar.Row(1).selected);
    EXPECT_STREQ(L"b", bar.GetCurItemText());
    EXPECT_FALSE(bar.Edit().IsWindowVisible());
    bar.SelectItemByName(L"a", false);
    EXPECT_EQ(0, bar.GetCurSel());
    EXPECT_TRUE(bar.Row(0).selected);
}

TEST_F(SideBarTest, DoubleClickRenamesAndAClickElsewhereReportsIt) {
    bar.EnableRename(true);
    Fill({L"a", L"b", L"c"});
    Click(&bar, 50, 45);
    Mouse(&bar, WM_LBUTTONDBLCLK, 50, 45, MK_LBUTTON);
    ASSERT_TRUE(bar.Edit().IsWindowVisible());
    EXPECT_EQ(bar.Edit().m_hWnd, ::GetFocus());
    CRect field;
    bar.Edit().GetWindowRect(&field);
    bar.ScreenToClient(&field);
    // Row b spans y 30 to 60; the edit keeps the row's left and right edges and stands 5 pixels in
    // from its top and bottom.
    EXPECT_EQ(CRect(10, 35, 200, 55), field);
    CString text;
    bar.Edit().GetWindowText(text);
    EXPECT_STREQ(L"b", text);
    for (wchar_t ch : std::wstring(L"新名")) bar.Edit().SendMessage(WM_CHAR, ch, 1);  // replaces the selected text
    Click(&bar, 50, 15);
    EXPECT_FALSE(bar.Edit().IsWindowVisible());
    // By the time of the report the row already has its new name; the old one comes in the second
    // parameter.
    EXPECT_EQ(std::vector<std::wstring>{L"新名<b"}, Payloads(WM_SIDEBAR_RENAMED));
    EXPECT_EQ(L"新名", std::wstring(bar.Row(1).name.GetString()));
}

TEST_F(SideBarTest, NewRowFontLeavesTheRenameEditItsOwn) {
    bar.EnableRename(true);
    Fill({L"a"});
    // Passing true opens the rename edit on the matched row without a double click.
    bar.SelectItemByName(L"a", true);
    ASSERT_TRUE(bar.Edit().IsWindowVisible());
    const HFONT editFont = (HFONT)bar.Edit().SendMessage(WM_GETFONT);
    const HFONT rowFont = bar.RowFont();
    bar.SetTextFont(14, L"宋体");
    EXPECT_NE(rowFont, bar.RowFont());
    EXPECT_EQ(editFont, (HFONT)bar.Edit().SendMessage(WM_GETFONT));
    LOGFONT lf = {};
    // An equal handle proves little, since a window goes on returning a font handle after the font
    // is deleted. GetObject fails on a deleted one.
    ASSERT_EQ((int)sizeof(lf), ::GetObject(editFont, sizeof(lf), &lf)) << "the edit's font was deleted";
    EXPECT_STREQ(L"微软雅黑", lf.lfFaceName);
    bar.Edit().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);  // still draws
    EXPECT_TRUE(bar.Edit().IsWindowVisible());
}

TEST_F(SideBarTest, DoubleClickBelowTheRowsTellsTheParentsParent) {
    Fill({L"a"});
    Mouse(&bar, WM_LBUTTONDBLCLK, 50, 100, MK_LBUTTON);
    EXPECT_EQ(1u, top.Of(WM_SIDEBAR_BLANK_DBLCLK).size());
    bar.EnableRename(true);  // renaming on: nothing is sent for that place
    Mouse(&bar, WM_LBUTTONDBLCLK, 50, 100, MK_LBUTTON);
    // The count covers the whole test, so 1 here means that the second double click added nothing.
    EXPECT_EQ(1u, top.Of(WM_SIDEBAR_BLANK_DBLCLK).size());
    EXPECT_FALSE(bar.Edit().IsWindowVisible());
}

// Width and height are capped separately, without keeping the proportions: 400 by 30 becomes 300
// by 30, and 200 by 80 becomes 200 by 50. A missing file gives an empty preview, yet its caption
// and path are still set.
TEST_F(SideBarTest, TipPicturesArePreviewedWithinThreeHundredByFifty) {
    struct Case {
        const wchar_t* file;
        int w, h;
        CSize preview;
    } cases[] = {{L"tip_wide.png", 400, 30, CSize(300, 30)},
                 {L"tip_tall.png", 200, 80, CSize(200, 50)},
                 {L"tip_small.png", 100, 40, CSize(100, 40)},
                 {L"tip_missing.png", 0, 0, CSize(0, 0)}};
    for (const Case& c : cases) {
        if (c.w > 0) {
            ASSERT_TRUE(WriteResPicture(c.file, Picture(c.w, c.h, Rgba{0x40, 0x80, 0xC0, 255})));
        }
        bar.AddItem(CString(c.file) + L"#1", CString(L"res\\") + c.file);
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(cases[i].file, TipCaptionAt(30 * i + 15));
        EXPECT_EQ(cases[i].preview, bar.Tip().GetPreviewSize()) << i;
        EXPECT_STREQ(CString(L"res\\") + cases[i].file, bar.Tip().GetTipImagePath());
    }
}

class TipProbe : public CMyToolTipCtrl {
public:
    HBITMAP Preview() const { return m_hPreview; }
};

// The first pixel of a 32-bit bitmap as stored (blue, green, red, alpha).
RGBQUAD FirstPixel(HBITMAP bitmap) {
    BITMAP bm = {};
    ::GetObject(bitmap, sizeof(bm), &bm);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = bm.bmWidth;
    info.bmiHeader.biHeight = -bm.bmHeight;  // row 0 first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    // Rows of 32-bit pixels need no padding, so width times height entries hold the whole picture.
    // The bitmap must not be empty, as the first entry is returned unchecked.
    std::vector<RGBQUAD> pixels((size_t)bm.bmWidth * bm.bmHeight);
    HDC hDC = ::GetDC(nullptr);
    ::GetDIBits(hDC, bitmap, 0, bm.bmHeight, pixels.data(), &info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, hDC);
    return pixels[0];
}

// A half-transparent picture larger than the preview is blended premultiplied
// (about half red, not full red); on show the tip takes the preview's size and the
// caption's height below it.
TEST_F(SideBarTest, TipPreviewBlendsAlphaAndTheTipSizesToIt) {
    ASSERT_TRUE(WriteResPicture(L"tip_half.png", Picture(400, 60, Rgba{255, 0, 0, 128})));
    TipProbe tip;
    ASSERT_TRUE(tip.Create(&bar));
    tip.SetToolOwner(&bar);
    tip.SetTipContent(TipContent{L"res\\tip_half.png", L"半透明"});
    ASSERT_EQ(CSize(300, 50), tip.GetPreviewSize());
    ASSERT_NE(nullptr, tip.Preview());
    const RGBQUAD pixel = FirstPixel(tip.Preview());
    // Premultiplying gives 255 * 128 / 255 = 128; the tolerance of 2 allows for rounding in the
    // blending.
    EXPECT_NEAR(128, pixel.rgbRed, 2);
    EXPECT_EQ(0, pixel.rgbGreen);
    EXPECT_EQ(1, tip.GetToolCount());

    CSize caption;
    {
        CClientDC dc(&tip);
        caption = dc.GetTextExtent(CString(L"半透明"));
    }
    // Starting from 10 by 10 ensures that the size checked at the end was set by the show
    // notification.
    tip.SetWindowPos(nullptr, 0, 0, 10, 10, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    NMHDR show = {tip.m_hWnd, (UINT_PTR)bar.m_hWnd, TTN_SHOW};
    panel.SendMessage(WM_NOTIFY, 0, (LPARAM)&show);  // where the tooltip sends it, reflected
    CRect window;
    tip.GetWindowRect(&window);
    EXPECT_EQ(CSize(300, 50 + caption.cy), window.Size());
}

}  // namespace
