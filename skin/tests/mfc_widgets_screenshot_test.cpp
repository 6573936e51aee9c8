// The skinned standard controls side by side on one shown window, saved as
// build/screenshots/skin_mfc_widgets.png and checked where each paints its own look.
#include <gtest/gtest.h>

#include <vector>

#include "picture_files.h"
#include "screenshots.h"
#include "skin/ZDMFC_Button.h"
#include "skin/ZDMFC_ListCtrl.h"
#include "skin/ZDMFC_ProgressCtrl.h"
#include "skin/ZDMFC_RichEdit.h"
#include "skin/ZDMFC_SliderCtrl.h"
#include "skin/ZDMFC_TabCtrl.h"
#include "skin/ZDMFC_TreeCtrl.h"

namespace {

// Puts the skinned controls on one popup window, fills them with sample content, saves the screen
// area and then samples pixels of the list, tree, progress bar and slider. The list receives only
// pointers to the test's records and asks for each text through a callback, so the records must
// stay in place while it can paint. Painting is forced and the message queue pumped before
// anything is read, because the samples come from the screen itself. OLE is started before the
// controls exist and closed after their window is gone.
struct Row {
    std::wstring texts[2];
};

class RowList : public ZDMFC_ListCtrl {
protected:
    // The record is the pointer given to InsertDataItem. The column indexes a two-element array,
    // so the list may have no more than two columns; lstrcpynW cuts long texts and still
    // terminates them.
    void ConstructString(void* record, WORD column, wchar_t* buffer, WORD length) override {
        lstrcpynW(buffer, static_cast<Row*>(record)->texts[column].c_str(), length);
    }
};

// The queue is drained at least once even for 0 ms, and the short sleep keeps the wait from
// spinning.
void Pump(DWORD ms) {
    const DWORD end = ::GetTickCount() + ms;
    do {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::Sleep(10);
    } while (::GetTickCount() < end);
}

// Takes client coordinates but reads the desktop, so a window lying on top would be sampled
// instead.
COLORREF ScreenPixel(CWnd& wnd, int x, int y) {
    POINT p = {x, y};
    wnd.ClientToScreen(&p);
    HDC screen = ::GetDC(nullptr);
    const COLORREF colour = ::GetPixel(screen, p.x, p.y);
    ::ReleaseDC(nullptr, screen);
    return colour;
}

TEST(MfcWidgetsScreenshot, AllControlsOnOneWindow) {
    // SUCCEEDED also accepts S_FALSE, which is returned when OLE is already initialised on this
    // thread.
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    CWnd window;
    // Screen coordinates of the 640 by 420 popup, used again as the area of the screenshot.
    const CRect area(40, 40, 680, 460);
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0, nullptr, (HBRUSH)::GetStockObject(WHITE_BRUSH)),
                                L"skinned controls", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, area.left, area.top,
                                area.Width(), area.Height(), nullptr, nullptr));

    ZDMFC_TabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 630, 40), &window, 1));
    tabs.InsertItem(0, L"Messages");
    tabs.InsertItem(1, L"Files");
    tabs.InsertItem(2, L"Settings");
    tabs.SetCurSel(0);

    ZDMFC_Button button;
    ASSERT_TRUE(button.Create(L"Apply", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 50, 110, 73), &window, 2));

    ZDMFC_SliderCtrl slider;
    ASSERT_TRUE(slider.Create(L"", WS_CHILD | WS_VISIBLE, CRect(130, 57, 330, 66), &window, 3));
    slider.SetPos(60);

    ZDMFC_ProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(350, 52, 630, 70), &window, 4));
    std::vector<BYTE> back = EncodePackedDib(Picture(8, 8, {232, 243, 252, 255}));
    std::vector<BYTE> fill = EncodePackedDib(Picture(8, 8, {76, 162, 225, 255}));
    progress.SetProgressBackImage(back.data(), (DWORD)back.size(), BMPFMT_BMP);
    progress.SetProgressImage(fill.data(), (DWORD)fill.size(), BMPFMT_BMP);
    progress.SetRange32(0, 100);
    progress.SetPos(40);

    RowList list;
    // LVS_SHOWSELALWAYS keeps the selection drawn although the list never gets the focus.
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS,
                            CRect(10, 90, 310, 250), &window, 5));
    list.InsertColumn(0, L"Name", LVCFMT_LEFT, 150);
    list.InsertColumn(1, L"Size", LVCFMT_LEFT, 120);
    Row rows[] = {{{L"song.mp3", L"4 MB"}}, {{L"clip.mp4", L"31 MB"}}, {{L"cover.png", L"220 KB"}}};
    for (Row& r : rows) list.InsertDataItem(&r);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);

    ZDMFC_TreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_LINESATROOT, CRect(330, 90, 630, 250), &window, 6));
    HTREEITEM music = tree.InsertItem(L"Music");
    tree.InsertItem(L"Pop", music);
    tree.InsertItem(L"Rock", music);
    HTREEITEM videos = tree.InsertItem(L"Videos");
    // Expanding Music pushes Videos down, which is why the check below asks the tree for that
    // row's place.
    tree.ExpandListItem(music);
    tree.SelectItem(videos);

    ZDMFC_RichEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL | WS_BORDER, CRect(10, 270, 630, 410),
                            &window, 7));
    edit.InsertString(L"Welcome. Updates are listed at http://studio.example/news today.\r\n", 0x303030);
    // Colours are COLORREFs with red in the low byte: the text is dark red on a pale yellow
    // background.
    edit.InsertString(L"Coloured line on a background\r\n", 0x0000C0, 0xD0F0FF);
    edit.InsertHyperLink(L"Open the help");

    window.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE);
    Pump(300);
    EXPECT_TRUE(studio_test::SaveScreenshot(L"skin_mfc_widgets.png", area));

    // Each control's own look, read back from the screen.
    CRect item;
    list.GetItemRect(1, &item, LVIR_BOUNDS);
    // Ten pixels in from the right end of the row lies in the second column beyond its short text,
    // so only the row's fill is sampled.
    EXPECT_EQ(0xC8D0D4u, ScreenPixel(list, item.right - 10, item.CenterPoint().y)) << "selected list row";
    list.GetItemRect(2, &item, LVIR_BOUNDS);
    EXPECT_EQ(0xFFF9E5u, ScreenPixel(list, item.right - 10, item.CenterPoint().y)) << "list row";
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), ScreenPixel(*list.GetHeaderCtrl(), 3, 3)) << "header without an image";
    CRect label;
    tree.GetItemRect(videos, &label, TRUE);
    EXPECT_EQ(0xA1E7FDu, ScreenPixel(tree, 280, label.top + 5)) << "selected tree row";
    EXPECT_EQ(0xDFDFDFu, ScreenPixel(tree, 280, 26)) << "tree row line";
    // At 40 of 100 the bar fills 112 of its 280 pixels, so x 50 is inside the fill and x 200 is
    // well beyond it.
    EXPECT_EQ(RGB(76, 162, 225), ScreenPixel(progress, 50, 9)) << "progress filled share";
    EXPECT_EQ(RGB(232, 243, 252), ScreenPixel(progress, 200, 9)) << "progress back";
    DWORD argb = 0;
    ASSERT_TRUE(ZDMFC_SliderCtrl::m_ImageDefSlider.GetBitmapPixel(CPoint(22, 4), argb));
    // 184 * 60 / 100 is 110 in whole numbers, so the thumb centre is at 118; strip column 22 is
    // the middle of the thumb cell.
    EXPECT_EQ(RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF), ScreenPixel(slider, 184 * 60 / 100 + 8, 4))
        << "slider thumb centre";

    // The edit is destroyed on its own first, while both its parent and OLE are still there.
    edit.DestroyWindow();
    window.DestroyWindow();
    ::OleUninitialize();
}

}  // namespace
