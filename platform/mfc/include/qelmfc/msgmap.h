// Command targets and message maps. A message map is a static table of entries;
// each entry carries a small function that unpacks the message and calls the
// handler with MFC's signature. Maps chain to the base class's map.
#pragma once

#include "afx.h"
#include "qelmfc/dispatch.h"

#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019  // stands for every WM_CTLCOLORxxx in a map entry
#endif
#define WM_REFLECT_BASE 0xBC00  // a child's entries for messages reflected by its parent
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))

class CCmdTarget;

// The message being dispatched to one entry.
struct AFX_MSGCALL {
    UINT message;     // the window message (or WM_REFLECT_BASE + message when reflected)
    WPARAM wParam;
    LPARAM lParam;
    UINT nCode;       // notification code, or the CTLCOLOR_xxx kind for colour messages
    LRESULT lResult;  // what the window procedure returns
};

// Calls the handler; FALSE when the handler declined (reflected colour messages).
typedef BOOL (*AFX_MSGTHUNK)(CCmdTarget* pTarget, AFX_MSGCALL& call);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // 0 ends the table
    UINT nCode;     // notification code (WM_COMMAND, WM_NOTIFY and their reflections)
    UINT nID;       // first control or command id
    UINT nLastID;   // last id of the range
    AFX_MSGTHUNK pfnThunk;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (PASCAL* pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    const AFX_MSGMAP_ENTRY* pEntry;
};

class QELMFC_API CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override;

    // Makes the object answer IDispatch calls from its dispatch map.
    void EnableAutomation();
    // The object's IDispatch (with a new reference when bAddRef); null until
    // EnableAutomation. Callers that outlive the object get DISP_E_MEMBERNOTFOUND.
    LPDISPATCH GetIDispatch(BOOL bAddRef);
    // The entry of that name (compared without case) in this map or a base map.
    const AFX_DISPMAP_ENTRY* FindDispatchEntry(LPCWSTR name) const;

    // Routes a WM_COMMAND (nCode = notification code, CN_COMMAND for menus and
    // accelerators) to the entry of this object's map; TRUE when handled.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // First entry for (message, code, id) in this map or a base map.
    static const AFX_MSGMAP_ENTRY* PASCAL FindMessageEntry(const AFX_MSGMAP* pMap, UINT nMessage, UINT nCode, UINT nID);
    // Finds the entry and calls it; TRUE when an entry handled the message.
    BOOL DispatchToMap(UINT nMessage, UINT nCode, UINT nID, AFX_MSGCALL& call);

protected:
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
    static const AFX_DISPMAP* GetThisDispatchMap();
    virtual const AFX_DISPMAP* GetDispatchMap() const;

private:
    IDispatch* m_pDispatch = nullptr;
};

#define DECLARE_MESSAGE_MAP()                                \
protected:                                                   \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();     \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                             \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }      \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() {                               \
        typedef theClass ThisClass;                                                        \
        typedef baseClass TheBaseClass;                                                    \
        (void)static_cast<ThisClass*>(nullptr);                                            \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                  \
            { 0, 0, 0, 0, nullptr } };                                                     \
        static const AFX_MSGMAP messageMap = { &TheBaseClass::GetThisMessageMap,           \
                                               &_messageEntries[0] };                      \
        return &messageMap;                                                                \
    }

// One entry whose body sees `self` (the object as ThisClass*), `w`, `l` (the
// message parameters) and `call` (for the result).
#define QELMFC_ENTRY(msg, code, id, lastId, ...)                                           \
    { (UINT)(msg), (UINT)(code), (UINT)(id), (UINT)(lastId),                               \
      [](CCmdTarget* pTarget_, AFX_MSGCALL& call) -> BOOL {                                \
          ThisClass* self = static_cast<ThisClass*>(pTarget_);                             \
          WPARAM w = call.wParam; LPARAM l = call.lParam;                                  \
          (void)self; (void)w; (void)l;                                                    \
          __VA_ARGS__;                                                                     \
          return TRUE; } },

