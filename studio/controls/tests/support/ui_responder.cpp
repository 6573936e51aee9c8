#include "ui_responder.h"

#include <chrono>

namespace {

const UINT kMenuGetHMenu = 0x01E1;  // MN_GETHMENU

std::wstring ClassOf(HWND hWnd) {
    wchar_t name[32] = {};
    ::GetClassNameW(hWnd, name, 32);
    return name;
}

std::wstring TextOf(HWND hWnd) {
    wchar_t text[1024] = {};
    if (hWnd != nullptr) ::GetWindowTextW(hWnd, text, 1024);
    return text;
}

// Asks the window (its thread waits in the menu's loop and answers); a loaded
// machine may take long, so the limit is generous and "hung" threads are waited for too.
LRESULT Ask(HWND hWnd, UINT message, WPARAM wParam) {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(hWnd, message, wParam, 0, SMTO_NORMAL, 60000, &result);
    return (LRESULT)result;
}

void PostKey(HWND hWnd, UINT key) {
    ::PostMessageW(hWnd, WM_KEYDOWN, key, 1);
    ::PostMessageW(hWnd, WM_KEYUP, key, 0xC0000001);
}

}  // namespace

UiResponder::UiResponder(DWORD threadId) : m_threadId(threadId), m_thread([this] { Run(); }) {}

UiResponder::~UiResponder() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_thread.join();
}

void UiResponder::AnswerBox(int button) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_boxPlans.push_back(button);
}

void UiResponder::AnswerMenu(int position, Inspect inspect) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_menuPlans.push_back(MenuPlan{position, std::move(inspect)});
}

std::vector<UiResponder::Box> UiResponder::Boxes() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_boxes;
}

std::vector<UiResponder::Menu> UiResponder::Menus() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_menus;
}

void UiResponder::Run() {
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stop) return;
            for (auto it = m_handled.begin(); it != m_handled.end();)
                it = ::IsWindow(*it) ? std::next(it) : m_handled.erase(it);
        }
        std::vector<HWND> windows;
        ::EnumThreadWindows(
            m_threadId,
            [](HWND hWnd, LPARAM lParam) -> BOOL {
                reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
                return TRUE;
            },
            (LPARAM)&windows);
        for (HWND hWnd : windows) {
            if (!::IsWindowVisible(hWnd) || m_handled.count(hWnd) != 0) continue;
            const std::wstring cls = ClassOf(hWnd);
            if (cls == L"#32770" && ::GetDlgItem(hWnd, 0xFFFF) != nullptr) {
                HandleBox(hWnd);
            } else if (cls == L"#32768") {
                HandleMenu(hWnd);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
}

void UiResponder::HandleBox(HWND box) {
    Box seen = {TextOf(box), TextOf(::GetDlgItem(box, 0xFFFF)), 0};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_boxPlans.empty()) {
            seen.answer = m_boxPlans.front();
            m_boxPlans.pop_front();
        }
    }
    if (seen.answer == 0) {
        // No plan: the most cautious button the box has.
        for (int button : {IDNO, IDCANCEL, IDOK}) {
            if (::GetDlgItem(box, button) != nullptr) {
                seen.answer = button;
                break;
            }
        }
    }
    // Recorded before it is answered: the box's thread may return from its
    // modal loop and read the record before this thread runs again.
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handled.insert(box);
        m_boxes.push_back(seen);
    }
    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(seen.answer, BN_CLICKED), (LPARAM)::GetDlgItem(box, seen.answer));
}

void UiResponder::HandleMenu(HWND menu) {
    // A menu window knows its menu only once it is set up: until then it is left
    // for the next look.
    HMENU hMenu = (HMENU)Ask(menu, kMenuGetHMenu, 0);
    if (hMenu == nullptr) return;
    Menu seen = {};
    ::GetWindowRect(menu, &seen.rect);
    seen.style = ::GetWindowLongPtrW(menu, GWL_STYLE);
    seen.exStyle = ::GetWindowLongPtrW(menu, GWL_EXSTYLE);
    seen.icon = Ask(menu, WM_GETICON, ICON_SMALL) | Ask(menu, WM_GETICON, ICON_BIG);
    std::vector<bool> separators;
    const int count = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        ::GetMenuStringW(hMenu, (UINT)i, text, 256, MF_BYPOSITION);
        seen.items.push_back(text);
        separators.push_back((::GetMenuState(hMenu, (UINT)i, MF_BYPOSITION) & MF_SEPARATOR) != 0);
    }
    MenuPlan plan = {-1, {}};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_menuPlans.empty()) {
            plan = std::move(m_menuPlans.front());
            m_menuPlans.pop_front();
        }
    }
    if (plan.inspect) plan.inspect(menu);
    const bool choose = plan.position >= 0 && plan.position < count;
    seen.chosen = choose ? plan.position : -1;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handled.insert(menu);
        m_menus.push_back(seen);
    }
    if (!choose) {
        PostKey(menu, VK_ESCAPE);
    } else {
        // The keyboard walks over the items, skipping separators; Enter runs the item.
        for (int i = 0; i <= plan.position; ++i)
            if (!separators[i]) PostKey(menu, VK_DOWN);
        ::PostMessageW(menu, WM_CHAR, L'\r', 1);
    }
}
