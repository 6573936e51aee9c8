// Shared, reference-counted icon sets of the skinned menus. Every source image is
// kept three times: normal at 3k, darkened ("gloom") at 3k + 1 and gray, tinted with
// the menu-bar colour, at 3k + 2, where k is its position in the command list.
#pragma once

#include "afxwin.h"
#include "afxcmn.h"
#include "afxtempl.h"

class AFX_EXT_CLASS ZDMFC_MenuIcons : public CObject {
    DECLARE_DYNAMIC(ZDMFC_MenuIcons)
public:
    ZDMFC_MenuIcons();
    ~ZDMFC_MenuIcons() override;

    // Reference counting; the last Release takes the set out of the shared list
    // and deletes it. Both give 0 on a null object.
    int AddRef();
    int Release();

    // An integer resource id is kept as it is, a string is copied.
    void SetResourceName(LPCWSTR name);

    BOOL GetIconSize(int* cx, int* cy);
    CSize GetIconSize();

    // 3k for the last position k holding command; -1 when none.
    virtual int FindIndex(UINT command);
    virtual void OnSysColorChange();
    virtual BOOL LoadToolBar(HBITMAP bitmap, CSize size, UINT* ids, DWORD mask);
    // data: bitmap id, image width, image height, command ids ended by 0.
    virtual BOOL LoadToolBar(WORD* data, DWORD mask);
    virtual BOOL LoadToolBar(LPCWSTR name, HINSTANCE module);
    virtual BOOL DoMatch(HBITMAP bitmap, CSize size, UINT* ids);
    virtual BOOL DoMatch(WORD* data, DWORD mask);
    virtual BOOL DoMatch(LPCWSTR name, HINSTANCE module);
    virtual BOOL LoadBitmapW(int cx, int cy, LPCWSTR name, HINSTANCE module);
    // Index -1 appends; otherwise the image at index is replaced.
    virtual int AddGloomIcon(HICON icon, int index = -1);
    virtual int AddGrayIcon(HICON icon, int index = -1);
    // Turns a strip of n images into the 3n-image layout.
    virtual BOOL MakeImages();

    LPCWSTR m_lpszResourceName;
    HINSTANCE m_hInstance;
    HBITMAP m_hBitmap;
    int m_nColors;
    COLORREF m_crTransparent;
    CImageList m_IconsList;
    CArray<UINT, UINT> m_IDs;
    int m_dwRefCount;

protected:
    // Puts a built colour/mask pair into the list (append or replace) and frees it.
    int PlaceImage(ICONINFO& info, int index);
};

// A set filled image by image: single bitmap resources, icons and bitmaps, all of
// one size.
class AFX_EXT_CLASS ZDMFC_MenuBitmaps : public ZDMFC_MenuIcons {
    DECLARE_DYNAMIC(ZDMFC_MenuBitmaps)
public:
    ZDMFC_MenuBitmaps();
    ~ZDMFC_MenuBitmaps() override;

    int Add(UINT bitmapId, DWORD mask);
    int Add(HICON icon, UINT command = 0);
    int Add(CBitmap* bitmap, DWORD mask);

    void OnSysColorChange() override;

    CArray<DWORD, DWORD> m_TranspColors;

private:
    // Creates the list for a first image of size, or checks size against it.
    bool AcceptSize(CSize size);
    void AppendShades(int normalIndex);
};
