// CMyEditWnd: typed characters and the clipboard.
#include <algorithm>
#include <string>

#include "controls/MyEditWnd.h"
#include "number_text.h"

namespace {

// Edits a line of numeric text in response to WM_CHAR. OnChar drops characters that cannot belong
// to a number, but lets control codes through because Backspace, Ctrl+C, Ctrl+V and Ctrl+X arrive
// as such. Typing goes through InsertTyped and pasting through Paste; both work on the text, caret
// index, selection and first visible index that the methods share. The clipboard helpers convert
// between the wide text and the ANSI CF_TEXT format.
bool IsAccepted(UINT ch) {
    return (ch >= L'0' && ch <= L'9') || ch == L'-' || ch == L'.' || ch < 32;
}

bool PutClipboardText(CWnd* pWnd, const CString& text) {
    // With an explicit length the count leaves out the terminator, hence the extra byte allocated
    // and the zero written by hand.
    const int bytes = ::WideCharToMultiByte(CP_ACP, 0, text.GetString(), text.GetLength(), nullptr, 0, nullptr, nullptr);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes + 1);
    if (block == nullptr) return false;
    char* p = (char*)::GlobalLock(block);
    ::WideCharToMultiByte(CP_ACP, 0, text.GetString(), text.GetLength(), p, bytes, nullptr, nullptr);
    p[bytes] = 0;
    ::GlobalUnlock(block);
    if (!pWnd->OpenClipboard()) {
        ::GlobalFree(block);
        return false;
    }
    ::EmptyClipboard();
    // After a successful SetClipboardData the system owns the block, so it is freed here just when
    // the call fails.
    if (::SetClipboardData(CF_TEXT, block) == nullptr) ::GlobalFree(block);
    ::CloseClipboard();
    return true;
}

bool GetClipboardText(CWnd* pWnd, CString& text) {
    // Windows converts between CF_TEXT and CF_OEMTEXT by itself, so either format lets the CF_TEXT
    // request below succeed.
    if (!::IsClipboardFormatAvailable(CF_TEXT) && !::IsClipboardFormatAvailable(CF_OEMTEXT)) return false;
    if (!pWnd->OpenClipboard()) return false;
    bool ok = false;
    HANDLE data = ::GetClipboardData(CF_TEXT);
    if (data != nullptr) {
        const char* p = (const char*)::GlobalLock(data);
        if (p != nullptr) {
            // The block may lack its terminator: read no further than its size.
            const size_t size = ::GlobalSize(data);
            size_t n = 0;
            while (n < size && p[n] != 0) ++n;
            const int chars = ::MultiByteToWideChar(CP_ACP, 0, p, (int)n, nullptr, 0);
            std::wstring wide(chars, L'\0');
            ::MultiByteToWideChar(CP_ACP, 0, p, (int)n, &wide[0], chars);
            text = wide.c_str();
            ::GlobalUnlock(data);
            ok = true;
        }
    }
    ::CloseClipboard();
    return ok;
}

}  // namespace

// The selection is half-open and its start must not exceed its end: with "12345" and 1 to 3
// selected, "1" and "45" remain and the caret goes to 1.
void CMyEditWnd::DeleteSelection() {
    if (!HasSelection()) return;
    m_strText = m_strText.Left(m_nSelStart) + m_strText.Mid(m_nSelEnd);
    m_nCaretIndex = m_nSelStart;
    // The text may now end before the first visible character, so the view moves back to the
    // caret.
    if (m_nFirstVisible > m_nCaretIndex) m_nFirstVisible = m_nCaretIndex;
    ClearSelection();
}

// Tries the insertion first and measures afterwards, so the old text, caret and scroll index are
// saved before DeleteSelection changes them.
void CMyEditWnd::InsertTyped(wchar_t ch) {
    const CString before = m_strText;
    const int caretBefore = m_nCaretIndex, firstBefore = m_nFirstVisible;
    DeleteSelection();
    m_strText = m_strText.Left(m_nCaretIndex) + CString(ch) + m_strText.Mid(m_nCaretIndex);
    ++m_nCaretIndex;
    if (XOfIndex(m_nCaretIndex) >= m_rcClient.Width()) {
        // The field is full: the character is refused and the text kept whole.
        m_strText = before;
        m_nCaretIndex = caretBefore;
        m_nFirstVisible = firstBefore;
        return;
    }
    controls::NormaliseTypedNumber(m_strText, m_nCaretIndex);
    ScrollToCaret();
}

void CMyEditWnd::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    (void)nRepCnt;
    (void)nFlags;
    if (!IsAccepted(nChar)) return;
    switch (nChar) {
    case VK_BACK:
        if (HasSelection()) {
            DeleteSelection();
        } else if (m_nCaretIndex > 0) {
            m_strText = m_strText.Left(m_nCaretIndex - 1) + m_strText.Mid(m_nCaretIndex);
            --m_nCaretIndex;
            // Scrolls back by the one removed character, so the rest of a scrolled text keeps its
            // place.
            if (m_nFirstVisible > 0) --m_nFirstVisible;
        }
        break;
    case 3:  // Ctrl+C
        if (HasSelection()) PutClipboardText(this, m_strSelText);
        break;
    case 22:  // Ctrl+V
        Paste();
        break;
    case 24:  // Ctrl+X
        if (HasSelection()) {
            // DeleteSelection ends by clearing the selection, so the text and its length are taken
            // beforehand.
            const CString cut = m_strSelText;
            const int length = m_nSelEnd - m_nSelStart;
            DeleteSelection();
            PutClipboardText(this, cut);
            m_nFirstVisible = std::max(0, m_nFirstVisible - length);
        }
        break;
    default:
        // Other control codes also pass IsAccepted; Enter (13), for one, inserts nothing but still
        // reaches Notify below.
        if (nChar >= 32) InsertTyped((wchar_t)nChar);
        break;
    }
    Invalidate(FALSE);
    Notify();
    ShowCaret();
    MoveCaret();
}

// Builds the complete result in locals and commits it after the check, so a refused paste leaves
// text and selection as they were. With "1299", 1 to 3 selected and "50" pasted, the result is
// "1509" and the caret 3.
void CMyEditWnd::Paste() {
    CString pasted;
    if (!GetClipboardText(this, pasted)) return;
    CString text = m_strText;
    int caret = m_nCaretIndex;
    if (HasSelection()) {
        text = text.Left(m_nSelStart) + text.Mid(m_nSelEnd);
        caret = m_nSelStart;
    }
    const CString result = text.Left(caret) + pasted + text.Mid(caret);
    if (!controls::IsNumberText(result)) return;
    ClearSelection();
    m_strText = result;
    m_nCaretIndex = caret + pasted.GetLength();
    ScrollToCaret();
    Invalidate(FALSE);
}
