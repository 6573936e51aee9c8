// CStringT: the reference-counted, copy-on-write string of the layer (CStringW,
// CStringA; CString is the wide one). The character data lives in blocks that the
// layer's DLL allocates, so strings pass by value between our modules.
#pragma once

#include "qelmfc/config.h"
#include <stdarg.h>
#include <oleauto.h>
#include <utility>

// Header in front of every string's characters.
struct CStringData {
    volatile LONG nRefs;  // -1: the shared empty block, never freed
    int nDataLength;      // characters, without the terminator
    int nAllocLength;     // characters that fit, without the terminator
    // The characters start right behind the header, so CStringT can keep a bare character pointer
    // and step back one header to find these counts.
    void* data() { return this + 1; }
};

QELMFC_API CStringData* AFXAPI AfxStringAllocData(int nChars, int nCharSize);
QELMFC_API void AFXAPI AfxStringFreeData(CStringData* pData);
QELMFC_API CStringData* AFXAPI AfxStringNilData();
// vsprintf into a fresh block; the Microsoft conventions apply (%s is the
// string's own width, %S the other one).
QELMFC_API int AFXAPI AfxStringFormatLength(const wchar_t* fmt, va_list args);
QELMFC_API int AFXAPI AfxStringFormatLength(const char* fmt, va_list args);
QELMFC_API void AFXAPI AfxStringFormatInto(wchar_t* dst, int n, const wchar_t* fmt, va_list args);
QELMFC_API void AFXAPI AfxStringFormatInto(char* dst, int n, const char* fmt, va_list args);
// Converts between the thread's ANSI code page and UTF-16: returns the length
// written (or needed when dst is null).
QELMFC_API int AFXAPI AfxStringConvert(wchar_t* dst, int dstLen, const char* src, int srcLen, UINT codePage);
QELMFC_API int AFXAPI AfxStringConvert(char* dst, int dstLen, const wchar_t* src, int srcLen, UINT codePage);
// Loads a string resource from the module AfxFindResourceHandle names.
QELMFC_API int AFXAPI AfxStringLoadResource(UINT nID, const wchar_t** ppText);

namespace qelmfc {

// Declared without a general definition, so CStringT compiles just for the two character types
// specialized below.
template <typename T> struct CharTraits;

template <> struct CharTraits<wchar_t> {
    typedef char Other;
    // Null counts as length 0, which lets the callers below treat it as empty text.
    static int Length(const wchar_t* s) { return s ? (int)wcslen(s) : 0; }
    // Works on code units and stops at the first null, as do the searches below, so text behind an
    // embedded null is not seen.
    static int Compare(const wchar_t* a, const wchar_t* b) { return wcscmp(a, b); }
    static int CompareNoCase(const wchar_t* a, const wchar_t* b) { return _wcsicmp(a, b); }
    static const wchar_t* FindChar(const wchar_t* s, wchar_t c) { return wcschr(s, c); }
    static const wchar_t* FindString(const wchar_t* s, const wchar_t* sub) { return wcsstr(s, sub); }
    static const wchar_t* FindCharRev(const wchar_t* s, wchar_t c) { return wcsrchr(s, c); }
    static int SpanIncluding(const wchar_t* s, const wchar_t* set) { return (int)wcsspn(s, set); }
    static int SpanExcluding(const wchar_t* s, const wchar_t* set) { return (int)wcscspn(s, set); }
    static bool IsSpace(wchar_t c) { return iswspace(c) != 0; }
    static void MakeLower(wchar_t* s, int n) { if (n > 0) CharLowerBuffW(s, n); }
    static void MakeUpper(wchar_t* s, int n) { if (n > 0) CharUpperBuffW(s, n); }
};

template <> struct CharTraits<char> {
    typedef wchar_t Other;
    static int Length(const char* s) { return s ? (int)strlen(s) : 0; }
    static int Compare(const char* a, const char* b) { return strcmp(a, b); }
    static int CompareNoCase(const char* a, const char* b) { return _stricmp(a, b); }
    static const char* FindChar(const char* s, char c) { return strchr(s, c); }
    static const char* FindString(const char* s, const char* sub) { return strstr(s, sub); }
    static const char* FindCharRev(const char* s, char c) { return strrchr(s, c); }
    static int SpanIncluding(const char* s, const char* set) { return (int)strspn(s, set); }
    static int SpanExcluding(const char* s, const char* set) { return (int)strcspn(s, set); }
    // Accepts the space and codes 9 to 13 (tab, line feed, vertical tab, form feed, carriage
    // return). Where char is signed, bytes from 0x80 up are negative and fail both tests; passing
    // them straight to isspace would be undefined.
    static bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    static void MakeLower(char* s, int n) { if (n > 0) CharLowerBuffA(s, n); }
    static void MakeUpper(char* s, int n) { if (n > 0) CharUpperBuffA(s, n); }
};

}  // namespace qelmfc

