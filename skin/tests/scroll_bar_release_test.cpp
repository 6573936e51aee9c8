// The skinned list, tree and rich edit register their window's scroll bars when
// created and must release that record again when the window is destroyed.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "skin/SkinScrollBar.h"
#include "skin/ZDMFC_ListCtrl.h"
#include "skin/ZDMFC_RichEdit.h"
#include "skin/ZDMFC_TreeCtrl.h"

namespace {

// Wraps a window's procedure and notes whether the window was still registered
// once WM_DESTROY had been handled by the control.
class DestroySpy {
public:
    explicit DestroySpy(HWND hwnd) : m_hwnd(hwnd) {
        Spies()[hwnd] = this;
        m_previous = (WNDPROC)::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, (LONG_PTR)&Proc);
    }
    ~DestroySpy() { Spies().erase(m_hwnd); }
    bool destroyed = false;
    BOOL registeredAfterDestroy = TRUE;

private:
    static std::map<HWND, DestroySpy*>& Spies() {
        static std::map<HWND, DestroySpy*> spies;
        return spies;
    }
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        DestroySpy* spy = Spies()[hwnd];
        const LRESULT result = ::CallWindowProcW(spy->m_previous, hwnd, message, wParam, lParam);
        if (message == WM_DESTROY) {
            spy->destroyed = true;
            spy->registeredAfterDestroy = SkinSB_IsValid(hwnd);
        }
        return result;
    }
    HWND m_hwnd;
    WNDPROC m_previous = nullptr;
};

class ScrollBarReleaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));  // the rich edit's OLE interface
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
    }
    void TearDown() override {
        parent.DestroyWindow();
        ::OleUninitialize();
    }
    CWnd parent;
};

TEST_F(ScrollBarReleaseTest, ListTreeAndRichEditReleaseTheirRecordOnDestroy) {
    ZDMFC_ListCtrl list;
    ZDMFC_TreeCtrl tree;
    ZDMFC_RichEdit edit;
    struct Case {
        const char* name;
        std::function<bool()> create;
        CWnd& window;
    } cases[] = {
        {"list", [&] { return list.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 200, 100), &parent, 1) != FALSE; }, list},
        {"tree", [&] { return tree.Create(WS_CHILD, CRect(0, 0, 200, 100), &parent, 2) != FALSE; }, tree},
        {"rich edit",
         [&] { return edit.Create(WS_CHILD | ES_MULTILINE | WS_VSCROLL, CRect(0, 0, 200, 100), &parent, 3) != FALSE; },
         edit},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.create());
        const HWND hwnd = c.window.m_hWnd;
        EXPECT_TRUE(SkinSB_IsValid(hwnd));
        DestroySpy spy(hwnd);
        c.window.DestroyWindow();
        EXPECT_TRUE(spy.destroyed);
        EXPECT_FALSE(spy.registeredAfterDestroy);
    }
}

}  // namespace
