// Window wrappers for the caret and the clipboard, lost-capture notices and
// notifications a control handles itself and may still pass to its parent.
#include <gtest/gtest.h>

#include "afxwin.h"

namespace {

// Checks window wrappers by calling them and then asking Win32, or counters in small test windows,
// what happened. The capture test moves the capture between two windows and reads what the loser
// was told. The notification test sends WM_NOTIFY to the parent, which offers it to the child
// first and runs its own handler when the child declines. Distinct results, 5 from the child and 9
// from the parent, show who answered last.
const UINT kChildId = 7;

class CCaptureWnd : public CWnd {
public:
    int m_nLost = 0;
    HWND m_hNewOwner = nullptr;

protected:
    afx_msg void OnCaptureChanged(CWnd* pWnd) {
        ++m_nLost;
        // A null window means the capture was released and no other window took it.
        m_hNewOwner = pWnd != nullptr ? pWnd->m_hWnd : nullptr;
        CWnd::OnCaptureChanged(pWnd);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCaptureWnd, CWnd)
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

// Keeps NM_CLICK to itself, lets NM_DBLCLK through to its parent.
class CReflectingChild : public CWnd {
public:
    int m_nSeen = 0;

protected:
    afx_msg BOOL OnNotifyOwn(NMHDR* pNMHDR, LRESULT* pResult) {
        ++m_nSeen;
        *pResult = 5;
        // TRUE ends the handling here; FALSE lets the parent's handler run and overwrite the
        // result set above.
        return pNMHDR->code == (UINT)NM_CLICK;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CReflectingChild, CWnd)
    ON_NOTIFY_REFLECT_EX(NM_CLICK, OnNotifyOwn)
    ON_NOTIFY_REFLECT_EX(NM_DBLCLK, OnNotifyOwn)
END_MESSAGE_MAP()

class CNotifiedParent : public CWnd {
public:
    int m_nSeen = 0;

protected:
    afx_msg void OnChildNotice(NMHDR*, LRESULT* pResult) {
        ++m_nSeen;
        *pResult = 9;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CNotifiedParent, CWnd)
    ON_NOTIFY(NM_CLICK, kChildId, OnChildNotice)
    ON_NOTIFY(NM_DBLCLK, kChildId, OnChildNotice)
END_MESSAGE_MAP()

TEST(CaretCaptureTest, CaptureChangedNamesTheNewOwner) {
    CCaptureWnd first;
    CWnd second;
    ASSERT_TRUE(first.CreateEx(0, nullptr, L"first", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    ASSERT_TRUE(second.CreateEx(0, nullptr, L"second", WS_POPUP, 60, 0, 50, 50, nullptr, nullptr));
    first.SetCapture();
    EXPECT_EQ(&first, CWnd::GetCapture());
    // Taking the capture notifies the previous holder during the call, so the counter can be
    // checked at once without a message loop.
    second.SetCapture();
    EXPECT_EQ(1, first.m_nLost);
    EXPECT_EQ(second.m_hWnd, first.m_hNewOwner);
    // Only losses are counted: taking the capture back adds nothing, and the release that follows
    // raises the count from 1 to 2.
    first.SetCapture();
    ::ReleaseCapture();
    EXPECT_EQ(2, first.m_nLost);
    EXPECT_EQ(nullptr, first.m_hNewOwner);
    second.DestroyWindow();
    first.DestroyWindow();
}

TEST(CaretCaptureTest, CaretAndClipboardThroughTheWindow) {
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"caret", WS_POPUP, 0, 0, 100, 40, nullptr, nullptr));
    // A width of 0 asks Windows for its standard border width.
    wnd.CreateSolidCaret(0, 18);
    CWnd::SetCaretPos(CPoint(12, 7));
    wnd.ShowCaret();
    POINT at = {};
    ASSERT_TRUE(::GetCaretPos(&at));
    EXPECT_EQ(12, at.x);
    EXPECT_EQ(7, at.y);
    // The structure must carry its size, or GetGUIThreadInfo fails.
    GUITHREADINFO info = {sizeof(info)};
    ASSERT_TRUE(::GetGUIThreadInfo(::GetCurrentThreadId(), &info));
    EXPECT_EQ(wnd.m_hWnd, info.hwndCaret);
    wnd.HideCaret();
    ::DestroyCaret();

    ASSERT_TRUE(wnd.OpenClipboard());
    // Opening with a window handle makes that window the clipboard's holder, which is how the
    // wrapper is shown to pass its own handle.
    EXPECT_EQ(wnd.m_hWnd, ::GetOpenClipboardWindow());
    ::CloseClipboard();
    wnd.DestroyWindow();
}

TEST(CaretCaptureTest, ReflectedNotificationReachesTheParentWhenDeclined) {
    CNotifiedParent parent;
    CReflectingChild child;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"parent", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    ASSERT_TRUE(child.Create(nullptr, L"", WS_CHILD, CRect(0, 0, 10, 10), &parent, kChildId));
    NMHDR nm = {child.m_hWnd, kChildId, (UINT)NM_CLICK};
    EXPECT_EQ(5, parent.SendMessage(WM_NOTIFY, kChildId, (LPARAM)&nm));
    EXPECT_EQ(1, child.m_nSeen);
    EXPECT_EQ(0, parent.m_nSeen);
    // The child sees this one too, but declines it, so both counters go up and the parent's 9
    // replaces the 5.
    nm.code = (UINT)NM_DBLCLK;
    EXPECT_EQ(9, parent.SendMessage(WM_NOTIFY, kChildId, (LPARAM)&nm));
    EXPECT_EQ(2, child.m_nSeen);
    EXPECT_EQ(1, parent.m_nSeen);
    // Destroying the parent also destroys the child window.
    parent.DestroyWindow();
}

}  // namespace
