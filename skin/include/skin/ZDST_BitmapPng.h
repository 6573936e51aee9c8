// A PNG decoded into a 32-bit top-down DIB section (the object's bitmap).
#pragma once

#include "afxwin.h"

class AFX_EXT_CLASS ZDST_BitmapPng : public CBitmap {
public:
    ZDST_BitmapPng();
    ~ZDST_BitmapPng() override;

    // TRUE when the decoded picture had four channels.
    BOOL IsAlpha() const { return m_bAlpha; }

    // Each load first drops the current bitmap; FALSE (and no bitmap) on failure,
    // also for a picture of more than 4096 x 4096 pixels (in any shape) or with
    // an ancillary chunk larger than 2 MB.
    BOOL LoadFromFile(LPCWSTR path);
    BOOL LoadFromFile(CFile* pFile);
    BOOL LoadFromResource(HINSTANCE hModule, HRSRC hResource);
    BOOL LoadFromMemory(BYTE* pData, DWORD length);

private:
    // Decoded rows (width x channels bytes apart) into the section, as B, G, R, A.
    BOOL ConvertToBitmap(BYTE* pRows, CSize size, int channels);
    void Reset();

    BOOL m_bAlpha;
};
