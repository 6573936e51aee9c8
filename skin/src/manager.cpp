// ZDUI_Manager: ownership, lookup, names, radio groups and painting.
#include "skin/ZDUI_Manager.h"

#include <shlwapi.h>

namespace {

// The result ends in a backslash. If the module is not loaded the path stays empty and a lone
// backslash comes back.
CString LibraryFolder() {
    wchar_t path[MAX_PATH] = {};
    HMODULE hModule = ::GetModuleHandleW(L"ZDControls.dll");
    if (hModule != nullptr && ::GetModuleFileNameW(hModule, path, MAX_PATH) != 0) ::PathRemoveFileSpecW(path);
    return CString(path) + L"\\";
}

}  // namespace

ZDUI_Manager::ZDUI_Manager()
    : m_pOwner(nullptr),
      m_pHover(nullptr),
      m_pPressed(nullptr),
      m_szWnd(0, 0),
      m_strResPath(LibraryFolder()),
      m_hTooltip(nullptr),
      m_toolInfo(),
      m_nDispatchDepth(0),
      m_bDeleteWhenIdle(false) {
    // MFC requires the table to be sized while the map is still empty.
    m_names.InitHashTable(101);
}

// The window argument is not stored; the owner is set through SetOwnerWnd.
ZDUI_Manager::ZDUI_Manager(CWnd*) : ZDUI_Manager() {}

// Groups go first, so Discard finds no group left to search. The tooltip window goes last, because
// discarding the hovered control still sends it a message.
ZDUI_Manager::~ZDUI_Manager() {
    RemoveAllGroups();
    RemoveAllControls();
    DeleteDiscarded();
    m_pOwner = nullptr;
    m_pHover = m_pPressed = nullptr;
    if (m_hTooltip != nullptr) ::DestroyWindow(m_hTooltip);
    m_hTooltip = nullptr;
}

// Use this where a mouse handler may be running. With a dispatch in progress the manager is merely
// marked, and the outermost DispatchScope deletes it, so the caller must treat the pointer as gone
// in both cases.
void ZDUI_Manager::Delete(ZDUI_Manager* pManager) {
    if (pManager == nullptr) return;
    if (pManager->m_nDispatchDepth == 0) {
        delete pManager;
        return;
    }
    // The owner is going away: nothing may paint into it or notify it any more.
    pManager->HideTooltip();
    pManager->m_pOwner = nullptr;
    pManager->m_bDeleteWhenIdle = true;
}

// --- paths, owner, size ---------------------------------------------------------------

void ZDUI_Manager::SetResPath(LPCWSTR path) {
    if (path == nullptr) return;
    m_strResPath = path;
    const int n = m_strResPath.GetLength();
    // Guarantees a trailing separator for GetResPath: "skins" becomes "skins\", "skins/" stays as
    // it is, and an empty path becomes "\".
    if (n == 0 || (m_strResPath[n - 1] != L'\\' && m_strResPath[n - 1] != L'/')) m_strResPath += L"\\";
}

void ZDUI_Manager::SetCommonPath(LPCWSTR path) { m_strCommonPath = path; }
// Plain joining: m_strResPath brings its own separator, but the common path is used exactly as it
// was set.
CString ZDUI_Manager::GetResPath() const { return m_strResPath + m_strCommonPath; }
void ZDUI_Manager::SetOwnerWnd(CWnd* pWnd) { m_pOwner = pWnd; }
CWnd* ZDUI_Manager::GetOwnerWnd() const { return m_pOwner; }
void ZDUI_Manager::SetWndSize(int cx, int cy) { m_szWnd = CSize(cx, cy); }
const CSize& ZDUI_Manager::GetWndSize() const { return m_szWnd; }
HWND ZDUI_Manager::GetTooltipHwnd() const { return m_hTooltip; }

// Arms hover and leave together. Windows drops the request once it has sent the message, so
// tracking must be requested again for the next one. The delay follows the tooltip's initial delay
// as soon as that window exists.
bool ZDUI_Manager::TrackHoverAndLeave(HWND window, DWORD hoverWithoutTooltipMs) const {
    TRACKMOUSEEVENT track = {sizeof track};
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = window;
    track.dwHoverTime = m_hTooltip != nullptr ? DWORD(::SendMessageW(m_hTooltip, TTM_GETDELAYTIME, TTDT_INITIAL, 0))
                                              : hoverWithoutTooltipMs;
    return ::TrackMouseEvent(&track) != FALSE;
}

