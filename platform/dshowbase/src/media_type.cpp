/*
 * Copies, frees, compares and matches AM_MEDIA_TYPE structures, whose format block is task memory
 * and whose pUnk is a counted reference. CopyMediaType and FreeMediaType carry the ownership
 * rules, and the heap functions and CMediaType's constructors, assignments and destructor rely on
 * them. A CMediaType that cannot copy its source falls back to InitMediaType, so it ends up empty
 * instead of half filled.
 */
#include "dshowbase/media_type.h"

#include <string.h>

// Both owned members are cleared after release, so a second call does nothing. The structure
// itself stays with the caller.
void FreeMediaType(AM_MEDIA_TYPE& mt) {
    if (mt.cbFormat != 0 && mt.pbFormat != nullptr) CoTaskMemFree(mt.pbFormat);
    mt.cbFormat = 0;
    mt.pbFormat = nullptr;
    if (mt.pUnk != nullptr) {
        mt.pUnk->Release();
        mt.pUnk = nullptr;
    }
}

void DeleteMediaType(AM_MEDIA_TYPE* pmt) {
    if (pmt == nullptr) return;
    FreeMediaType(*pmt);
    CoTaskMemFree(pmt);
}

// Overwrites dst without freeing what it held, so callers pass raw memory or a structure already
// emptied by FreeMediaType.
HRESULT CopyMediaType(AM_MEDIA_TYPE* dst, const AM_MEDIA_TYPE* src) {
    *dst = *src;
    if (src->cbFormat != 0 && src->pbFormat != nullptr) {
        dst->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(src->cbFormat));
        if (dst->pbFormat == nullptr) {
            dst->cbFormat = 0;
            // The plain structure copy brought over src's pointer without a reference of its own;
            // left in place, a later FreeMediaType would release src's reference.
            dst->pUnk = nullptr;
            return E_OUTOFMEMORY;
        }
        memcpy(dst->pbFormat, src->pbFormat, src->cbFormat);
    } else {
        dst->cbFormat = 0;
        dst->pbFormat = nullptr;
    }
    if (dst->pUnk != nullptr) dst->pUnk->AddRef();
    return S_OK;
}

AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* src) {
    auto* pmt = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
    if (pmt == nullptr) return nullptr;
    if (FAILED(CopyMediaType(pmt, src))) {
        CoTaskMemFree(pmt);
        return nullptr;
    }
    return pmt;
}

CMediaType::CMediaType() : AM_MEDIA_TYPE() {
    InitMediaType();
}

CMediaType::CMediaType(const GUID* type) : CMediaType() {
    majortype = *type;
}

// The base is zeroed first because InitMediaType, on the failure path, frees whatever the members
// point to.
CMediaType::CMediaType(const AM_MEDIA_TYPE& src) : AM_MEDIA_TYPE() {
    if (FAILED(CopyMediaType(this, &src))) InitMediaType();
}

CMediaType::CMediaType(const CMediaType& src) : CMediaType(static_cast<const AM_MEDIA_TYPE&>(src)) {}

CMediaType& CMediaType::operator=(const AM_MEDIA_TYPE& src) {
    // Assigning an object to itself would otherwise free the format block before it is copied.
    if (&src != this) {
        FreeMediaType(*this);
        if (FAILED(CopyMediaType(this, &src))) InitMediaType();
    }
    return *this;
}

CMediaType& CMediaType::operator=(const CMediaType& src) {
    return *this = static_cast<const AM_MEDIA_TYPE&>(src);
}

CMediaType::~CMediaType() {
    FreeMediaType(*this);
}

// Sample size, the two flags and pUnk take no part in equality.
bool CMediaType::operator==(const CMediaType& other) const {
    return IsEqualGUID(majortype, other.majortype) && IsEqualGUID(subtype, other.subtype) &&
           IsEqualGUID(formattype, other.formattype) && cbFormat == other.cbFormat &&
           (cbFormat == 0 || memcmp(pbFormat, other.pbFormat, cbFormat) == 0);
}

bool CMediaType::IsValid() const {
    return !IsEqualGUID(majortype, GUID_NULL);
}

bool CMediaType::IsPartiallySpecified() const {
    return IsEqualGUID(majortype, GUID_NULL) || IsEqualGUID(subtype, GUID_NULL) ||
           IsEqualGUID(formattype, GUID_NULL);
}

// GUID_NULL in the partial type is a wildcard. The format block is compared only when the partial
// type names a format type, and then length and bytes must agree exactly.
bool CMediaType::MatchesPartial(const CMediaType* partial) const {
    if (!IsEqualGUID(partial->majortype, GUID_NULL) && !IsEqualGUID(partial->majortype, majortype)) return false;
    if (!IsEqualGUID(partial->subtype, GUID_NULL) && !IsEqualGUID(partial->subtype, subtype)) return false;
    if (!IsEqualGUID(partial->formattype, GUID_NULL)) {
        if (!IsEqualGUID(partial->formattype, formattype)) return false;
        if (partial->cbFormat != cbFormat) return false;
        if (cbFormat != 0 && memcmp(partial->pbFormat, pbFormat, cbFormat) != 0) return false;
    }
    return true;
}

void CMediaType::SetSampleSize(ULONG size) {
    if (size == 0) {
        SetVariableSize();
    } else {
        bFixedSizeSamples = TRUE;
        lSampleSize = size;
    }
}

// Returns a zeroed block. An existing block of the same length is reused; otherwise the new one is
// allocated before the old one is freed, so a failed allocation leaves the current format intact.
BYTE* CMediaType::AllocFormatBuffer(ULONG length) {
    if (cbFormat == length && pbFormat != nullptr) {
        memset(pbFormat, 0, length);
        return pbFormat;
    }
    auto* block = static_cast<BYTE*>(CoTaskMemAlloc(length));
    if (block == nullptr) return nullptr;
    memset(block, 0, length);
    if (cbFormat != 0 && pbFormat != nullptr) CoTaskMemFree(pbFormat);
    pbFormat = block;
    cbFormat = length;
    return block;
}

bool CMediaType::SetFormat(const BYTE* format, ULONG length) {
    BYTE* block = AllocFormatBuffer(length);
    if (block == nullptr) return false;
    memcpy(block, format, length);
    return true;
}

// Frees first, so the members must already be zeroed or valid when this is called.
void CMediaType::InitMediaType() {
    FreeMediaType(*this);
    majortype = GUID_NULL;
    subtype = GUID_NULL;
    formattype = GUID_NULL;
    bFixedSizeSamples = TRUE;
    bTemporalCompression = FALSE;
    lSampleSize = 1;
}
