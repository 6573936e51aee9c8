// Non-template collections: pointer and string arrays and the pointer list.
#pragma once

#include "afxtempl.h"

// Fixes the array, list and map templates to concrete element types; the pointer versions hold
// plain void*, so removing an element never frees its target.
class CPtrArray : public CArray<void*, void*> {};
class CByteArray : public CArray<BYTE, BYTE> {};
class CStringArray : public CArray<CString, const CString&> {
public:
    INT_PTR Add(LPCTSTR newElement) { return CArray<CString, const CString&>::Add(CString(newElement)); }
    // Unqualified, Add would pick this same overload and recurse forever.
    INT_PTR Add(const CString& newElement) { return CArray<CString, const CString&>::Add(newElement); }
};
class CPtrList : public CList<void*, void*> {
public:
    explicit CPtrList(INT_PTR nBlockSize = 10) : CList<void*, void*>(nBlockSize) {}
};
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
public:
    // Being explicit, it stops a bare integer converting to a map.
    explicit CMapPtrToPtr(INT_PTR nBlockSize = 10) : CMap<void*, void*, void*, void*>(nBlockSize) {}
};