template <typename T>
class CStringT {
    typedef qelmfc::CharTraits<T> Traits;
    typedef typename Traits::Other OtherChar;

public:
    typedef T XCHAR;
    typedef T* PXSTR;
    typedef const T* PCXSTR;
    typedef OtherChar YCHAR;
    typedef const OtherChar* PCYSTR;

    // Starts on the shared empty block rather than on null, so GetString, GetLength and the
    // destructor need no null test.
    CStringT() : m_pszData(Nil()) {}
    CStringT(const CStringT& src) : m_pszData(Nil()) { AssignData(src); }
    // Takes over the block with its reference, so the count does not change. src goes back to the
    // shared empty block, or its destructor would release the text that has just moved.
    CStringT(CStringT&& src) noexcept : m_pszData(src.m_pszData) { src.m_pszData = Nil(); }
    // A pointer that is really a resource id (MAKEINTRESOURCE) loads that string.
    CStringT(const T* psz) : m_pszData(Nil()) {
        // IS_INTRESOURCE holds when the bits above the low 16 are zero. Null passes that test too,
        // so it is excluded here and ends up in Assign as empty text.
        if (psz != nullptr && IS_INTRESOURCE(psz))
            LoadString((UINT)(UINT_PTR)psz);
        else
            Assign(psz, Traits::Length(psz));
    }
    CStringT(const OtherChar* psz) : m_pszData(Nil()) {
        if (psz != nullptr && IS_INTRESOURCE(psz))
            LoadString((UINT)(UINT_PTR)psz);
        else
            AssignOther(psz, qelmfc::CharTraits<OtherChar>::Length(psz));
    }
    CStringT(const T* pch, int nLength) : m_pszData(Nil()) { Assign(pch, nLength); }
    CStringT(const OtherChar* pch, int nLength) : m_pszData(Nil()) { AssignOther(pch, nLength); }
    CStringT(T ch, int nRepeat = 1) : m_pszData(Nil()) {
        if (nRepeat > 0) {
            T* p = GetBuffer(nRepeat);
            for (int i = 0; i < nRepeat; ++i) p[i] = ch;
            ReleaseBuffer(nRepeat);
        }
    }
    CStringT(const CStringT<OtherChar>& src) : m_pszData(Nil()) { AssignOther(src.GetString(), src.GetLength()); }
    ~CStringT() { Release(GetData()); }

    // --- assignment and concatenation ---
    CStringT& operator=(const CStringT& src) { AssignData(src); return *this; }
    CStringT& operator=(CStringT&& src) noexcept {
        // Without the self test, a string moved onto itself would release its own block and lose
        // its text.
        if (this != &src) { Release(GetData()); m_pszData = src.m_pszData; src.m_pszData = Nil(); }
        return *this;
    }
    // Unlike the constructor, this reads psz as text even when its value looks like a resource id.
    // psz may point into this string, because Assign copies before it releases the old block.
    CStringT& operator=(const T* psz) { Assign(psz, Traits::Length(psz)); return *this; }
    CStringT& operator=(const OtherChar* psz) { AssignOther(psz, qelmfc::CharTraits<OtherChar>::Length(psz)); return *this; }
    CStringT& operator=(T ch) { Assign(&ch, 1); return *this; }
    CStringT& operator=(const CStringT<OtherChar>& src) { AssignOther(src.GetString(), src.GetLength()); return *this; }

    CStringT& operator+=(const CStringT& s) { Append(s); return *this; }
    CStringT& operator+=(const T* psz) { Append(psz); return *this; }
    CStringT& operator+=(const OtherChar* psz) { Append(CStringT(psz)); return *this; }
    CStringT& operator+=(T ch) { AppendChar(ch); return *this; }

