// Message-map lookup and command routing.
#include "afx_internal.h"

// Finds the handler for a message or command in a target's chain of message maps and calls it. The
// search starts at the map GetMessageMap returns and follows pfnGetBaseMap until it is null, so an
// entry in a derived class wins over one in its base. DispatchToMap and OnCmdMsg share this
// search, and OnCmdMsg can also report the match without calling it.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* PASCAL CCmdTarget::FindMessageEntry(const AFX_MSGMAP* pMap, UINT nMessage, UINT nCode,
                                                            UINT nID) {
    for (; pMap != nullptr; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->nMessage != 0; ++e) {
            // Both ends of the id range count: an entry with nID 100 and nLastID 105 matches 100
            // and 105, but not 106.
            if (e->nMessage == nMessage && e->nCode == nCode && nID >= e->nID && nID <= e->nLastID) return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::DispatchToMap(UINT nMessage, UINT nCode, UINT nID, AFX_MSGCALL& call) {
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), nMessage, nCode, nID);
    return e != nullptr && e->pfnThunk(this, call);
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    (void)pExtra;
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), WM_COMMAND, (UINT)nCode, nID);
    if (e == nullptr) return FALSE;
    if (pHandlerInfo != nullptr) {
        // Only asks whether a handler exists.
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pEntry = e;
        return TRUE;
    }
    AFX_MSGCALL call = {WM_COMMAND, MAKEWPARAM(nID, nCode), 0, (UINT)nCode, 0};
    return e->pfnThunk(this, call);
}