#define QELMFC_WM(msg, ...) QELMFC_ENTRY(msg, 0, 0, 0, __VA_ARGS__)

// --- window messages ---
#define ON_WM_PAINT() QELMFC_WM(WM_PAINT, self->OnPaint())
#define ON_WM_ERASEBKGND() QELMFC_WM(WM_ERASEBKGND, call.lResult = self->OnEraseBkgnd(CDC::FromHandle((HDC)w)))
#define ON_WM_SIZE() QELMFC_WM(WM_SIZE, self->OnSize((UINT)w, (int)LOWORD(l), (int)HIWORD(l)))
#define ON_WM_SIZING() QELMFC_WM(WM_SIZING, self->OnSizing((UINT)w, (LPRECT)l); call.lResult = TRUE)
#define ON_WM_CREATE() QELMFC_WM(WM_CREATE, call.lResult = (LRESULT)self->OnCreate((LPCREATESTRUCT)l))
#define ON_WM_DESTROY() QELMFC_WM(WM_DESTROY, self->OnDestroy())
#define ON_WM_NCDESTROY() QELMFC_WM(WM_NCDESTROY, self->OnNcDestroy())
#define ON_WM_CLOSE() QELMFC_WM(WM_CLOSE, self->OnClose())
#define ON_WM_MOUSEMOVE() QELMFC_WM(WM_MOUSEMOVE, self->OnMouseMove((UINT)w, CPoint(l)))
#define ON_WM_LBUTTONDOWN() QELMFC_WM(WM_LBUTTONDOWN, self->OnLButtonDown((UINT)w, CPoint(l)))
#define ON_WM_LBUTTONUP() QELMFC_WM(WM_LBUTTONUP, self->OnLButtonUp((UINT)w, CPoint(l)))
#define ON_WM_LBUTTONDBLCLK() QELMFC_WM(WM_LBUTTONDBLCLK, self->OnLButtonDblClk((UINT)w, CPoint(l)))
#define ON_WM_RBUTTONDOWN() QELMFC_WM(WM_RBUTTONDOWN, self->OnRButtonDown((UINT)w, CPoint(l)))
#define ON_WM_RBUTTONUP() QELMFC_WM(WM_RBUTTONUP, self->OnRButtonUp((UINT)w, CPoint(l)))
#define ON_WM_RBUTTONDBLCLK() QELMFC_WM(WM_RBUTTONDBLCLK, self->OnRButtonDblClk((UINT)w, CPoint(l)))
#define ON_WM_MOUSEWHEEL() \
    QELMFC_WM(WM_MOUSEWHEEL, call.lResult = self->OnMouseWheel(GET_KEYSTATE_WPARAM(w), GET_WHEEL_DELTA_WPARAM(w), CPoint(l)))
#define ON_WM_MOUSEACTIVATE() \
    QELMFC_WM(WM_MOUSEACTIVATE, call.lResult = self->OnMouseActivate(CWnd::FromHandle((HWND)w), LOWORD(l), HIWORD(l)))
#define ON_WM_MOUSEHOVER() QELMFC_WM(WM_MOUSEHOVER, self->OnMouseHover((UINT)w, CPoint(l)))
#define ON_WM_MOUSELEAVE() QELMFC_WM(WM_MOUSELEAVE, self->OnMouseLeave())
#define ON_WM_SETCURSOR() \
    QELMFC_WM(WM_SETCURSOR, call.lResult = self->OnSetCursor(CWnd::FromHandle((HWND)w), LOWORD(l), HIWORD(l)))
