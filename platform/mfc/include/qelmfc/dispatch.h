// Automation dispatch maps: a CCmdTarget that calls EnableAutomation answers
// IDispatch calls from its dispatch map (DISP_FUNCTION entries), by name, with the
// arguments converted to the entry's parameter types.
#pragma once

#include <oaidl.h>
#include <oleauto.h>

#include <tuple>
#include <type_traits>
#include <utility>

// Builds static tables that tie a method name to a C++ member function, and the glue that calls
// the member with VARIANT arguments. The BEGIN, DISP_FUNCTION and END macros fill the table, and
// each row carries a DispThunk::Call generated for its member. That thunk casts the target,
// unpacks the arguments through CallMember and FromVariant, and packs the result with ToVariant.
// The arguments must already have the types the row names, since no step here converts or counts
// them.
class CCmdTarget;

// Parameter type strings: one byte per parameter (its VARTYPE).
#ifndef VTS_I4
#define VTS_NONE ""
#define VTS_I2 "\x02"
// Neighbouring string literals join, so VTS_I4 VTS_BSTR, written without a comma, makes a two-byte
// string that describes two parameters.
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_BSTR "\x08"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#endif

// Calls the member with the arguments (in call order, already of the entry's
// types) and stores its result as vtReturn in *result.
typedef HRESULT (*AFX_DISPTHUNK)(CCmdTarget* target, VARIANT* args, VARTYPE vtReturn, VARIANT* result);

struct AFX_DISPMAP_ENTRY {
    LPCWSTR lpszName;      // null ends the table
    VARTYPE vtReturn;
    const char* pbParams;  // VTS_ string
    AFX_DISPTHUNK pfn;
};

struct AFX_DISPMAP {
    // A function rather than a pointer to the table, which lets a lookup climb from a class to its
    // base one map at a time.
    const AFX_DISPMAP* (*pfnGetBaseMap)();
    const AFX_DISPMAP_ENTRY* lpEntries;
};

namespace qelmfc {

// Chooses the union field from the C++ type T and never looks at v.vt. Strings and whole VARIANTs
// are handed over without a copy, so the array of arguments keeps ownership.
template <class T>
T FromVariant(const VARIANT& v) {
    if constexpr (std::is_same<T, bool>::value) return v.boolVal != VARIANT_FALSE;
    else if constexpr (std::is_same<T, BSTR>::value || std::is_same<T, LPCWSTR>::value) return v.bstrVal;
    else if constexpr (std::is_same<T, VARIANT>::value || std::is_same<T, const VARIANT&>::value) return v;
    else if constexpr (std::is_floating_point<T>::value) return (T)v.dblVal;
    else return (T)v.lVal;
}

// Results come out as VT_BOOL, VT_R8 or VT_I4: a VT_R4 entry widens to VT_R8, and any other type
// code is stored as a LONG.
template <class R>
void ToVariant(R value, VARTYPE vt, VARIANT* out) {
    VariantInit(out);
    if (vt == VT_BOOL) {
        out->vt = VT_BOOL;
        out->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (vt == VT_R8 || vt == VT_R4) {
        out->vt = VT_R8;
        out->dblVal = (double)value;
    } else {
        out->vt = VT_I4;
        out->lVal = (LONG)value;
    }
}
// Overload resolution prefers this to the template for a BSTR. The string is not copied, so
// whoever clears the VARIANT frees it.
inline void ToVariant(BSTR value, VARTYPE, VARIANT* out) {
    VariantInit(out);
    out->vt = VT_BSTR;
    out->bstrVal = value;
}

template <class C, class R, class... A, size_t... I>
R CallMember(C* target, R (C::*fn)(A...), VARIANT* args, std::index_sequence<I...>) {
    (void)args;
    // Expands to args[0], args[1] and so on, one per parameter, so the array must hold at least
    // that many. decay turns a const VARIANT& parameter into VARIANT before the lookup.
    return (target->*fn)(FromVariant<typename std::decay<A>::type>(args[I])...);
}

template <class F, F fn>
struct DispThunk;

// Matches non-const member functions; the primary template has no body, so a const member in the
// table fails to compile.
template <class C, class R, class... A, R (C::*fn)(A...)>
struct DispThunk<R (C::*)(A...), fn> {
    static HRESULT Call(CCmdTarget* target, VARIANT* args, VARTYPE vtReturn, VARIANT* result) {
        C* self = static_cast<C*>(target);
        if constexpr (std::is_void<R>::value) {
            CallMember(self, fn, args, std::index_sequence_for<A...>());
            (void)vtReturn;
            if (result) VariantInit(result);
        } else {
            R r = CallMember(self, fn, args, std::index_sequence_for<A...>());
            VARIANT v;
            ToVariant(r, vtReturn, &v);
            // The old contents of *result are overwritten without being cleared. When the caller
            // wants no result, the value is cleared instead, so that a returned string does not
            // leak.
            if (result) *result = v;
            else VariantClear(&v);
        }
        return S_OK;
    }
};

}  // namespace qelmfc

#define DECLARE_DISPATCH_MAP()                             \
protected:                                                 \
    static const AFX_DISPMAP* GetThisDispatchMap();        \
    const AFX_DISPMAP* GetDispatchMap() const override;

#define BEGIN_DISPATCH_MAP(theClass, baseClass)                                            \
    const AFX_DISPMAP* theClass::GetDispatchMap() const { return GetThisDispatchMap(); }   \
    const AFX_DISPMAP* theClass::GetThisDispatchMap() {                                    \
        typedef theClass ThisClass;                                                        \
        typedef baseClass TheBaseClass;                                                    \
        (void)static_cast<ThisClass*>(nullptr);                                            \
        static const AFX_DISPMAP_ENTRY _dispatchEntries[] = {

// The member is passed both as a type and as a value, so an overloaded name would be ambiguous
// here.
#define DISP_FUNCTION(theClass, szExternalName, pfnMember, vtRetVal, vtsParams)            \
    {L##szExternalName, (VARTYPE)(vtRetVal), vtsParams,                                    \
     &qelmfc::DispThunk<decltype(&theClass::pfnMember), &theClass::pfnMember>::Call},

// The row with a null name ends the table, as no count is stored.
#define END_DISPATCH_MAP()                                                                 \
            {nullptr, VT_EMPTY, nullptr, nullptr}};                                        \
        static const AFX_DISPMAP dispatchMap = {&TheBaseClass::GetThisDispatchMap,         \
                                                &_dispatchEntries[0]};                     \
        return &dispatchMap;                                                               \
    }
