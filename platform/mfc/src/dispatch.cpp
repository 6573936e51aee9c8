// IDispatch over a CCmdTarget's dispatch map.
#include "afx_internal.h"

#include <vector>

namespace {

// DISPIDs: the map's level (0 = the object's own class) in the high word and the
// entry's place + 1 in the low word.
const AFX_DISPMAP_ENTRY* EntryOf(const AFX_DISPMAP* map, DISPID id) {
    // For example, 0x00010003 gives level 1 and index 2: the third entry in the map of the direct
    // base class. The unsigned cast keeps a negative ID from yielding a negative level.
    int level = (int)((unsigned)id >> 16), index = (int)(id & 0xFFFF) - 1;
    for (; map != nullptr && level > 0; --level) map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr;
    // DISPID 0 gives index -1 and is refused here, as is a level beyond the last base map.
    if (map == nullptr || index < 0) return nullptr;
    // Walking up to the null name that ends the table keeps an index that is too large from
    // reading past it.
    for (int i = 0; map->lpEntries[i].lpszName != nullptr; ++i)
        if (i == index) return &map->lpEntries[i];
    return nullptr;
}

// A reference-counted IDispatch that is separate from its CCmdTarget, so clients may hold it after
// the target is gone. The count starts at 1 for the reference kept in m_pDispatch.
class CmdTargetDispatch : public IDispatch {
public:
    explicit CmdTargetDispatch(CCmdTarget* target, const AFX_DISPMAP* map) : m_target(target), m_map(map) {}
    virtual ~CmdTargetDispatch() = default;
    // Called when the target is destroyed; from then on Invoke answers DISP_E_MEMBERNOTFOUND.
    void Detach() { m_target = nullptr; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (ppv == nullptr) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
            *ppv = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return (ULONG)InterlockedIncrement(&m_refs); }
    ULONG STDMETHODCALLTYPE Release() override {
        LONG n = InterlockedDecrement(&m_refs);
        if (n == 0) delete this;
        // The count comes from the local copy, since the object may already be deleted.
        return (ULONG)n;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Searches from the object's own class towards the base, ignoring case, so a derived entry
    // hides a base entry of the same name. Further names would be parameter names, which the map
    // does not hold: they stay DISPID_UNKNOWN and the call returns DISP_E_UNKNOWNNAME, even though
    // ids[0] is filled in.
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
        for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
        int level = 0;
        for (const AFX_DISPMAP* map = m_map; map != nullptr;
             map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr, ++level)
            for (int i = 0; map->lpEntries[i].lpszName != nullptr; ++i)
                if (_wcsicmp(map->lpEntries[i].lpszName, names[0]) == 0) {
                    // The second entry of the object's own class becomes 0x00000002. EntryOf
                    // undoes this packing, so the two must change together.
                    ids[0] = (DISPID)((level << 16) | (i + 1));
                    return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
                }
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO*, UINT* argError) override {
        const AFX_DISPMAP_ENTRY* entry = EntryOf(m_map, id);
        if (entry == nullptr || m_target == nullptr) return DISP_E_MEMBERNOTFOUND;
        // A call that asks only for a property put is refused.
        if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
        // The parameter string holds one VARTYPE byte per argument and ends at a zero byte, so its
        // length is the argument count.
        const UINT wanted = (UINT)strlen(entry->pbParams);
        const UINT given = params ? params->cArgs : 0;
        if (given != wanted) return DISP_E_BADPARAMCOUNT;
        // DISPPARAMS holds the arguments last first.
        std::vector<VARIANT> args(wanted);
        HRESULT hr = S_OK;
        UINT converted = 0;
        for (; converted < wanted && SUCCEEDED(hr); ++converted) {
            VariantInit(&args[converted]);
            VARTYPE vt = (VARTYPE)(unsigned char)entry->pbParams[converted];
            // With three arguments, the first comes from rgvarg[2] and the last from rgvarg[0].
            VARIANT* source = &params->rgvarg[wanted - 1 - converted];
            // An argument declared as VT_VARIANT is passed on in whatever type the caller used.
            hr = vt == VT_VARIANT ? VariantCopy(&args[converted], source)
                                  : VariantChangeType(&args[converted], source, 0, vt);
            if (FAILED(hr) && argError) *argError = wanted - 1 - converted;
        }
        if (SUCCEEDED(hr)) {
            if (result) VariantInit(result);
            hr = entry->pfn(m_target, args.data(), entry->vtReturn, result);
        }
        // The loop also counts an argument whose conversion failed; it was initialised first, so
        // it can be cleared too.
        for (UINT i = 0; i < converted; ++i) VariantClear(&args[i]);
        return FAILED(hr) ? DISP_E_TYPEMISMATCH : hr;
    }

private:
    LONG m_refs = 1;
    CCmdTarget* m_target;
    const AFX_DISPMAP* m_map;
};

}  // namespace

CCmdTarget::~CCmdTarget() {
    if (m_pDispatch != nullptr) {
        // Detach comes before Release because a client's reference may keep the dispatch object
        // alive beyond this destructor.
        static_cast<CmdTargetDispatch*>(m_pDispatch)->Detach();
        m_pDispatch->Release();
    }
}

// The root of each map chain: an empty table with no base map, which ends the walks.
const AFX_DISPMAP* CCmdTarget::GetThisDispatchMap() {
    static const AFX_DISPMAP_ENTRY entries[] = {{nullptr, VT_EMPTY, nullptr, nullptr}};
    static const AFX_DISPMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_DISPMAP* CCmdTarget::GetDispatchMap() const { return GetThisDispatchMap(); }

void CCmdTarget::EnableAutomation() {
    if (m_pDispatch == nullptr) m_pDispatch = new CmdTargetDispatch(this, GetDispatchMap());
}

// Returns null until EnableAutomation has run. Without bAddRef the caller gets a borrowed pointer
// and must not release it.
LPDISPATCH CCmdTarget::GetIDispatch(BOOL bAddRef) {
    if (m_pDispatch != nullptr && bAddRef) m_pDispatch->AddRef();
    return m_pDispatch;
}

const AFX_DISPMAP_ENTRY* CCmdTarget::FindDispatchEntry(LPCWSTR name) const {
    for (const AFX_DISPMAP* map = GetDispatchMap(); map != nullptr;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_DISPMAP_ENTRY* e = map->lpEntries; e->lpszName != nullptr; ++e)
            if (_wcsicmp(e->lpszName, name) == 0) return e;
    return nullptr;
}