    void Append(const CStringT& s) { Append(s.GetString(), s.GetLength()); }
    void Append(const T* psz) { Append(psz, Traits::Length(psz)); }
    void Append(const T* pch, int n) {
        if (n <= 0 || pch == nullptr) return;
        int old = GetLength();
        // pch may point into our own buffer: keep the old block alive while copying.
        CStringData* keep = GetData();
        InterlockedIncrement(&keep->nRefs);
        // PrepareWrite carries the old text over, so just the n new characters need copying.
        // Appending "cde" to "ab" gives old = 2, asks for room for 5 and copies to p + 2.
        T* p = PrepareWrite(old + n);
        memmove(p + old, pch, n * sizeof(T));
        SetLength(old + n);
        Release(keep);
    }
    void AppendChar(T ch) { Append(&ch, 1); }

    // --- access ---
    int GetLength() const { return GetData()->nDataLength; }
    int GetAllocLength() const { return GetData()->nAllocLength; }
    bool IsEmpty() const { return GetLength() == 0; }
    void Empty() { Release(GetData()); m_pszData = Nil(); }
    const T* GetString() const { return m_pszData; }
    operator const T*() const { return m_pszData; }
    // The index is not checked; GetLength() itself reads the terminator.
    T GetAt(int i) const { return m_pszData[i]; }
    T operator[](int i) const { return m_pszData[i]; }
    void SetAt(int i, T ch) {
        // An index outside the text is ignored, which also keeps the terminator from being
        // overwritten.
        if (i < 0 || i >= GetLength()) return;
        PrepareWrite(GetLength())[i] = ch;
    }

    // --- buffer ---
    T* GetBuffer() { return PrepareWrite(GetLength()); }
    // The caller may write up to the requested number of characters and then calls ReleaseBuffer
    // to record the new length. The pointer goes stale once another call replaces the block.
    T* GetBuffer(int nMinBufferLength) {
        // A smaller or negative request is raised to the current length; otherwise PrepareWrite
        // would cut the text when it copies a shared block.
        if (nMinBufferLength < GetLength()) nMinBufferLength = GetLength();
        return PrepareWrite(nMinBufferLength);
    }
    T* GetBufferSetLength(int nLength) {
        T* p = PrepareWrite(nLength);
        SetLength(nLength);
        return p;
    }
    void ReleaseBuffer(int nNewLength = -1) {
        CStringData* d = GetData();
        if (d->nRefs < 0) return;  // nothing was handed out
        // Without a given length, the text ends at the first null, and the scan stops at the
        // capacity. A buffer filled to the brim without a terminator therefore gets nAllocLength
        // as its length.
        if (nNewLength < 0) {
            int n = 0;
            while (n < d->nAllocLength && m_pszData[n] != 0) ++n;
            nNewLength = n;
        }
        // SetLength writes the terminator at this index, so a larger value would write outside the
        // block.
        if (nNewLength > d->nAllocLength) nNewLength = d->nAllocLength;
        SetLength(nNewLength);
    }
    void ReleaseBufferSetLength(int nNewLength) { ReleaseBuffer(nNewLength); }
    void FreeExtra() {
        if (GetData()->nAllocLength > GetLength()) { CStringT copy(GetString(), GetLength()); *this = std::move(copy); }
    }
    void Preallocate(int nLength) { GetBuffer(nLength); ReleaseBuffer(GetLength()); }
    void Truncate(int nNewLength) {
        // The block is made ours first, since a terminator written into a shared one would cut the
        // other strings' text as well.
        if (nNewLength < GetLength()) { PrepareWrite(GetLength()); SetLength(nNewLength < 0 ? 0 : nNewLength); }
    }

