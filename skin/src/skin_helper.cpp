/*
 * Supplies shared fonts and a hand cursor. Each font is a static object created on first request
 * and then returned by reference, so callers must not delete it. The cursor is the system's own,
 * or else a copy taken from winhlp32.exe.
 */
#include "skin/ZDST_Helper.h"

CFont ZDST_Helper::m_DefaultFont;
CFont ZDST_Helper::m_CaptionFont;

CFont& ZDST_Helper::GetDefaultFont() {
    if (m_DefaultFont.GetSafeHandle() == nullptr)
        m_DefaultFont.CreateFont(12, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_STROKE_PRECIS,
                                 CLIP_STROKE_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH, L"宋体");
    return m_DefaultFont;
}

CFont& ZDST_Helper::GetCaptionFont() {
    if (m_CaptionFont.GetSafeHandle() == nullptr)
        m_CaptionFont.CreateFont(-12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, L"宋体");
    return m_CaptionFont;
}

HICON ZDST_Helper::GetSysHandCursor() {
    HCURSOR hCursor = ::LoadCursorW(nullptr, IDC_HAND);
    if (hCursor != nullptr) return hCursor;
    wchar_t path[MAX_PATH] = {};
    const UINT n = ::GetWindowsDirectoryW(path, MAX_PATH);
    // 14 is the 13 characters appended below plus the terminator.
    if (n == 0 || n + 14 >= MAX_PATH) return nullptr;
    wcscat(path, L"\\winhlp32.exe");
    HMODULE hHelp = ::LoadLibraryW(path);
    if (hHelp == nullptr) return nullptr;
    HICON hCopy = nullptr;
    HCURSOR hHelpCursor = ::LoadCursorW(hHelp, MAKEINTRESOURCEW(106));
    // A cursor loaded from the module can't be relied on after FreeLibrary, so a copy is returned.
    if (hHelpCursor != nullptr) hCopy = ::CopyIcon(hHelpCursor);
    ::FreeLibrary(hHelp);
    return hCopy;
}