// Reaches the controls listed at this moment; those in m_unlisted and those added later keep their
// font.
void ZDUI_Manager::SetFont(CFont* pFont) {
    for (INT_PTR i = 0; i < m_controls.GetSize(); ++i) m_controls[i]->SetFont(pFont);
}

// --- ownership and lookup -------------------------------------------------------------

INT_PTR ZDUI_Manager::IndexOf(const ZDUI_Control* pControl) const {
    // Compares addresses without touching the object, so the mouse walks can ask about a control
    // that has already been deleted.
    for (INT_PTR i = 0; i < m_controls.GetSize(); ++i)
        if (m_controls[i] == pControl) return i;
    return -1;
}

// Takes ownership. The first control with an id is listed; a second one with the same id lands in
// m_unlisted, where it is neither painted nor offered mouse input, though its name can still be
// found.
void ZDUI_Manager::AddControl(ZDUI_Control* pControl) {
    if (pControl == nullptr || IndexOf(pControl) >= 0) return;
    for (INT_PTR i = 0; i < m_unlisted.GetSize(); ++i)
        if (m_unlisted[i] == pControl) return;
    if (GetControlFromID(pControl->GetID()) == nullptr)
        m_controls.Add(pControl);
    else
        m_unlisted.Add(pControl);  // owned all the same, so it does not leak
    const CString& name = pControl->GetName();
    ZDUI_Control* pNamed = nullptr;
    // The first control to bring a name keeps it; a later one with the same name is not entered.
    if (name.IsEmpty() || m_names.Lookup(name, pNamed)) return;
    m_names.SetAt(name, pControl);
}

ZDUI_Control* ZDUI_Manager::GetControlFromID(UINT nID) {
    for (INT_PTR i = 0; i < m_controls.GetSize(); ++i)
        if (m_controls[i]->GetID() == nID) return m_controls[i];
    return nullptr;
}

ZDUI_Control* ZDUI_Manager::GetControlFromName(LPCWSTR name) {
    ZDUI_Control* pControl = nullptr;
    if (name == nullptr || !m_names.Lookup(name, pControl)) return nullptr;
    return pControl;
}

// Unlike AddControl, this replaces a control already entered under the new name.
bool ZDUI_Manager::ModifyNameHash(ZDUI_Control* pControl, LPCWSTR oldName, LPCWSTR newName) {
    const CString newText(newName);
    ZDUI_Control* pOld = nullptr;
    if (oldName != nullptr && m_names.Lookup(oldName, pOld)) {
        if (newText.IsEmpty()) return true;
        // Without this the control would stay reachable under its former name as well.
        m_names.RemoveKey(oldName);
    }
    m_names.SetAt(newText, pControl);
    return true;
}

void ZDUI_Manager::RemoveControl(UINT nID) {
    ZDUI_Control* pControl = GetControlFromID(nID);
    if (pControl != nullptr) Discard(pControl);
}

void ZDUI_Manager::RemoveControl(LPCWSTR name) {
    ZDUI_Control* pControl = GetControlFromName(name);
    if (pControl == nullptr) return;
    // Exactly the named control goes, even when another one shares its id.
    m_names.RemoveKey(name);
    Discard(pControl);
}

// Discard takes the pointer out of its array, so index 0 holds another control each round and both
// loops end.
void ZDUI_Manager::RemoveAllControls() {
    while (m_controls.GetSize() > 0) Discard(m_controls[0]);
    while (m_unlisted.GetSize() > 0) Discard(m_unlisted[0]);
    m_controls.RemoveAll();
    m_names.RemoveAll();
    m_pHover = m_pPressed = nullptr;
}

