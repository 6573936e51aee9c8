#include "skin/ZDMFC_RichEdit.h"

#include <string>

#include "afxdlgs.h"

namespace {
enum : UINT { kClearAll = 1225, kSelectAll = 1226, kCopyString = 1227, kDeleteString = 1228, kSaveString = 1229 };
const wchar_t kLinkStart[] = L"http://";
constexpr size_t kLinkStartLength = 7;
// The outside image control for picture files, and its loading interface.
const CLSID kImageControlClass = {0x06ADA938, 0x0FB0, 0x4BC0, {0xB1, 0x9B, 0x0A, 0x38, 0xAB, 0x17, 0xF1, 0x82}};
const IID kImageControlLoader = {0x0C1CF2DF, 0x05A3, 0x4FEF, {0x8C, 0xD4, 0xF5, 0xCF, 0xC4, 0x35, 0x5A, 0x16}};
CHARFORMAT2W EmptyFormat() {
    CHARFORMAT2W format = {};
    format.cbSize = sizeof(CHARFORMAT2W);
    return format;
}

DWORD CALLBACK ReadCallBack(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* done) {
    DWORD read = 0;
    const BOOL ok = ::ReadFile((HANDLE)cookie, buffer, (DWORD)count, &read, nullptr);
    *done = (LONG)read;
    return ok ? 0 : 1;
}
}  // namespace

// The image control's loading interface: its first method after those of IDispatch
// loads the picture file. Outside the anonymous namespace on purpose: there the
// compiler sees no class implementing it and drops the call as unreachable.
struct IImageControlLoader : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE LoadPicture(BSTR path) = 0;
};

BEGIN_MESSAGE_MAP(ZDMFC_RichEdit, CRichEditCtrl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SETCURSOR()
    ON_WM_RBUTTONDOWN()
    ON_COMMAND(kClearAll, OnClearAll)
    ON_COMMAND(kSelectAll, OnSelectAll)
    ON_COMMAND(kCopyString, OnCopyString)
    ON_COMMAND(kDeleteString, OnDeleteString)
    ON_COMMAND(kSaveString, OnSaveString)
END_MESSAGE_MAP()

ZDMFC_RichEdit::ZDMFC_RichEdit() : m_pRichEditOle(nullptr), m_bRightMenu(TRUE) {}

ZDMFC_RichEdit::~ZDMFC_RichEdit() { ReleaseOle(); }

void ZDMFC_RichEdit::ReleaseOle() {
    if (m_pRichEditOle) m_pRichEditOle->Release();
    m_pRichEditOle = nullptr;
}

// --- set-up --------------------------------------------------------------------------

void ZDMFC_RichEdit::SetUp() {
    m_scrollBar.InitScroolBar(this);
    SendMessage(EM_SETEVENTMASK, 0, ENM_LINK);
    SendMessage(EM_SETOPTIONS, ECOOP_OR, ECO_NOHIDESEL);
    ReleaseOle();
    SendMessage(EM_GETOLEINTERFACE, 0, (LPARAM)&m_pRichEditOle);
}

void ZDMFC_RichEdit::PreSubclassWindow() {
    CRichEditCtrl::PreSubclassWindow();
    SetUp();
}

int ZDMFC_RichEdit::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CRichEditCtrl::OnCreate(lpCreateStruct) == -1) return -1;
    SetUp();
    return 0;
}

void ZDMFC_RichEdit::OnDestroy() {
    m_scrollBar.ReleaseScrollBar(this);
    CRichEditCtrl::OnDestroy();
    ReleaseOle();
}

BOOL ZDMFC_RichEdit::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (nHitTest == HTCAPTION) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
        return TRUE;
    }
    return CRichEditCtrl::OnSetCursor(pWnd, nHitTest, message);
}

void ZDMFC_RichEdit::OnRButtonDown(UINT, CPoint) { SetFocus(); }

bool ZDMFC_RichEdit::EnableRightMenu(bool enable) {
    m_bRightMenu = enable ? TRUE : FALSE;
    return true;
}

// --- text ----------------------------------------------------------------------------

