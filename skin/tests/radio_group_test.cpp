// The dialog group of the skinned radio box when some of its members are hidden:
// checking one must end its walk over the group (the system's walk skips hidden
// controls, so a hidden box is never met again).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <thread>

#include "skin/ZDMFC_RadioBox.h"

namespace {

// Ends the whole program when the guarded work has not returned in time: a walk
// that never ends would otherwise hold the test until the runner gives up.
class HangGuard {
public:
    HangGuard(const char* what, DWORD limitMs)
        : m_done(::CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_watch([this, what, limitMs] {
              if (::WaitForSingleObject(m_done, limitMs) == WAIT_OBJECT_0) return;
              std::fprintf(stderr, "%s did not return within %lu ms\n", what, (unsigned long)limitMs);
              std::fflush(stderr);
              ::TerminateProcess(::GetCurrentProcess(), 3);
          }) {}
    ~HangGuard() {
        ::SetEvent(m_done);
        m_watch.join();
        ::CloseHandle(m_done);
    }

private:
    HANDLE m_done;
    std::thread m_watch;
};

class RadioGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"group", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    }
    void TearDown() override { parent.DestroyWindow(); }
    void Create(ZDMFC_RadioBox& radio, int y, UINT id, DWORD extra) {
        ASSERT_TRUE(radio.Create(L"", WS_CHILD | extra, CRect(0, y, 100, y + 20), &parent, id));
    }
    CWnd parent;
};

TEST_F(RadioGroupTest, CheckingAHiddenBoxEndsTheWalkAndUnchecksTheOthers) {
    struct Case {
        const char* name;
        bool firstVisible, secondVisible, thirdVisible;
    } cases[] = {
        {"hidden box, one visible member", false, true, false},
        {"hidden box, two visible members", false, true, true},
        {"visible box, hidden members", true, false, false},
    };
    for (const Case& c : cases) {
        ZDMFC_RadioBox first, second, third;
        Create(first, 0, 1, WS_GROUP | (c.firstVisible ? WS_VISIBLE : 0));
        Create(second, 30, 2, c.secondVisible ? WS_VISIBLE : 0);
        Create(third, 60, 3, c.thirdVisible ? WS_VISIBLE : 0);
        second.SendMessage(BM_SETCHECK, 1);
        {
            HangGuard guard(c.name, 30000);
            first.SendMessage(BM_SETCHECK, 1);
        }
        EXPECT_EQ(1, first.SendMessage(BM_GETCHECK)) << c.name;
        if (c.secondVisible) {
            EXPECT_EQ(0, second.SendMessage(BM_GETCHECK)) << c.name;
        }
        first.DestroyWindow();
        second.DestroyWindow();
        third.DestroyWindow();
    }
}

}  // namespace
