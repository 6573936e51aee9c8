// A skinned host destroyed from inside a control's notification: the manager that
// is still routing the mouse message, its controls and the host's own handler must
// not touch freed memory afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <type_traits>

#include "access_violations.h"
#include "cell_strips.h"
#include "probe_controls.h"
#include "skin/ZDUI_Button.h"
#include "skin/ZDUI_CheckBox.h"
#include "skin/ZDUI_Wnd.h"

namespace {

// A window host that deletes itself when its window is gone, as modeless windows
// do. Its memory is kept and poisoned on deletion, so a handler that reads it
// afterwards fails loudly instead of reading stale values.
class SelfDeletingHost : public ZDUI_Wnd {
public:
    std::function<void(UINT)> onNotice;
    static int deleted;

    static void* operator new(size_t n) { return ::operator new(n); }
    static void operator delete(void* p, size_t n) {
        std::memset(p, 0xDD, n);  // kept on purpose, like the watched controls
        ++deleted;
    }

protected:
    void DuiMessageHandler(UINT nID, ZDUI_Control*) override {
        const std::function<void(UINT)> handler = onNotice;  // outlives this host
        if (handler) handler(nID);
    }
    void PostNcDestroy() override { delete this; }
};
int SelfDeletingHost::deleted = 0;

class HostDestroyedTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        box = WriteCellStrip(L"destroyed_box.png", 8, 10, 10, 4);
        button = WriteCellStrip(L"destroyed_button.png", 4, 20, 10, 5);
    }
    void TearDown() override {
        if (::IsWindow(hwnd)) ::DestroyWindow(hwnd);
    }
    void Open() {
        Log().Clear();
        SelfDeletingHost::deleted = 0;
        host = new SelfDeletingHost;
        ASSERT_TRUE(host->CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
        hwnd = host->m_hWnd;
    }
    template <class T>
    T* Add(T* control, UINT id, const CRect& pos, const CellStrip* strip) {
        control->CreateControl(id, L"", host->GetDuiManager(), pos, L"", true);
        if constexpr (!std::is_base_of_v<Probe, T>) control->SetImage(strip->file.c_str(), BMPFMT_AUTO, 0xFFFFFFFF);
        host->GetDuiManager()->AddControl(control);
        return control;
    }
    void Send(UINT message, int x, int y) {
        ::SendMessageW(hwnd, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
    }

    static CellStrip box, button;
    SelfDeletingHost* host = nullptr;
    HWND hwnd = nullptr;
};
CellStrip HostDestroyedTest::box, HostDestroyedTest::button;

TEST_F(HostDestroyedTest, ClickHandlerThatDestroysTheHost) {
    // The check box changes its state after the notification; the button is released
    // by the manager after the click: both run after the host is gone.
    struct Case {
        const char* name;
        bool checkBox;
    } cases[] = {{"check box", true}, {"button", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        if (c.checkBox)
            Add(new Watched<ZDUI_CheckBox>(), 7, CRect(10, 10, 20, 20), &box);
        else
            Add(new Watched<ZDUI_Button>(), 7, CRect(10, 10, 30, 20), &button);
        Add(new WatchedProbe("other"), 8, CRect(100, 10, 140, 40), nullptr);
        int destroyedInHandler = -1;
        host->onNotice = [&](UINT) {
            ::DestroyWindow(hwnd);
            destroyedInHandler = Log().destroyed;
        };
        Send(WM_MOUSEMOVE, 12, 12);
        Send(WM_LBUTTONDOWN, 12, 12);
        {
            AccessViolationCount faults;
            Send(WM_LBUTTONUP, 12, 12);
            EXPECT_EQ(0, faults.Seen());
        }
        EXPECT_FALSE(::IsWindow(hwnd));
        EXPECT_EQ(1, SelfDeletingHost::deleted);
        // The controls outlive the handling of the click, then go with the manager.
        EXPECT_EQ(0, destroyedInHandler);
        EXPECT_EQ(2, Log().destroyed);
        EXPECT_EQ(0, Log().zombieCalls);
    }
}

}  // namespace