    // --- formatting ---
    void __cdecl Format(const T* pszFormat, ...) {
        va_list args;
        va_start(args, pszFormat);
        FormatV(pszFormat, args);
        va_end(args);
    }
    void __cdecl Format(UINT nFormatID, ...) {
        CStringT fmt;
        fmt.LoadString(nFormatID);
        va_list args;
        va_start(args, nFormatID);
        FormatV(fmt, args);
        va_end(args);
    }
    void __cdecl AppendFormat(const T* pszFormat, ...) {
        va_list args;
        va_start(args, pszFormat);
        AppendFormatV(pszFormat, args);
        va_end(args);
    }
    void FormatV(const T* pszFormat, va_list args) {
        // The result is built apart so that the arguments may point into this string:
        // s.Format(L"%s!", s.GetString()) still reads the old text while formatting.
        CStringT out;
        out.AppendFormatV(pszFormat, args);
        *this = std::move(out);
    }
    void AppendFormatV(const T* pszFormat, va_list args) {
        if (pszFormat == nullptr) return;
        va_list counting;
        // Measuring uses up the copy; args must stay unread for the second pass that writes the
        // text.
        va_copy(counting, args);
        int n = AfxStringFormatLength(pszFormat, counting);
        va_end(counting);
        if (n <= 0) return;
        int old = GetLength();
        T* p = PrepareWrite(old + n);
        // The extra one is for the terminator, which has its place behind the nAllocLength
        // characters of the block.
        AfxStringFormatInto(p + old, n + 1, pszFormat, args);
        SetLength(old + n);
    }

    // --- extraction ---
    CStringT Mid(int iFirst) const { return Mid(iFirst, GetLength() - iFirst); }
    // Limits the start first and then the count, so a request outside the text gives a shorter or
    // empty result. On "hello", Mid(3, 10) has its count cut to 2 and returns "lo", while Mid(9,
    // 2) starts at 5 and returns nothing.
    CStringT Mid(int iFirst, int nCount) const {
        if (iFirst < 0) iFirst = 0;
        if (nCount < 0) nCount = 0;
        if (iFirst > GetLength()) iFirst = GetLength();
        if (nCount > GetLength() - iFirst) nCount = GetLength() - iFirst;
        if (iFirst == 0 && nCount == GetLength()) return *this;
        return CStringT(m_pszData + iFirst, nCount);
    }
    CStringT Left(int nCount) const { return Mid(0, nCount); }
    CStringT Right(int nCount) const {
        if (nCount < 0) nCount = 0;
        if (nCount > GetLength()) nCount = GetLength();
        return Mid(GetLength() - nCount, nCount);
    }
    CStringT SpanIncluding(const T* pszCharSet) const { return Left(Traits::SpanIncluding(m_pszData, pszCharSet)); }
    CStringT SpanExcluding(const T* pszCharSet) const { return Left(Traits::SpanExcluding(m_pszData, pszCharSet)); }
    // Next token after iStart; iStart becomes -1 (and the result empty) at the end.
    CStringT Tokenize(const T* pszTokens, int& iStart) const {
        // The -1 left by an earlier end also lands here, so a further call stays at the end.
        if (iStart < 0 || pszTokens == nullptr || iStart >= GetLength()) { iStart = -1; return CStringT(); }
        const T* p = m_pszData + iStart;
        // Skips a whole run of delimiters, so neighbouring ones produce no empty tokens.
        p += Traits::SpanIncluding(p, pszTokens);
        if (*p == 0) { iStart = -1; return CStringT(); }
        int len = Traits::SpanExcluding(p, pszTokens);
        int first = (int)(p - m_pszData);
        // Steps over one delimiter behind the token, but not beyond the text. For "a,b" split at
        // ",", the first call returns "a" with iStart 2 and the second "b" with iStart 3; the
        // third sees 3 at the end and sets -1. The last token thus still comes with a valid
        // iStart.
        iStart = first + len + (first + len < GetLength() ? 1 : 0);
        return CStringT(p, len);
    }

    // --- search ---
    int Find(T ch, int iStart = 0) const {
        if (iStart < 0 || iStart >= GetLength()) return -1;
        const T* p = Traits::FindChar(m_pszData + iStart, ch);
        return p ? (int)(p - m_pszData) : -1;
    }
    int Find(const T* pszSub, int iStart = 0) const {
        // A start equal to the length is accepted here, unlike in the character search, because
        // empty search text is found even there.
        if (pszSub == nullptr || iStart < 0 || iStart > GetLength()) return -1;
        const T* p = Traits::FindString(m_pszData + iStart, pszSub);
        return p ? (int)(p - m_pszData) : -1;
    }
    int ReverseFind(T ch) const {
        const T* p = Traits::FindCharRev(m_pszData, ch);
        return p ? (int)(p - m_pszData) : -1;
    }
    int FindOneOf(const T* pszCharSet) const {
        int i = Traits::SpanExcluding(m_pszData, pszCharSet);
        return i < GetLength() ? i : -1;
    }