#define ON_WM_CONTEXTMENU() QELMFC_WM(WM_CONTEXTMENU, self->OnContextMenu(CWnd::FromHandle((HWND)w), CPoint(l)))
#define ON_WM_TIMER() QELMFC_WM(WM_TIMER, self->OnTimer((UINT_PTR)w))
#define ON_WM_CHAR() QELMFC_WM(WM_CHAR, self->OnChar((UINT)w, LOWORD(l), HIWORD(l)))
#define ON_WM_KEYDOWN() QELMFC_WM(WM_KEYDOWN, self->OnKeyDown((UINT)w, LOWORD(l), HIWORD(l)))
#define ON_WM_KEYUP() QELMFC_WM(WM_KEYUP, self->OnKeyUp((UINT)w, LOWORD(l), HIWORD(l)))
#define ON_WM_GETDLGCODE() QELMFC_WM(WM_GETDLGCODE, call.lResult = (LRESULT)self->OnGetDlgCode())
#define ON_WM_SETFOCUS() QELMFC_WM(WM_SETFOCUS, self->OnSetFocus(CWnd::FromHandle((HWND)w)))
#define ON_WM_KILLFOCUS() QELMFC_WM(WM_KILLFOCUS, self->OnKillFocus(CWnd::FromHandle((HWND)w)))
#define ON_WM_CAPTURECHANGED() QELMFC_WM(WM_CAPTURECHANGED, self->OnCaptureChanged(CWnd::FromHandle((HWND)l)))
#define ON_WM_CTLCOLOR()                                                                   \
    QELMFC_WM(WM_CTLCOLOR, call.lResult = (LRESULT)self->OnCtlColor(CDC::FromHandle((HDC)w), \
                                                                     CWnd::FromHandle((HWND)l), call.nCode))
#define ON_WM_HSCROLL() \
    QELMFC_WM(WM_HSCROLL, self->OnHScroll(LOWORD(w), (UINT)HIWORD(w), CWnd::ScrollBarFromParam(l)))
#define ON_WM_VSCROLL() \
    QELMFC_WM(WM_VSCROLL, self->OnVScroll(LOWORD(w), (UINT)HIWORD(w), CWnd::ScrollBarFromParam(l)))
#define ON_WM_ACTIVATE() \
    QELMFC_WM(WM_ACTIVATE, self->OnActivate(LOWORD(w), CWnd::FromHandle((HWND)l), (BOOL)HIWORD(w)))
#define ON_WM_NCCALCSIZE() QELMFC_WM(WM_NCCALCSIZE, self->OnNcCalcSize((BOOL)w, (NCCALCSIZE_PARAMS*)l))
#define ON_WM_NCHITTEST() QELMFC_WM(WM_NCHITTEST, call.lResult = (LRESULT)self->OnNcHitTest(CPoint(l)))
#define ON_WM_NCACTIVATE() QELMFC_WM(WM_NCACTIVATE, call.lResult = self->OnNcActivate((BOOL)w))
#define ON_WM_NCPAINT() QELMFC_WM(WM_NCPAINT, self->OnNcPaint())
#define ON_WM_NCLBUTTONUP() QELMFC_WM(WM_NCLBUTTONUP, self->OnNcLButtonUp((UINT)w, CPoint(l)))
#define ON_WM_NCLBUTTONDOWN() QELMFC_WM(WM_NCLBUTTONDOWN, self->OnNcLButtonDown((UINT)w, CPoint(l)))
#define ON_WM_NCRBUTTONUP() QELMFC_WM(WM_NCRBUTTONUP, self->OnNcRButtonUp((UINT)w, CPoint(l)))
#define ON_WM_NCMOUSEMOVE() QELMFC_WM(WM_NCMOUSEMOVE, self->OnNcMouseMove((UINT)w, CPoint(l)))
#define ON_WM_NCMOUSELEAVE() QELMFC_WM(WM_NCMOUSELEAVE, self->OnNcMouseLeave())
#define ON_WM_ACTIVATEAPP() QELMFC_WM(WM_ACTIVATEAPP, self->OnActivateApp((BOOL)w, (DWORD)l))
#define ON_WM_INITMENUPOPUP() \
    QELMFC_WM(WM_INITMENUPOPUP, self->OnInitMenuPopup(CMenu::FromHandle((HMENU)w), (UINT)LOWORD(l), (BOOL)HIWORD(l)))
