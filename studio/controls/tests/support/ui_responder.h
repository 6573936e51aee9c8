// A helper thread that answers the message boxes and popup menus of a UI thread
// while that thread waits in their modal loops, and records what it saw: each
// box's caption and text, each menu window's rectangle, styles, icon answer and
// item texts. Answers are planned in order; a box or menu without a plan is
// answered "no"/closed, so no test hangs on one.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

class UiResponder {
public:
    struct Box {
        std::wstring caption;
        std::wstring text;
        int answer;
    };
    struct Menu {
        RECT rect;
        LONG_PTR style;
        LONG_PTR exStyle;
        LRESULT icon;  // what WM_GETICON answered (small, then big, or-ed)
        std::vector<std::wstring> items;
        int chosen;  // the position picked, -1 when closed
    };
    // Runs on the helper thread while the menu is up, before it is answered.
    using Inspect = std::function<void(HWND menu)>;

    // Watches the windows of the thread (by default the calling one).
    explicit UiResponder(DWORD threadId = ::GetCurrentThreadId());
    ~UiResponder();
    UiResponder(const UiResponder&) = delete;
    UiResponder& operator=(const UiResponder&) = delete;

    // The next box is answered with this button (IDYES, IDNO, IDOK ...).
    void AnswerBox(int button);
    // The next menu picks the item at this position (-1: closes the menu).
    void AnswerMenu(int position, Inspect inspect = {});

    std::vector<Box> Boxes() const;
    std::vector<Menu> Menus() const;

private:
    struct MenuPlan {
        int position;
        Inspect inspect;
    };
    void Run();
    void HandleBox(HWND box);
    void HandleMenu(HWND menu);

    DWORD m_threadId;
    mutable std::mutex m_mutex;
    std::deque<int> m_boxPlans;
    std::deque<MenuPlan> m_menuPlans;
    std::vector<Box> m_boxes;
    std::vector<Menu> m_menus;
    std::set<HWND> m_handled;
    bool m_stop = false;
    std::thread m_thread;
};