    // --- modification ---
    int Replace(T chOld, T chNew) {
        int count = 0;
        for (int i = 0; i < GetLength(); ++i) {
            if (m_pszData[i] == chOld) {
                // The block is made ours at the first match, so a string without chOld stays
                // shared. m_pszData may change here, which is why the loop reads the member again
                // instead of keeping a pointer.
                if (count++ == 0) PrepareWrite(GetLength());
                m_pszData[i] = chNew;
            }
        }
        return count;
    }
    int Replace(const T* pszOld, const T* pszNew) {
        int nOld = Traits::Length(pszOld);
        // Empty search text would match without moving from forward, and the loop would not end.
        if (nOld == 0) return 0;
        int nNew = Traits::Length(pszNew);
        CStringT out;
        int count = 0, from = 0;
        // The search resumes behind the match in the old text, so matches do not overlap and
        // inserted text is not searched again. Replacing "aa" by "b" in "aaa" gives "ba" and a
        // count of 1.
        for (int at = Find(pszOld, 0); at >= 0; at = Find(pszOld, from)) {
            out.Append(m_pszData + from, at - from);
            out.Append(pszNew, nNew);
            from = at + nOld;
            ++count;
        }
        if (count == 0) return 0;
        out.Append(m_pszData + from, GetLength() - from);
        *this = std::move(out);
        return count;
    }
    int Remove(T ch) {
        int n = GetLength(), w = 0;
        if (Find(ch) < 0) return 0;
        T* p = PrepareWrite(n);
        // w trails i, so the kept characters slide down over the removed ones inside the same
        // buffer.
        for (int i = 0; i < n; ++i)
            if (p[i] != ch) p[w++] = p[i];
        SetLength(w);
        return n - w;
    }
    int Insert(int iIndex, T ch) { return Insert(iIndex, CStringT(ch)); }
    // psz may point into this string, since the result is built apart and moved in at the end.
    int Insert(int iIndex, const T* psz) {
        if (iIndex < 0) iIndex = 0;
        if (iIndex > GetLength()) iIndex = GetLength();
        CStringT out(m_pszData, iIndex);
        out.Append(psz);
        out.Append(m_pszData + iIndex, GetLength() - iIndex);
        *this = std::move(out);
        return GetLength();
    }
    int Delete(int iIndex, int nCount = 1) {
        if (iIndex < 0) iIndex = 0;
        if (nCount <= 0 || iIndex >= GetLength()) return GetLength();
        if (nCount > GetLength() - iIndex) nCount = GetLength() - iIndex;
        int n = GetLength();
        T* p = PrepareWrite(n);
        // Closes the gap and leaves the new end to SetLength. Delete(1, 2) on "abcdef" moves the 6
        // - 1 - 2 = 3 characters "def" to index 1, and the length becomes 4.
        memmove(p + iIndex, p + iIndex + nCount, (n - iIndex - nCount) * sizeof(T));
        SetLength(n - nCount);
        return GetLength();
    }

    CStringT& TrimRight() { return TrimRightIf([](T c) { return Traits::IsSpace(c); }); }
    CStringT& TrimRight(T ch) { return TrimRightIf([ch](T c) { return c == ch; }); }
    CStringT& TrimRight(const T* set) { return TrimRightIf([set](T c) { return InSet(set, c); }); }
    CStringT& TrimLeft() { return TrimLeftIf([](T c) { return Traits::IsSpace(c); }); }
    CStringT& TrimLeft(T ch) { return TrimLeftIf([ch](T c) { return c == ch; }); }
    CStringT& TrimLeft(const T* set) { return TrimLeftIf([set](T c) { return InSet(set, c); }); }
    CStringT& Trim() { TrimRight(); return TrimLeft(); }
    CStringT& Trim(T ch) { TrimRight(ch); return TrimLeft(ch); }
    CStringT& Trim(const T* set) { TrimRight(set); return TrimLeft(set); }

