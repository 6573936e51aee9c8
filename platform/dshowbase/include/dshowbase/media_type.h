// AM_MEDIA_TYPE with owned format block, and the free functions for media types
// handed across COM calls (allocated with CoTaskMemAlloc).
#pragma once

#include <windows.h>
#include <strmif.h>

// Frees the format block and releases pUnk; the structure itself stays.
void FreeMediaType(AM_MEDIA_TYPE& mt);
// Frees a media type allocated with CoTaskMemAlloc, format block included.
void DeleteMediaType(AM_MEDIA_TYPE* pmt);
// Deep copy into dst (whose old contents are not freed); E_OUTOFMEMORY on failure.
HRESULT CopyMediaType(AM_MEDIA_TYPE* dst, const AM_MEDIA_TYPE* src);
// A CoTaskMemAlloc'ed deep copy (what IEnumMediaTypes::Next hands out), or null.
AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* src);

class CMediaType : public AM_MEDIA_TYPE {
public:
    CMediaType();
    explicit CMediaType(const GUID* majortype);
    CMediaType(const AM_MEDIA_TYPE& src);
    CMediaType(const CMediaType& src);
    CMediaType& operator=(const AM_MEDIA_TYPE& src);
    CMediaType& operator=(const CMediaType& src);
    ~CMediaType();

    bool operator==(const CMediaType& other) const;
    bool operator!=(const CMediaType& other) const { return !(*this == other); }

    // A type is valid once it names a major type.
    bool IsValid() const;
    // GUID_NULL in the major type, subtype or format type leaves that part open.
    bool IsPartiallySpecified() const;
    // Whether this complete type fits the (possibly partial) type given.
    bool MatchesPartial(const CMediaType* partial) const;

    const GUID* Type() const { return &majortype; }
    const GUID* Subtype() const { return &subtype; }
    const GUID* FormatType() const { return &formattype; }
    void SetType(const GUID* type) { majortype = *type; }
    void SetSubtype(const GUID* type) { subtype = *type; }
    void SetFormatType(const GUID* type) { formattype = *type; }
    void SetTemporalCompression(BOOL compressed) { bTemporalCompression = compressed; }
    void SetSampleSize(ULONG size);
    void SetVariableSize() { bFixedSizeSamples = FALSE; }

    // Replaces the format block with a zeroed one of the given length.
    BYTE* AllocFormatBuffer(ULONG length);
    bool SetFormat(const BYTE* format, ULONG length);
    BYTE* Format() const { return pbFormat; }
    ULONG FormatLength() const { return cbFormat; }

    // Empties the type (frees the format block).
    void InitMediaType();
};