#define ON_WM_MENUCHAR() \
    QELMFC_WM(WM_MENUCHAR, call.lResult = self->OnMenuChar((UINT)LOWORD(w), (UINT)HIWORD(w), CMenu::FromHandle((HMENU)l)))
#define ON_WM_HELPINFO() QELMFC_WM(WM_HELP, call.lResult = self->OnHelpInfo((HELPINFO*)l))
#define ON_WM_SYSCOMMAND() QELMFC_WM(WM_SYSCOMMAND, self->OnSysCommand((UINT)w, l))
#define ON_WM_MEASUREITEM() \
    QELMFC_WM(WM_MEASUREITEM, self->OnMeasureItem((int)w, (LPMEASUREITEMSTRUCT)l); call.lResult = TRUE)
#define ON_WM_DRAWITEM() QELMFC_WM(WM_DRAWITEM, self->OnDrawItem((int)w, (LPDRAWITEMSTRUCT)l); call.lResult = TRUE)
#define ON_WM_QUERYDRAGICON() QELMFC_WM(WM_QUERYDRAGICON, call.lResult = (LRESULT)self->OnQueryDragIcon())

// --- commands, control notifications and custom messages ---
#define ON_COMMAND(id, memberFxn) QELMFC_ENTRY(WM_COMMAND, CN_COMMAND, id, id, self->memberFxn())
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    QELMFC_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, self->memberFxn((UINT)LOWORD(w)))
#define ON_CONTROL(wNotifyCode, id, memberFxn) QELMFC_ENTRY(WM_COMMAND, wNotifyCode, id, id, self->memberFxn())
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
    QELMFC_ENTRY(WM_NOTIFY, wNotifyCode, id, id, self->memberFxn((NMHDR*)l, &call.lResult))
#define ON_MESSAGE(message, memberFxn) QELMFC_WM(message, call.lResult = self->memberFxn(w, l))

// --- entries a control uses for what its parent reflects back to it ---
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
    QELMFC_ENTRY(WM_REFLECT_BASE + WM_COMMAND, wNotifyCode, 0, 0, self->memberFxn())
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
    QELMFC_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, wNotifyCode, 0, 0, self->memberFxn((NMHDR*)l, &call.lResult))
// The handler returns TRUE to keep the notification from the parent, FALSE to let
// the parent handle it as well.
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                       \
    QELMFC_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, wNotifyCode, 0, 0,                           \
                 if (!self->memberFxn((NMHDR*)l, &call.lResult)) return FALSE)
// The handler returns a brush, or null to leave the message to the parent.
#define ON_WM_CTLCOLOR_REFLECT()                                                           \
    QELMFC_WM(WM_REFLECT_BASE + WM_CTLCOLOR,                                               \
              call.lResult = (LRESULT)self->CtlColor(CDC::FromHandle((HDC)w), call.nCode); \
              if (call.lResult == 0) return FALSE)
#define ON_WM_DRAWITEM_REFLECT() QELMFC_WM(WM_REFLECT_BASE + WM_DRAWITEM, self->DrawItem((LPDRAWITEMSTRUCT)l); call.lResult = TRUE)
#define ON_WM_MEASUREITEM_REFLECT() \
    QELMFC_WM(WM_REFLECT_BASE + WM_MEASUREITEM, self->MeasureItem((LPMEASUREITEMSTRUCT)l); call.lResult = TRUE)
#define ON_WM_HSCROLL_REFLECT() QELMFC_WM(WM_REFLECT_BASE + WM_HSCROLL, self->HScroll(LOWORD(w), (UINT)HIWORD(w)))
#define ON_WM_VSCROLL_REFLECT() QELMFC_WM(WM_REFLECT_BASE + WM_VSCROLL, self->VScroll(LOWORD(w), (UINT)HIWORD(w)))
