// Holds the window-less controls of one host window: owns them, paints them, finds
// them by id and by name, keeps the radio groups, routes the mouse to them and shows
// one tooltip. The array order is the paint order (later ones on top) and the
// hit-test order (earlier ones first).
#pragma once

#include "afxcoll.h"
#include "afxwin.h"
#include "skin/ZDUI_Control.h"

class AFX_EXT_CLASS ZDUI_Manager {
public:
    ZDUI_Manager();
    explicit ZDUI_Manager(CWnd* pUnused);
    ~ZDUI_Manager();
    ZDUI_Manager(const ZDUI_Manager&) = delete;
    ZDUI_Manager& operator=(const ZDUI_Manager&) = delete;

    // How a host deletes its manager: at once, or, while the manager is routing a
    // mouse message (a control's notification may destroy the host), the manager
    // lets go of its owner window now and is deleted when the routing ends.
    static void Delete(ZDUI_Manager* pManager);

    // Skin pictures named by attributes load from here: the folder of
    // ZDControls.dll with a separator, followed by the common path.
    void SetResPath(LPCWSTR path);
    void SetCommonPath(LPCWSTR path);
    CString GetResPath() const;

    void SetOwnerWnd(CWnd* pWnd);
    CWnd* GetOwnerWnd() const;
    void SetWndSize(int cx, int cy);
    const CSize& GetWndSize() const;
    HWND GetTooltipHwnd() const;
    // Asks for WM_MOUSEHOVER and WM_MOUSELEAVE on the host window; hover comes
    // after the tooltip's initial delay, or hoverWithoutTooltipMs without one.
    bool TrackHoverAndLeave(HWND window, DWORD hoverWithoutTooltipMs) const;
    void SetFont(CFont* pFont);

    // The manager owns the control from now on. It is painted and hit-tested
    // unless another control has its id; its name is registered unless empty or taken.
    void AddControl(ZDUI_Control* pControl);
    ZDUI_Control* GetControlFromID(UINT nID);
    ZDUI_Control* GetControlFromName(LPCWSTR name);
    bool ModifyNameHash(ZDUI_Control* pControl, LPCWSTR oldName, LPCWSTR newName);
    // Removes and deletes the control. A control removed while the mouse message
    // that reached it is still being handled is deleted when that handling ends.
    void RemoveControl(UINT nID);
    void RemoveControl(LPCWSTR name);
    void RemoveAllControls();

    // Restyles existing controls from the named window of a skin XML file: each
    // element reaches the control of its "id" when the classes pair. True when the
    // window element was found.
    bool UpdateSkinInfo(LPCWSTR skinFile, LPCWSTR windowName);

    bool AddGroup(WORD group, ZDUI_Control* pControl);
    CPtrArray* GetGroup(WORD group);
    void RemoveGroup(WORD group, ZDUI_Control* pControl);
    void RemoveAllGroups();

    // Calls DoPaint of every control that reaches into the DC's clip box (all
    // when the clip box is empty).
    void PaintControls(CDC* pDC);

    // Mouse routing; points are client coordinates of the owner window.
    void OnMouseMove(const CPoint& point);
    void OnMouseLeave();
    // Shows the tooltip of the control under the cursor.
    void OnMouseHover();
    bool OnLButtonDown(const CPoint& point);
    void OnLButtonUp(const CPoint& point);
    void OnRButtonDown(const CPoint& point);
    void OnRButtonUp(const CPoint& point);
    // TRUE when a label, edit or combo box under the point chose the cursor.
    bool OnMouseCursor(const CPoint& point);

private:
    // Counts the mouse handling in progress; removals wait until it ends.
    class DispatchScope;
    friend class DispatchScope;

    INT_PTR IndexOf(const ZDUI_Control* pControl) const;
    // Takes the control out of the array, the name map and every group, and
    // forgets it as the hover or pressed control; then deletes it or, during mouse
    // handling, keeps it for deletion when the handling ends.
    void Discard(ZDUI_Control* pControl);
    void DeleteDiscarded();
    void HideTooltip();

    CArray<ZDUI_Control*, ZDUI_Control*> m_controls;
    CMap<CString, LPCWSTR, ZDUI_Control*, ZDUI_Control*> m_names;
    CMap<WORD, WORD, CPtrArray*, CPtrArray*> m_groups;
    CWnd* m_pOwner;
    ZDUI_Control* m_pHover;
    ZDUI_Control* m_pPressed;
    CSize m_szWnd;
    CString m_strResPath;
    CString m_strCommonPath;
    HWND m_hTooltip;
    TTTOOLINFOW m_toolInfo;

    // Controls added under an id that another control has: owned (deleted with
    // the manager) but neither painted nor hit-tested.
    CArray<ZDUI_Control*, ZDUI_Control*> m_unlisted;
    CArray<ZDUI_Control*, ZDUI_Control*> m_discarded;
    int m_nDispatchDepth;
    bool m_bDeleteWhenIdle;  // Delete was called during mouse routing
};