    CStringT& MakeLower() { int n = GetLength(); if (n) Traits::MakeLower(PrepareWrite(n), n); return *this; }
    CStringT& MakeUpper() { int n = GetLength(); if (n) Traits::MakeUpper(PrepareWrite(n), n); return *this; }
    CStringT& MakeReverse() {
        int n = GetLength();
        if (n < 2) return *this;
        T* p = PrepareWrite(n);
        for (int i = 0, j = n - 1; i < j; ++i, --j) { T t = p[i]; p[i] = p[j]; p[j] = t; }
        return *this;
    }

    // --- comparison ---
    int Compare(const T* psz) const { return Traits::Compare(m_pszData, psz ? psz : EmptyText()); }
    int CompareNoCase(const T* psz) const { return Traits::CompareNoCase(m_pszData, psz ? psz : EmptyText()); }
    // Gives the order of Compare, by character code and not by the user's locale.
    int Collate(const T* psz) const { return Compare(psz); }
    int CollateNoCase(const T* psz) const { return CompareNoCase(psz); }

    // --- resources and OLE ---
    BOOL LoadString(UINT nID) {
        const wchar_t* text = nullptr;
        // The text is taken by its returned length, so it does not have to end in a null.
        int n = AfxStringLoadResource(nID, &text);
        if (n <= 0) { Empty(); return FALSE; }
        *this = CStringT(CStringT<wchar_t>(text, n));
        return TRUE;
    }
    BSTR AllocSysString() const {
        // For a wide string this copy just shares the block; a narrow one is converted from the
        // ANSI code page.
        CStringT<wchar_t> w(*this);
        // The caller owns the result and frees it with SysFreeString. Passing the length keeps
        // embedded nulls.
        return ::SysAllocStringLen(w.GetString(), (UINT)w.GetLength());
    }

    // r first shares the block of a; Append then gives it one of its own, so a keeps its text.
    friend CStringT operator+(const CStringT& a, const CStringT& b) { CStringT r(a); r.Append(b); return r; }
    friend CStringT operator+(const CStringT& a, const T* b) { CStringT r(a); r.Append(b); return r; }
    friend CStringT operator+(const T* a, const CStringT& b) { CStringT r(a); r.Append(b); return r; }
    friend CStringT operator+(const CStringT& a, T b) { CStringT r(a); r.AppendChar(b); return r; }
    friend CStringT operator+(T a, const CStringT& b) { CStringT r(a, 1); r.Append(b); return r; }
    // The length test is quick, and it also separates "a" from a longer text that has a null right
    // after its "a", which Compare alone takes as equal.
    friend bool operator==(const CStringT& a, const CStringT& b) { return a.GetLength() == b.GetLength() && a.Compare(b) == 0; }
    friend bool operator==(const CStringT& a, const T* b) { return a.Compare(b) == 0; }
    friend bool operator==(const T* a, const CStringT& b) { return b.Compare(a) == 0; }
    friend bool operator==(const CStringT& a, T b) { return a.GetLength() == 1 && a[0] == b; }
    friend bool operator!=(const CStringT& a, const CStringT& b) { return !(a == b); }
    friend bool operator!=(const CStringT& a, const T* b) { return !(a == b); }
    friend bool operator!=(const T* a, const CStringT& b) { return !(a == b); }
    friend bool operator<(const CStringT& a, const CStringT& b) { return a.Compare(b) < 0; }
    friend bool operator<(const CStringT& a, const T* b) { return a.Compare(b) < 0; }
    friend bool operator>(const CStringT& a, const CStringT& b) { return a.Compare(b) > 0; }
    friend bool operator>(const CStringT& a, const T* b) { return a.Compare(b) > 0; }
    friend bool operator<=(const CStringT& a, const CStringT& b) { return a.Compare(b) <= 0; }
    friend bool operator>=(const CStringT& a, const CStringT& b) { return a.Compare(b) >= 0; }

private:
    // The one data member, pointing at the characters and not at the header in front of them.
    T* m_pszData;

