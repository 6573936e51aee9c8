// The window-less combo box in a real shown dialog: its items and selection, the
// pop-up list opened by a click (size, choosing a row, close buttons, closing on
// losing activation) and the button cells read from pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "canvas.h"
#include "cell_strips.h"
#include "host_dialog.h"
#include "probe_controls.h"
#include "skin/ZDUI_ComboBox.h"
#include "skin/ZDUI_Manager.h"
#include "test_windows.h"

namespace {

// Drives a combo box through mouse messages sent to its host dialog and to the separate list
// window that a click opens. The fixture shows a fresh dialog for each test, and its helpers add
// the combo, open the list, click in it and wait for it to close. The button state is read by
// painting the controls into a canvas and matching one pixel to a cell of the image strip. List
// coordinates assume rows 24 pixels high inside a border of 2, with the list as wide as the combo.
const int kWidth = 320, kHeight = 200;
const CRect kPos(10, 10, 160, 36);

// The visible pop-up windows of this thread other than the host: the open lists.
std::vector<HWND> Popups(HWND host) {
    // The callback has to be a lambda without captures to convert to a plain function pointer, so
    // the host and the result travel through the LPARAM. The enumeration finishes before the call
    // returns, so a local struct lives long enough.
    struct Search {
        HWND host;
        std::vector<HWND> found;
    } search{host, {}};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hWnd, LPARAM l) -> BOOL {
            Search* s = reinterpret_cast<Search*>(l);
            if (hWnd != s->host && ::IsWindowVisible(hWnd) && (::GetWindowLongW(hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW))
                s->found.push_back(hWnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class ComboBoxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        button = WriteCellStrip(L"combo_button.png", 4, 20, 20, 31);
        closer = WriteCellStrip(L"combo_close.png", 3, 10, 10, 32);
    }
    void SetUp() override {
        Log().Clear();
        ASSERT_TRUE(dlg.Open(kWidth, kHeight));
        dlg.SetWindowPos(nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        dlg.ShowWindow(SW_SHOW);
        dlg.SetForegroundWindow();
        manager = dlg.GetDuiManager();
        wchar_t cwd[MAX_PATH];
        ::GetCurrentDirectoryW(MAX_PATH, cwd);
        // The strips are written under bare file names, so the resource path must be the current
        // directory before a control is given an image attribute.
        manager->SetResPath(cwd);
    }
    void TearDown() override {
        if (::IsWindow(dlg.m_hWnd)) dlg.DestroyWindow();
        // The condition stays false, so this pumps for the full 50 ms and lets messages left over
        // from the closed windows drain before the next test.
        PumpMessagesUntil([] { return false; }, 50);
    }
    // The combo must come from new, because the host's manager deletes it. It is created with its
    // manager and added before the images and items are set.
    ZDUI_ComboBox* AddCombo(ZDUI_ComboBox* combo, std::initializer_list<LPCWSTR> items) {
        combo->CreateControl(71, L"combo", manager, kPos, L"", true);
        manager->AddControl(combo);
        combo->SetAttribute(L"imagebtn", L"combo_button.png");
        combo->SetAttribute(L"imageclose", L"combo_close.png");
        for (LPCWSTR item : items) combo->AddItem(item);
        return combo;
    }
    HWND OpenList(int x = 50, int y = 20) {
        dlg.Click(x, y);
        std::vector<HWND> lists = Popups(dlg.m_hWnd);
        // Anything but exactly one open list counts as failure, so a list left over from an
        // earlier step is not mistaken for the new one.
        return lists.size() == 1 ? lists[0] : nullptr;
    }
    bool WaitClosed(HWND list) {
        // The list may go away only after further messages are handled, so the wait pumps them,
        // for at most 5 seconds.
        return PumpMessagesUntil([list] { return !::IsWindow(list); }, 5000);
    }
    static void ListMouse(HWND list, UINT message, int x, int y) {
        ::SendMessageW(list, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
    }
    static void ListClick(HWND list, int x, int y) {
        // The move comes first so that the row or close button under the point is the current one
        // when the press arrives.
        ListMouse(list, WM_MOUSEMOVE, x, y);
        ListMouse(list, WM_LBUTTONDOWN, x, y);
        ListMouse(list, WM_LBUTTONUP, x, y);
    }
    int ButtonCell() {
        Canvas c(kWidth, kHeight);
        c.Fill(dlg.background);
        dlg.DrawDuiControls(&c.dc());
        // The sample point lies 12 pixels in from the right edge at mid height, inside the 20
        // pixel wide button and clear of the text.
        return button.CellOf(c.At(kPos.right - 12, (kPos.top + kPos.bottom) / 2));
    }

    static CellStrip button, closer;
    HostDialog dlg;
    ZDUI_Manager* manager = nullptr;
};
CellStrip ComboBoxTest::button, ComboBoxTest::closer;

TEST_F(ComboBoxTest, ItemsAndSelectionFollowRemovals) {
    ZDUI_ComboBox combo;
    EXPECT_STREQ(L"DUIComboBox", combo.GetClass());
    // The text has 40 characters, of which 31 are kept. The first item goes to index 0 although
    // the call returns 1.
    EXPECT_EQ(1, combo.AddItem(L"0123456789012345678901234567890123456789"));
    CString text;
    ASSERT_TRUE(combo.GetItemText(0, text));
    EXPECT_STREQ(L"0123456789012345678901234567890", text);  // 31 characters
    EXPECT_FALSE(combo.GetItemText(1, text));
    EXPECT_FALSE(combo.GetItemText(-1, text));
    EXPECT_EQ(-1, combo.GetCurSel());

    struct Case {
        // Removing the selected row clears the selection, and removing one above it shifts the
        // index, so 2 becomes 1 and still means "c". Removing a row below changes nothing, and -1
        // stays -1.
        int selected, removed, after;
    } cases[] = {{2, 2, -1}, {2, 0, 1}, {2, 3, 2}, {0, 0, -1}, {-1, 1, -1}};
    for (const Case& c : cases) {
        ZDUI_ComboBox box;
        for (LPCWSTR item : {L"a", L"b", L"c", L"d"}) box.AddItem(item);
        box.SetCurSel(c.selected);
        EXPECT_TRUE(box.DeleteItem(c.removed));
        EXPECT_EQ(c.after, box.GetCurSel()) << c.selected << " " << c.removed;
    }
    ZDUI_ComboBox box;
    box.AddItem(L"a");
    box.AddItem(L"b");
    box.SetCurSel(1);
    EXPECT_STREQ(L"b", box.GetText());
    box.SetCurSel(5);  // outside: nothing
    EXPECT_EQ(1, box.GetCurSel());
    EXPECT_FALSE(box.DeleteItem(2));
    box.DeleteAllItem();
    EXPECT_EQ(-1, box.GetCurSel());
    EXPECT_FALSE(box.GetItemText(0, text));
}

TEST_F(ComboBoxTest, ListOpensBelowChoosesAndCloses) {
    ZDUI_ComboBox* combo = AddCombo(new ZDUI_ComboBox, {L"zero", L"one", L"two"});
    HWND list = OpenList();
    ASSERT_NE(nullptr, list);
    CRect screen(kPos);
    dlg.ClientToScreen(&screen);
    CRect rect;
    ::GetWindowRect(list, &rect);
    // The list hangs directly under the combo with the same width. Three rows give 3 * 24 + 4 = 76
    // pixels, the 4 being the upper and lower border.
    EXPECT_EQ(CRect(screen.left, screen.bottom, screen.right, screen.bottom + 3 * 24 + 4), rect);
    EXPECT_EQ(2, ButtonCell());  // pressed while open
    // y is 36, and (36 - 2) / 24 gives row 1.
    ListClick(list, 20, 2 + 24 + 10);
    EXPECT_EQ(1, combo->GetCurSel());
    EXPECT_STREQ(L"one", combo->GetText());
    ASSERT_TRUE(WaitClosed(list));
    EXPECT_NE(2, ButtonCell());

    // Activating the host closes the list without a change.
    list = OpenList();
    ASSERT_NE(nullptr, list);
    dlg.SetForegroundWindow();
    dlg.SetActiveWindow();
    ASSERT_TRUE(WaitClosed(list));
    EXPECT_EQ(1, combo->GetCurSel());
    EXPECT_STREQ(L"one", combo->GetText());
    EXPECT_NE(2, ButtonCell());

    // No items: asked 4 pixels high, which the sizing frame's least height (two frame
    // widths) may raise; choosing nothing changes nothing.
    combo->DeleteAllItem();
    list = OpenList();
    ASSERT_NE(nullptr, list);
    ::GetWindowRect(list, &rect);
    EXPECT_GE(rect.Height(), 4);
    EXPECT_LE(rect.Height(), std::max(4, 2 * ::GetSystemMetrics(SM_CYFRAME)));
    ListClick(list, 20, 2);
    // DeleteAllItem drops the items and the selection but leaves the shown text, unlike the close
    // button of the selected row, which empties it.
    EXPECT_STREQ(L"one", combo->GetText());
    dlg.SetForegroundWindow();
    dlg.SetActiveWindow();
    ASSERT_TRUE(WaitClosed(list));
}

TEST_F(ComboBoxTest, CloseButtonsRemoveRowsAndTheSelectionFollows) {
    ZDUI_ComboBox* combo = AddCombo(new ZDUI_ComboBox, {L"a", L"b", L"c", L"d"});
    combo->SetAttribute(L"haveclosebtn", L"true");
    combo->SetCurSel(3);
    HWND list = OpenList();
    ASSERT_NE(nullptr, list);
    const int w = kPos.Width();
    // The centre of a 10 x 10 close button, 9 pixels from the right edge and centred in its row,
    // as (24 - 10) / 2 = 7. Row 1 gives (136, 38).
    auto closeOf = [&](int row) { return CPoint(w - 9 - 5, 2 + row * 24 + 7 + 5); };
    // Row 1's close button: row 1 goes, the selection moves up with "d".
    ListMouse(list, WM_MOUSEMOVE, 20, 2 + 24 + 3);
    ListClick(list, closeOf(1).x, closeOf(1).y);
    EXPECT_EQ(2, combo->GetCurSel());
    EXPECT_STREQ(L"d", combo->GetText());
    CString text;
    ASSERT_TRUE(combo->GetItemText(1, text));
    EXPECT_STREQ(L"c", text);
    CRect rect;
    ::GetWindowRect(list, &rect);
    EXPECT_EQ(3 * 24 + 4, rect.Height());
    // A press on the close button released elsewhere removes nothing.
    ListMouse(list, WM_MOUSEMOVE, closeOf(0).x, closeOf(0).y);
    ListMouse(list, WM_LBUTTONDOWN, closeOf(0).x, closeOf(0).y);
    // The release lands on the text of the same row, so it must neither remove the row nor close
    // the list.
    ListMouse(list, WM_LBUTTONUP, 20, 2 + 3);
    ASSERT_TRUE(combo->GetItemText(2, text));
    ASSERT_TRUE(::IsWindow(list));
    // The selected row's close button empties the text.
    ListMouse(list, WM_MOUSEMOVE, 20, 2 + 2 * 24 + 3);
    ListClick(list, closeOf(2).x, closeOf(2).y);
    EXPECT_EQ(-1, combo->GetCurSel());
    EXPECT_STREQ(L"", combo->GetText());
    EXPECT_FALSE(combo->GetItemText(2, text));
    ::GetWindowRect(list, &rect);
    EXPECT_EQ(2 * 24 + 4, rect.Height());
    EXPECT_TRUE(::IsWindow(list));  // a removal never closes the list
}

TEST_F(ComboBoxTest, ButtonCellsFollowTheStateAndEditableMode) {
    ZDUI_ComboBox* combo = AddCombo(new ZDUI_ComboBox, {L"a"});
    EXPECT_EQ(0, ButtonCell());
    dlg.Mouse(WM_MOUSEMOVE, 50, 20);
    EXPECT_EQ(1, ButtonCell());
    dlg.Mouse(WM_LBUTTONDOWN, 50, 20);
    EXPECT_EQ(2, ButtonCell());
    dlg.Mouse(WM_LBUTTONUP, 200, 150);  // released outside: no list, still pressed
    EXPECT_TRUE(Popups(dlg.m_hWnd).empty());
    // Disabling also ends the pressed state left by the release outside, so enabling again shows
    // the normal cell and not the pressed one.
    combo->SetEnabled(false, true);
    EXPECT_EQ(3, ButtonCell());
    combo->SetEnabled(true, true);
    EXPECT_EQ(0, ButtonCell());

    // "TRUE" is not "true": drop-list mode off. The text part edits, the button opens.
    combo->SetAttribute(L"droplist", L"TRUE");
    EXPECT_TRUE(manager->OnMouseCursor(CPoint(50, 20)));
    // LoadCursor returns the same shared handle for a system cursor each time, so comparing
    // handles is enough.
    EXPECT_EQ(::LoadCursor(nullptr, IDC_IBEAM), ::GetCursor());
    EXPECT_FALSE(combo->OnMouseCursor(CPoint(kPos.right - 10, 20)));
    dlg.Click(50, 20);
    HWND edit = ::GetDlgItem(dlg.m_hWnd, 100);
    ASSERT_NE(nullptr, edit);
    CRect band;
    ::GetWindowRect(edit, &band);
    dlg.ScreenToClient(&band);
    // The edit window must stop at x = 160 - 4 - 20 = 136, where the button begins, or it would
    // cover the button and take its clicks.
    EXPECT_LE(band.right, kPos.right - 4 - 20);
    EXPECT_TRUE(Popups(dlg.m_hWnd).empty());
    HWND list = OpenList(kPos.right - 10, 20);
    EXPECT_NE(nullptr, list);
    dlg.SetForegroundWindow();
    dlg.SetActiveWindow();
    EXPECT_TRUE(WaitClosed(list));
}

using WatchedCombo = Watched<ZDUI_ComboBox>;

TEST_F(ComboBoxTest, HostDestroyedWithTheListOpen) {
    // A second host is used because it is destroyed in the middle of the test, while the fixture's
    // own dialog stays for TearDown.
    auto host = std::make_unique<HostDialog>();
    ASSERT_TRUE(host->Open(kWidth, kHeight));
    host->ShowWindow(SW_SHOW);
    host->SetForegroundWindow();
    ZDUI_ComboBox* combo = new WatchedCombo;
    combo->CreateControl(72, L"", host->GetDuiManager(), kPos, L"", true);
    host->GetDuiManager()->AddControl(combo);
    combo->AddItem(L"a");
    host->Click(50, 20);
    std::vector<HWND> lists = Popups(host->m_hWnd);
    ASSERT_EQ(1u, lists.size());
    host->DestroyWindow();
    host.reset();
    EXPECT_EQ(1, Log().destroyed);
    EXPECT_FALSE(::IsWindow(lists[0]));
    // Messages still queued for the list or the combo are delivered now, so a late call into the
    // deleted combo would be counted below.
    PumpMessagesUntil([] { return false; }, 200);
    EXPECT_EQ(0, Log().zombieCalls);
}

}  // namespace