bool ZDMFC_RichEdit::EfficacyUrlChar(wchar_t c) {
    if ((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z')) return true;
    return std::wstring(L".=+?#%/:&").find(c) != std::wstring::npos;
}

bool ZDMFC_RichEdit::EfficacyUrlString(LPCWSTR) { return true; }

bool ZDMFC_RichEdit::InsertString(LPCWSTR text, COLORREF colour) {
    CHARFORMAT2W format = EmptyFormat();
    format.dwMask = CFM_COLOR | CFM_OFFSET;
    format.crTextColor = colour;
    return InsertString(text, format);
}

bool ZDMFC_RichEdit::InsertString(LPCWSTR text, COLORREF colour, COLORREF back) {
    CHARFORMAT2W format = EmptyFormat();
    format.dwMask = CFM_COLOR | CFM_OFFSET | CFM_BACKCOLOR;
    format.crTextColor = colour;
    format.crBackColor = back;
    return InsertString(text, format);
}

bool ZDMFC_RichEdit::InsertHyperLink(LPCWSTR text) {
    CHARFORMAT2W format = EmptyFormat();
    format.dwMask = CFM_OFFSET | CFM_LINK;
    format.dwEffects = CFE_LINK;
    return InsertString(text, format);
}

bool ZDMFC_RichEdit::InsertHyperLink(LPCWSTR text, COLORREF back) {
    CHARFORMAT2W format = EmptyFormat();
    format.dwMask = CFM_BACKCOLOR | CFM_LINK;
    format.dwEffects = CFE_LINK;
    format.crBackColor = back;
    return InsertString(text, format);
}

void ZDMFC_RichEdit::AppendSegment(const wchar_t* text, size_t length, CHARFORMAT2W& format) {
    if (length == 0) return;
    const std::wstring segment(text, length);
    SetSel(-1, -1);
    // The selection only: with SCF_WORD an empty selection formats the word before
    // it as well, turning the plain text before an address into part of the link.
    SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&format);
    SendMessage(EM_REPLACESEL, FALSE, (LPARAM)segment.c_str());
}

void ZDMFC_RichEdit::RestoreOrScroll(const CHARRANGE& selection, bool post) {
    if (selection.cpMin != selection.cpMax) {
        CHARRANGE again = selection;
        SendMessage(EM_EXSETSEL, 0, (LPARAM)&again);
    } else if (post) {
        PostMessage(WM_VSCROLL, SB_BOTTOM, 0);
    } else {
        SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    }
}

bool ZDMFC_RichEdit::InsertString(LPCWSTR text, CHARFORMAT2W& format) {
    CHARRANGE selection = {};
    SendMessage(EM_EXGETSEL, 0, (LPARAM)&selection);
    // Plain text says it is no link, or it would take the link effect over from
    // the address just before it at the insertion point.
    if (!(format.dwMask & CFM_LINK)) {
        format.dwMask |= CFM_LINK;
        format.dwEffects &= ~CFE_LINK;
    }
    CHARFORMAT2W linkFormat = format;
    linkFormat.dwMask |= CFM_LINK;
    linkFormat.dwEffects |= CFE_LINK;

    const std::wstring all = text ? text : L"";
    size_t plainStart = 0, at = 0;
    while (at < all.size()) {
        size_t end = at;
        if (all.compare(at, kLinkStartLength, kLinkStart) == 0) {
            end = at + kLinkStartLength;
            while (end < all.size() && EfficacyUrlChar(all[end])) ++end;
        }
        // The prefix alone, with no link character after it, stays plain text.
        if (end > at + kLinkStartLength) {
            AppendSegment(all.c_str() + plainStart, at - plainStart, format);
            AppendSegment(all.c_str() + at, end - at, linkFormat);
            plainStart = at = end;
        } else {
            ++at;
        }
    }
    AppendSegment(all.c_str() + plainStart, all.size() - plainStart, format);
    RestoreOrScroll(selection, true);
    return true;
}

bool ZDMFC_RichEdit::CleanScreen() {
    SetSel(0, GetWindowTextLength());
    ReplaceSel(L"");
    return true;
}

// --- pictures --------------------------------------------------------------------------

bool ZDMFC_RichEdit::InsertImage(LPCWSTR path, WORD user) {
    if (m_pRichEditOle == nullptr || path == nullptr) return false;
    CHARRANGE selection = {};
    SendMessage(EM_EXGETSEL, 0, (LPARAM)&selection);

    IUnknown* control = nullptr;
    IImageControlLoader* loader = nullptr;
    IOleObject* object = nullptr;
    IOleClientSite* site = nullptr;
    HRESULT hr = ::CoCreateInstance(kImageControlClass, nullptr, CLSCTX_ALL, IID_IUnknown, (void**)&control);
    if (SUCCEEDED(hr)) hr = ::OleRun(control);
    if (SUCCEEDED(hr)) hr = control->QueryInterface(kImageControlLoader, (void**)&loader);
    if (control) control->Release();
    if (SUCCEEDED(hr)) {
        BSTR name = ::SysAllocString(path);
        hr = loader->LoadPicture(name);
        ::SysFreeString(name);
    }
    if (SUCCEEDED(hr)) hr = loader->QueryInterface(IID_IOleObject, (void**)&object);
    if (SUCCEEDED(hr)) hr = m_pRichEditOle->GetClientSite(&site);
    if (FAILED(hr)) {
        if (object) object->Release();
        if (site) site->Release();
        if (loader) loader->Release();
        return false;
    }

    REOBJECT reobject = {};
    reobject.cbStruct = sizeof(REOBJECT);
    reobject.cp = REO_CP_SELECTION;
    reobject.poleobj = object;
    reobject.polesite = site;
    reobject.dvaspect = DVASPECT_CONTENT;
    reobject.dwFlags = REO_BELOWBASELINE;
    reobject.dwUser = user;
    SetSel(-1, -1);
    m_pRichEditOle->InsertObject(&reobject);
    site->Release();
    RestoreOrScroll(selection, false);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    object->Release();
    loader->Release();
    return true;
}

bool ZDMFC_RichEdit::InsertImage(CBitmap* bitmap, WORD user) {
    if (bitmap == nullptr || bitmap->GetSafeHandle() == nullptr) return false;
    // The data object deletes the bitmap it holds: it gets a copy, not the caller's.
    HBITMAP copy = (HBITMAP)::CopyImage(bitmap->GetSafeHandle(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    if (copy == nullptr) return false;
    auto* picture = new CImageDataObject;
    if (!picture->SetImage(copy) && picture->GetBitmap() != copy) ::DeleteObject(copy);
    const bool inserted = InsertDataObject(picture, user);
    picture->Release();
    return inserted;
}

bool ZDMFC_RichEdit::InsertDataObject(CImageDataObject* picture, WORD user) {
    if (m_pRichEditOle == nullptr || picture == nullptr) return false;
    CHARRANGE selection = {};
    SendMessage(EM_EXGETSEL, 0, (LPARAM)&selection);
    IOleClientSite* site = nullptr;
    m_pRichEditOle->GetClientSite(&site);
    REOBJECT reobject = {};
    if (picture->IntercalateReObject(reobject, site, user)) {
        SetSel(-1, -1);
        m_pRichEditOle->InsertObject(&reobject);
        RestoreOrScroll(selection, false);
    }
    if (site) site->Release();
    return true;
}

// --- files ----------------------------------------------------------------------------

bool ZDMFC_RichEdit::LoadMessage(LPCWSTR path) {
    if (path == nullptr) return false;
    HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    EDITSTREAM stream = {(DWORD_PTR)file, 0, &ReadCallBack};
    SendMessage(EM_STREAMIN, SF_RTF, (LPARAM)&stream);
    ::CloseHandle(file);
    return true;
}

DWORD CALLBACK ZDMFC_RichEdit::SaveCallBack(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* done) {
    DWORD written = 0;
    ::WriteFile((HANDLE)cookie, buffer, (DWORD)count, &written, nullptr);
    *done = (LONG)written;
    return 0;
}

bool ZDMFC_RichEdit::SaveMessage(LPCWSTR path) {
    CString chosen = path ? path : L"";
    if (chosen.IsEmpty()) {
        CFileDialog dialog(FALSE, L"RTF", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                           L"\u4FE1\u606F\u6587\u4EF6(*.RTF)|*.RTF||", this);
        if (dialog.DoModal() != IDOK) return true;
        chosen = dialog.GetPathName();
    }
    HANDLE file = ::CreateFileW(chosen, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    EDITSTREAM stream = {(DWORD_PTR)file, 0, &ZDMFC_RichEdit::SaveCallBack};
    SendMessage(EM_STREAMOUT, SF_RTF, (LPARAM)&stream);
    ::CloseHandle(file);
    return true;
}

// --- commands -------------------------------------------------------------------------

void ZDMFC_RichEdit::OnClearAll() {
    SetSel(0, -1);
    ReplaceSel(L"");
}
void ZDMFC_RichEdit::OnSelectAll() { SetSel(0, -1); }
void ZDMFC_RichEdit::OnCopyString() { SendMessage(WM_COPY); }
void ZDMFC_RichEdit::OnDeleteString() { ReplaceSel(L""); }
void ZDMFC_RichEdit::OnSaveString() { SaveMessage(nullptr); }