    static const T* EmptyText() { static const T z = 0; return &z; }
    static T* Nil() { return static_cast<T*>(AfxStringNilData()->data()); }
    CStringData* GetData() const { return reinterpret_cast<CStringData*>(m_pszData) - 1; }
    static void Release(CStringData* d) {
        if (d->nRefs >= 0 && InterlockedDecrement(&d->nRefs) == 0) AfxStringFreeData(d);
    }
    // The search functions find the terminator when asked for a null character, so without the
    // test for 0 a null would count as part of the set.
    static bool InSet(const T* set, T c) { return set != nullptr && c != 0 && Traits::FindChar(set, c) != nullptr; }
    // Needs a block that is ours alone and has room for n characters, because the terminator is
    // written into it.
    void SetLength(int n) {
        if (GetData()->nRefs < 0) return;  // the shared empty block stays as it is
        GetData()->nDataLength = n;
        m_pszData[n] = 0;
    }
    // Makes the block ours alone and large enough for nLength characters;
    // the current text is kept (up to nLength).
    T* PrepareWrite(int nLength) {
        CStringData* d = GetData();
        // A sole owner with enough room writes in place. The recorded length does not change, not
        // even for a smaller nLength, so callers set it afterwards.
        if (d->nRefs == 1 && nLength <= d->nAllocLength) return m_pszData;
        if (nLength == 0 && d->nRefs < 0) return m_pszData;
        int cap = nLength;
        // A block we own grows by at least half, so a row of small extensions does not reallocate
        // each time: a capacity of 10 asked for 11 becomes 15, asked for 40 it becomes 40. Shared
        // text gets the size asked for.
        if (d->nRefs == 1 && cap < d->nAllocLength * 3 / 2) cap = d->nAllocLength * 3 / 2;
        CStringData* n = AfxStringAllocData(cap, sizeof(T));
        int keep = d->nDataLength < nLength ? d->nDataLength : nLength;
        memcpy(n->data(), m_pszData, keep * sizeof(T));
        n->nDataLength = keep;
        static_cast<T*>(n->data())[keep] = 0;
        // Released after the copy, as this may free the block that was read.
        Release(d);
        m_pszData = static_cast<T*>(n->data());
        return m_pszData;
    }
    void AssignData(const CStringT& src) {
        if (src.m_pszData == m_pszData) return;
        CStringData* s = src.GetData();
        // The new reference is taken before the old one is dropped. The shared empty block is not
        // counted.
        if (s->nRefs >= 0) InterlockedIncrement(&s->nRefs);
        Release(GetData());
        m_pszData = src.m_pszData;
    }
    void Assign(const T* pch, int n) {
        if (pch == nullptr || n <= 0) { Empty(); return; }
        // The copy is made before the old block is released, since pch may point into it.
        CStringData* nd = AfxStringAllocData(n, sizeof(T));
        memcpy(nd->data(), pch, n * sizeof(T));
        static_cast<T*>(nd->data())[n] = 0;
        nd->nDataLength = n;
        Release(GetData());
        m_pszData = static_cast<T*>(nd->data());
    }
    void AssignOther(const OtherChar* pch, int n) {
        if (pch == nullptr || n <= 0) { Empty(); return; }
        // A first call without a destination asks for the length, which can differ from n because
        // a character may take several bytes in the ANSI code page.
        int need = AfxStringConvert(static_cast<T*>(nullptr), 0, pch, n, CP_ACP);
        if (need <= 0) { Empty(); return; }
        CStringT out;
        T* p = out.GetBuffer(need);
        AfxStringConvert(p, need, pch, n, CP_ACP);
        out.ReleaseBuffer(need);
        *this = std::move(out);
    }
    template <typename Pred> CStringT& TrimRightIf(Pred pred) {
        int n = GetLength();
        while (n > 0 && pred(m_pszData[n - 1])) --n;
        if (n != GetLength()) Truncate(n);
        return *this;
    }
    template <typename Pred> CStringT& TrimLeftIf(Pred pred) {
        int i = 0;
        while (i < GetLength() && pred(m_pszData[i])) ++i;
        // One Delete for the whole run moves the remaining text once instead of once per
        // character.
        if (i > 0) Delete(0, i);
        return *this;
    }
};

typedef CStringT<wchar_t> CStringW;
typedef CStringT<char> CStringA;
typedef CStringW CString;
typedef CStringW CAtlString;