// Takes a control out of both arrays, the name map, the groups, and the hover and press pointers
// before it is deleted or put aside. Anything new that stores control pointers has to be cleared
// here too.
void ZDUI_Manager::Discard(ZDUI_Control* pControl) {
    const INT_PTR at = IndexOf(pControl);
    if (at >= 0) m_controls.RemoveAt(at);
    for (INT_PTR i = 0; i < m_unlisted.GetSize(); ++i) {
        if (m_unlisted[i] == pControl) {
            m_unlisted.RemoveAt(i);
            break;
        }
    }
    // No name, group, hover or press may refer to it any more.
    CStringArray names;
    for (POSITION pos = m_names.GetStartPosition(); pos != nullptr;) {
        CString name;
        ZDUI_Control* pNamed = nullptr;
        m_names.GetNextAssoc(pos, name, pNamed);
        // Keys are collected first and removed afterwards, so the map does not change under the
        // walk. The search goes by pointer, as the control's current name need not be its key.
        if (pNamed == pControl) names.Add(name);
    }
    for (INT_PTR i = 0; i < names.GetSize(); ++i) m_names.RemoveKey(names[i]);
    // The group numbers are collected for the same reason: RemoveGroup erases a group that becomes
    // empty.
    CArray<WORD, WORD> groups;
    for (POSITION pos = m_groups.GetStartPosition(); pos != nullptr;) {
        WORD group = 0;
        CPtrArray* pArray = nullptr;
        m_groups.GetNextAssoc(pos, group, pArray);
        groups.Add(group);
    }
    for (INT_PTR i = 0; i < groups.GetSize(); ++i) RemoveGroup(groups[i], pControl);
    if (pControl == m_pHover) {
        // m_toolInfo may still hold the text pointer obtained from this control, so the tip is
        // switched off while the control exists.
        HideTooltip();
        m_pHover = nullptr;
    }
    if (pControl == m_pPressed) m_pPressed = nullptr;

    if (m_nDispatchDepth > 0) {
        // A handler of this control may still be on the stack: delete it later.
        pControl->SetManager(nullptr);
        // The list is emptied when the outermost DispatchScope ends, or by the manager's
        // destructor.
        m_discarded.Add(pControl);
    } else {
        delete pControl;
    }
}

// A pointer leaves the list before its control is deleted, and the size is read again each round,
// so the list stays valid even if a destructor changes it.
void ZDUI_Manager::DeleteDiscarded() {
    while (m_discarded.GetSize() > 0) {
        ZDUI_Control* pControl = m_discarded[m_discarded.GetSize() - 1];
        m_discarded.RemoveAt(m_discarded.GetSize() - 1);
        delete pControl;
    }
}

// --- radio groups ---------------------------------------------------------------------

bool ZDUI_Manager::AddGroup(WORD group, ZDUI_Control* pControl) {
    CPtrArray* pArray = nullptr;
    // A control enters a group once; a repeat gives false. The first member creates the array,
    // which the map holds as a raw pointer and the manager must delete.
    if (m_groups.Lookup(group, pArray)) {
        for (INT_PTR i = 0; i < pArray->GetSize(); ++i)
            if (pArray->GetAt(i) == pControl) return false;
        pArray->Add(pControl);
        return true;
    }
    pArray = new CPtrArray;
    pArray->Add(pControl);
    m_groups.SetAt(group, pArray);
    return true;
}

// The array remains the manager's and is deleted when its last member leaves, so callers should
// not keep the pointer.
CPtrArray* ZDUI_Manager::GetGroup(WORD group) {
    CPtrArray* pArray = nullptr;
    return m_groups.Lookup(group, pArray) ? pArray : nullptr;
}

void ZDUI_Manager::RemoveGroup(WORD group, ZDUI_Control* pControl) {
    CPtrArray* pArray = nullptr;
    if (!m_groups.Lookup(group, pArray)) return;
    for (INT_PTR i = 0; i < pArray->GetSize(); ++i) {
        if (pArray->GetAt(i) == pControl) {
            pArray->RemoveAt(i);
            break;
        }
    }
    // Empty groups are not kept, so a successful lookup means at least one member.
    if (pArray->GetSize() == 0) {
        delete pArray;
        m_groups.RemoveKey(group);
    }
}

// Frees the arrays and leaves the member controls alone. The entries hold dead pointers until
// RemoveAll, so nothing may look up a group in between.
void ZDUI_Manager::RemoveAllGroups() {
    for (POSITION pos = m_groups.GetStartPosition(); pos != nullptr;) {
        WORD group = 0;
        CPtrArray* pArray = nullptr;
        m_groups.GetNextAssoc(pos, group, pArray);
        delete pArray;
    }
    m_groups.RemoveAll();
}

// --- painting -------------------------------------------------------------------------

void ZDUI_Manager::PaintControls(CDC* pDC) {
    CRect clip;
    pDC->GetClipBox(&clip);
    for (INT_PTR i = 0; i < m_controls.GetSize(); ++i) {
        ZDUI_Control* pControl = m_controls[i];
        const CRect pos = pControl->GetPos();
        // A control outside the clip box is skipped: with a clip of (0,0,50,50), one at
        // (60,0,90,20) is not painted. An empty clip box turns the test off. Controls paint in
        // array order, so a later one covers an earlier one.
        CRect overlap;
        // Invisible controls are called too: each paint step checks visibility.
        if (clip.IsRectEmpty() || overlap.IntersectRect(&clip, &pos)) pControl->DoPaint(pDC);
    }
}
