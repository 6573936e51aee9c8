// The program's hot keys: a keyboard hook of the UI thread, so they work in
// whichever of its windows has the focus, except while the user types into an
// edit control or a store page (its login form, its search).
#include "settings/CChildSetView_TabDlg_ObjSel.h"

#include "browser_window_class.h"
#include "settings/objects_engine.h"

namespace {

constexpr unsigned kPanelNextPage = 6008, kPanelPrevPage = 6009, kPanelShowCam1 = 5104;
// Enter goes to the panel's handler under an id none of its controls has yet,
// so the panel decides what it means; today it changes nothing.
constexpr unsigned kPanelEnter = 6002;

bool TypingHasFocus() {
    HWND focus = ::GetFocus();
    if (focus == nullptr) return false;
    wchar_t name[64] = L"";
    ::GetClassNameW(focus, name, 64);
    return _wcsicmp(name, L"Edit") == 0 || _wcsnicmp(name, L"RichEdit", 8) == 0 ||
           wcscmp(name, kBrowserWindowClass) == 0;
}

}  // namespace

LRESULT CALLBACK CChildSetView_TabDlg_ObjSel::KeyboardHookProc(int code, WPARAM key, LPARAM flags) {
    const LRESULT next = ::CallNextHookEx(s_hKeyboardHook, code, key, flags);
    // Bit 30 (key was down before) marks releases and repeats; the first
    // key-down of a press does nothing. Only the 32 keystroke bits count: on a
    // 32-bit build a release reads as a negative LPARAM.
    const DWORD keystroke = static_cast<DWORD>(flags);
    if (code == HC_ACTION && (keystroke & (1u << 30)) != 0 && g_pObjSelDlg != nullptr && !TypingHasFocus())
        g_pObjSelDlg->HotKey(key);
    return next;
}

bool CChildSetView_TabDlg_ObjSel::HotKey(WPARAM key) {
    const int kind = m_nSecondSourceKind;
    const bool content = kind == kContentClip || kind == kContentPicture;
    switch (key) {
        case VK_LEFT:
            if (kind == kSlides) {
                ObjectsPanel().control(kPanelPrevPage);
            } else if (content) {
                const int i = GetSelectedContentItem();
                if (i <= 0) return false;
                SetContentItemSelected(i, false);
                SetContentItemSelected(i - 1, true);
                ClickContentItem(i - 1);
            }
            return true;
        case VK_RIGHT:
            if (kind == kSlides) {
                ObjectsPanel().control(kPanelNextPage);
            } else if (content) {
                const int i = GetSelectedContentItem();
                if (i >= GetContentItemCount() - 1) return false;
                if (i >= 0) SetContentItemSelected(i, false);
                SetContentItemSelected(i + 1, true);
                ClickContentItem(i + 1);
            }
            return true;
        case '1':
        case '2':
        case '3':
        case '4': ObjectsPanel().loadPreset(static_cast<int>(key - '0')); return true;
        case VK_RETURN: ObjectsPanel().control(kPanelEnter); return true;
        case '6':
            ObjectsPanel().control(kPanelShowCam1);
            ObjectsPanel().syncSecondSourceBox();
            return true;
        default: return false;
    }
}
