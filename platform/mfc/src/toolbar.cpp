// CToolBar: the common-controls toolbar filled from an RT_TOOLBAR resource.
#include "afx_internal.h"
#include "afxext.h"

// LoadToolBar turns one resource name into a filled control: the RT_TOOLBAR data gives image size
// and commands, the bitmap of the same name gives the pictures. Create must come first, since
// loading without a window fails. The query methods keep no button list of their own and ask the
// control each time.
IMPLEMENT_DYNAMIC(CToolBar, CWnd)

namespace {

// The RT_TOOLBAR resource: version 1, image size, then one command a button.
struct ToolBarData {
    WORD wVersion;
    WORD wWidth;
    WORD wHeight;
    WORD wItemCount;
    // Stands for wItemCount entries that run on past the declared struct.
    WORD items[1];
};

}  // namespace

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&icc);
    // The control-bar alignment bits are not toolbar styles.
    DWORD style = (dwStyle & ~CBRS_TOP) | CCS_NOPARENTALIGN | CCS_NORESIZE | TBSTYLE_TOOLTIPS;
    // The bar starts with zero size, and CCS_NORESIZE keeps the control from choosing its own, so
    // the owner has to position it.
    if (!CreateEx(0, TOOLBARCLASSNAME, nullptr, style, 0, 0, 0, 0, pParentWnd->GetSafeHwnd(),
                  (HMENU)(UINT_PTR)nID))
        return FALSE;
    // The control needs the structure size before any button is added.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    return TRUE;
}

BOOL CToolBar::LoadToolBar(LPCTSTR lpszResourceName) {
    if (m_hWnd == nullptr || lpszResourceName == nullptr) return FALSE;
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_TOOLBAR);
    HRSRC hRsrc = ::FindResource(hInst, lpszResourceName, RT_TOOLBAR);
    if (hRsrc == nullptr) return FALSE;
    DWORD size = ::SizeofResource(hInst, hRsrc);
    const ToolBarData* data = static_cast<const ToolBarData*>(::LockResource(::LoadResource(hInst, hRsrc)));
    // The fixed part is four WORDs, 8 bytes, and each item takes 2 more: 5 items need at least 18
    // bytes. The size test precedes the read of the fields.
    if (data == nullptr || size < 8 || data->wVersion != 1 || 8u + 2u * data->wItemCount > size) return FALSE;

    HRSRC hBitmapRsrc = ::FindResource(hInst, lpszResourceName, RT_BITMAP);
    HBITMAP hbm = hBitmapRsrc ? AfxLoadSysColorBitmap(hInst, hBitmapRsrc) : nullptr;
    if (hbm == nullptr) return FALSE;
    BITMAP bm = {};
    ::GetObject(hbm, sizeof(bm), &bm);

    m_sizeImage = CSize(data->wWidth, data->wHeight);
    // The image size must be set before the bitmap is added, since the control cuts the strip by
    // it.
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(data->wWidth, data->wHeight));
    // With a null instance, the second member is taken as a bitmap handle instead of a resource
    // id.
    TBADDBITMAP add = {nullptr, (UINT_PTR)hbm};
    // The control draws from the handle from now on; it lives as long as the process.
    if (SendMessage(TB_ADDBITMAP, data->wWidth ? bm.bmWidth / data->wWidth : 0, (LPARAM)&add) < 0) {
        ::DeleteObject(hbm);
        return FALSE;
    }

    int image = 0;
    for (WORD i = 0; i < data->wItemCount; ++i) {
        TBBUTTON b = {};
        b.idCommand = data->items[i];
        if (b.idCommand == 0) {
            b.fsStyle = TBSTYLE_SEP;
        } else {
            b.fsStyle = TBSTYLE_BUTTON;
            b.fsState = TBSTATE_ENABLED;
            // Separators use up no picture: items 100, 0, 101 get image 0, a gap and image 1.
            b.iBitmap = image++;
        }
        SendMessage(TB_ADDBUTTONS, 1, (LPARAM)&b);
    }
    return TRUE;
}

int CToolBar::GetCount() const {
    return (int)::SendMessage(m_hWnd, TB_BUTTONCOUNT, 0, 0);
}

int CToolBar::CommandToIndex(UINT nIDFind) const {
    if (m_hWnd == nullptr) return -1;
    return (int)::SendMessage(m_hWnd, TB_COMMANDTOINDEX, nIDFind, 0);
}

UINT CToolBar::GetItemID(int nIndex) const {
    TBBUTTON b = {};
    // A bad index gives 0, the same value as a separator's command.
    if (!::SendMessage(m_hWnd, TB_GETBUTTON, nIndex, (LPARAM)&b)) return 0;
    return (UINT)b.idCommand;
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
    TBBUTTON b = {};
    if (!::SendMessage(m_hWnd, TB_GETBUTTON, nIndex, (LPARAM)&b)) {
        nID = 0;
        nStyle = 0;
        iImage = 0;
        return;
    }
    nID = (UINT)b.idCommand;
    // The style is in the low word and the state in the high word: an enabled plain button gives
    // 0x00040000.
    nStyle = MAKELONG(b.fsStyle, b.fsState);
    iImage = b.iBitmap;
}
