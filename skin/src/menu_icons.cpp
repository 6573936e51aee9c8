// Icon sets of the skinned menus: loading from toolbars and bitmap strips, matching
// requests against loaded sets, and building the gloom and gray images.
#include "skin/ZDMFC_MenuIcons.h"

#include <string.h>

#include "qelmfc/toolbar.h"
#include "skin/DrawHelpers.h"
#include "skin/ZDMFC_Menu.h"

#include "menu_internal.h"

// Loads strips of button pictures together with their command ids, and answers whether a set
// already holds what is asked for. After a strip is loaded, MakeImages replaces each picture by
// three in a row, normal, gloom and gray, so the command at position k starts at image 3k;
// FindIndex relies on this. The source recorded while loading is what the DoMatch forms compare.
// Sets are reference counted, and the last Release takes the set out of the shared list and
// deletes it.
IMPLEMENT_DYNAMIC(ZDMFC_MenuIcons, CObject)

namespace {

const UINT kListFlags = ILC_COLORDDB | ILC_MASK;

// An integer resource name is a number in a pointer's place and must not reach wcscmp. A number
// never equals a string, and strings are compared with regard to case.
bool SameName(LPCWSTR a, LPCWSTR b) {
    if (IS_INTRESOURCE(a) || IS_INTRESOURCE(b))
        return IS_INTRESOURCE(a) && IS_INTRESOURCE(b) && a == b;
    return wcscmp(a, b) == 0;
}

// Colour count of a bitmap header as the set records it.
int ColourCount(const BITMAPINFOHEADER& header) {
    // An explicit count wins. Otherwise the depth decides: 8 bits give 256, while 24 bits give 0,
    // for no palette.
    if (header.biClrUsed) return (int)header.biClrUsed;
    switch (header.biBitCount) {
        case 1: return 2;
        case 4: return 16;
        case 8: return 256;
        default: return 0;
    }
}

// Applies shade to every pixel of the icon's colour bitmap within the image size.
template <class Shade>
bool ShadeIcon(HICON icon, int cx, int cy, ICONINFO& info, Shade shade) {
    // GetIconInfo hands out new bitmaps that the caller must delete. On success they stay in info
    // for PlaceImage to use and delete. An icon without a colour bitmap is refused, and its mask
    // is deleted here.
    if (!::GetIconInfo(icon, &info)) return false;
    if (!info.hbmColor) {
        ::DeleteObject(info.hbmMask);
        return false;
    }
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, info.hbmColor);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) ::SetPixel(dc, x, y, shade(::GetPixel(dc, x, y)));
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return true;
}

}  // namespace

ZDMFC_MenuIcons::ZDMFC_MenuIcons()
    : m_lpszResourceName(nullptr),
      m_hInstance(nullptr),
      m_hBitmap(nullptr),
      m_nColors(0),
      m_crTransparent(CLR_NONE),
      m_dwRefCount(0) {}

ZDMFC_MenuIcons::~ZDMFC_MenuIcons() {
    SetResourceName(nullptr);
    m_IDs.RemoveAll();
    m_IconsList.DeleteImageList();
}

int ZDMFC_MenuIcons::AddRef() {
    if (!this) return 0;
    return ++m_dwRefCount;
}

int ZDMFC_MenuIcons::Release() {
    if (!this) return 0;
    // The count does not go below 0, so releasing a set that was never referenced deletes it as
    // well.
    if (m_dwRefCount > 0) --m_dwRefCount;
    // Copied to a local because the member is gone after the delete.
    int left = m_dwRefCount;
    if (left == 0) {
        ZDMFC_Menu::SharedIcons* shared = ZDMFC_Menu::SharedMenuIcons();
        // The set leaves the list before it is deleted, so later look-ups cannot meet a dead
        // pointer.
        if (POSITION pos = shared->Find(this)) shared->RemoveAt(pos);
        delete this;
    }
    return left;
}

// Strings are copied and owned by the set, integer names are stored as they are, and null counts
// as an integer name. The old string is freed first, so name must not be the stored pointer
// itself.
void ZDMFC_MenuIcons::SetResourceName(LPCWSTR name) {
    if (!IS_INTRESOURCE(m_lpszResourceName)) free((void*)m_lpszResourceName);
    m_lpszResourceName = IS_INTRESOURCE(name) ? name : _wcsdup(name);
}

BOOL ZDMFC_MenuIcons::GetIconSize(int* cx, int* cy) {
    return ImageList_GetIconSize(m_IconsList.GetSafeHandle(), cx, cy);
}

CSize ZDMFC_MenuIcons::GetIconSize() {
    int cx = 0, cy = 0;
    if (!GetIconSize(&cx, &cy)) return CSize(0, 0);
    return CSize(cx, cy);
}

// Searches from the end, so the last of several equal ids wins. An id at position 2 gives 6, and
// an unknown one gives -1.
int ZDMFC_MenuIcons::FindIndex(UINT command) {
    for (INT_PTR k = m_IDs.GetSize() - 1; k >= 0; --k)
        if (m_IDs[k] == command) return (int)k * 3;
    return -1;
}

void ZDMFC_MenuIcons::OnSysColorChange() {
    // A set made from a bitmap handle has no resource to reload and keeps its images.
    if (!m_lpszResourceName) return;
    int cx = 0, cy = 0;
    // The size must be read now, because LoadBitmapW deletes the list that holds it. The reload
    // brings back only the normal pictures, so MakeImages has to follow.
    GetIconSize(&cx, &cy);
    if (LoadBitmapW(cx, cy, m_lpszResourceName, m_hInstance)) MakeImages();
}

BOOL ZDMFC_MenuIcons::LoadBitmapW(int cx, int cy, LPCWSTR name, HINSTANCE module) {
    if (!module) module = AfxFindResourceHandle(name, RT_BITMAP);
    HRSRC resource = ::FindResourceW(module, name, RT_BITMAP);
    HGLOBAL loaded = resource ? ::LoadResource(module, resource) : nullptr;
    const BITMAPINFOHEADER* header = loaded ? (const BITMAPINFOHEADER*)::LockResource(loaded) : nullptr;
    if (!header || ::SizeofResource(module, resource) < sizeof(BITMAPINFOHEADER)) return FALSE;
    m_nColors = ColourCount(*header);
    HBITMAP strip = ::LoadBitmapW(module, name);
    if (!strip) return FALSE;
    // The old images go only after the new strip has loaded, so a failed load leaves them in
    // place.
    m_IconsList.DeleteImageList();
    m_IconsList.Create(cx, cy, kListFlags, 0, 10);
    // The strip is cut into pictures cx wide: 160 pixels at 16 each give 10. Pixels of
    // m_crTransparent become the mask, so that colour must be set before this call.
    ImageList_AddMasked(m_IconsList.GetSafeHandle(), strip, m_crTransparent);
    ::DeleteObject(strip);
    return TRUE;
}

const WORD* menu_internal::FindToolBarResource(LPCWSTR name, HINSTANCE module, HINSTANCE* foundIn) {
    HINSTANCE found = module ? module : AfxFindResourceHandle(name, RT_TOOLBAR);
    HRSRC resource = ::FindResourceW(found, name, RT_TOOLBAR);
    // A toolbar absent from the first module is looked for once more in the default resource
    // module.
    if (!resource) {
        found = AfxGetResourceHandle();
        resource = ::FindResourceW(found, name, RT_TOOLBAR);
    }
    HGLOBAL loaded = resource ? ::LoadResource(found, resource) : nullptr;
    const WORD* data = loaded ? (const WORD*)::LockResource(loaded) : nullptr;
    if (!data) return nullptr;
    DWORD words = ::SizeofResource(found, resource) / sizeof(WORD);
    // The count must fit the resource: 20 bytes are 10 words, which leaves room for at most 6 ids.
    // The test for fewer than 4 words comes first because the unsigned subtraction would wrap.
    if (words < 4 || data[3] > words - 4) return nullptr;
    if (foundIn) *foundIn = found;
    return data;
}

BOOL ZDMFC_MenuIcons::LoadToolBar(LPCWSTR name, HINSTANCE module) {
    SetResourceName(name);
    m_hInstance = module;
    // version, width, height, count, then one id a button
    const WORD* data = menu_internal::FindToolBarResource(name, module);
    if (!data) return FALSE;
    if (LoadBitmapW(data[1], data[2], name, module)) {
        m_IDs.RemoveAll();
        // Separators are zeros and have no picture in the strip. Skipping them keeps ids and
        // pictures in step: 101, 0, 102 gives ids at positions 0 and 1, with images from 0 and 3.
        for (WORD i = 0; i < data[3]; ++i)
            if (data[4 + i]) m_IDs.Add(data[4 + i]);
    }
    MakeImages();
    return m_IDs.GetSize() > 0;
}

// Reads bitmap id, width, height, then ids up to a 0. Returns TRUE only if at least one id was
// added.
BOOL ZDMFC_MenuIcons::LoadToolBar(WORD* data, DWORD mask) {
    m_crTransparent = mask;
    if (!LoadBitmapW(data[1], data[2], MAKEINTRESOURCEW(data[0]), nullptr)) return FALSE;
    SetResourceName(MAKEINTRESOURCEW(data[0]));
    INT_PTR before = m_IDs.GetSize();
    for (const WORD* id = data + 3; *id; ++id) m_IDs.Add(*id);
    MakeImages();
    return m_IDs.GetSize() > before;
}

BOOL ZDMFC_MenuIcons::LoadToolBar(HBITMAP bitmap, CSize size, UINT* ids, DWORD mask) {
    m_nColors = 0;
    BITMAP info;
    if (!bitmap || !::GetObjectW(bitmap, sizeof(info), &info)) return FALSE;
    // Kept only for DoMatch to compare; the set does not delete the caller's bitmap.
    m_hBitmap = bitmap;
    m_crTransparent = mask;
    m_IconsList.DeleteImageList();
    m_IconsList.Create(size.cx, size.cy, kListFlags, 0, 10);
    // The masking works on a copy, so the caller's bitmap stays as it was.
    HBITMAP copy = (HBITMAP)::CopyImage(bitmap, IMAGE_BITMAP, 0, 0, 0);
    ImageList_AddMasked(m_IconsList.GetSafeHandle(), copy, mask);
    ::DeleteObject(copy);
    INT_PTR before = m_IDs.GetSize();
    for (const UINT* id = ids; id && *id; ++id) m_IDs.Add(*id);
    MakeImages();
    return m_IDs.GetSize() > before;
}

BOOL ZDMFC_MenuIcons::DoMatch(LPCWSTR name, HINSTANCE module) {
    return module == m_hInstance && name && m_lpszResourceName && SameName(name, m_lpszResourceName);
}

BOOL ZDMFC_MenuIcons::DoMatch(WORD* data, DWORD mask) {
    if (mask != m_crTransparent || !data[0] || !IS_INTRESOURCE(m_lpszResourceName) ||
        data[0] != (WORD)(ULONG_PTR)m_lpszResourceName)
        return FALSE;
    // Testing for 0 before comparing stops the walk at the end of data when it lists fewer ids
    // than the set.
    for (INT_PTR k = 0; k < m_IDs.GetSize(); ++k)
        if (!data[3 + k] || data[3 + k] != m_IDs[k]) return FALSE;
    return TRUE;
}

BOOL ZDMFC_MenuIcons::DoMatch(HBITMAP bitmap, CSize size, UINT* ids) {
    if (!ids || bitmap != m_hBitmap || GetIconSize() != size) return FALSE;
    for (INT_PTR k = 0; k < m_IDs.GetSize(); ++k)
        if (!ids[k] || ids[k] != m_IDs[k]) return FALSE;
    return TRUE;
}

// Takes over both bitmaps in info and deletes them whether or not the list accepted them. An index
// of -1 appends; another index replaces that image and is returned.
int ZDMFC_MenuIcons::PlaceImage(ICONINFO& info, int index) {
    HIMAGELIST list = m_IconsList.GetSafeHandle();
    int result;
    if (index == -1)
        result = ImageList_Add(list, info.hbmColor, info.hbmMask);
    else
        result = ImageList_Replace(list, index, info.hbmColor, info.hbmMask) ? index : -1;
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    return result;
}

int ZDMFC_MenuIcons::AddGloomIcon(HICON icon, int index) {
    int cx = 0, cy = 0;
    GetIconSize(&cx, &cy);
    // The share of each colour channel that is left. A gloom factor of 55 keeps 200 of 255, so a
    // channel of 128 becomes 100.
    int keep = 255 - ZDMFC_Menu::GetGloomFactor();
    ICONINFO info;
    bool shaded = ShadeIcon(icon, cx, cy, info, [keep](COLORREF c) {
        return RGB(MulDiv(GetRValue(c), keep, 255), MulDiv(GetGValue(c), keep, 255), MulDiv(GetBValue(c), keep, 255));
    });
    return shaded ? PlaceImage(info, index) : -1;
}

int ZDMFC_MenuIcons::AddGrayIcon(HICON icon, int index) {
    int cx = 0, cy = 0;
    GetIconSize(&cx, &cy);
    COLORREF tint = CDrawHelpers::LightenColor(115, ZDMFC_Menu::GetMenuBarColorXP());
    ICONINFO info;
    bool shaded = ShadeIcon(icon, cx, cy, info, [tint](COLORREF c) {
        // Mixes the pixel's average with the tint in the ratio 110 to 145, and the shift divides
        // by 256. A pixel of 200, 100, 60 averages 120; with a tint channel of 240, that is 13200
        // plus 34800, giving 187.
        int g = (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3 * 110;
        return RGB((g + 145 * GetRValue(tint)) >> 8, (g + 145 * GetGValue(tint)) >> 8,
                   (g + 145 * GetBValue(tint)) >> 8);
    });
    return shaded ? PlaceImage(info, index) : -1;
}

// Turns n pictures into 3n images, so picture 2 ends up at 6, 7 and 8. It must run once after each
// load, as a second run would triple the finished list again.
BOOL ZDMFC_MenuIcons::MakeImages() {
    int count = m_IconsList.GetSafeHandle() ? m_IconsList.GetImageCount() : 0;
    if (count <= 0) return FALSE;
    int cx = 0, cy = 0;
    GetIconSize(&cx, &cy);
    // Detaching keeps the old pictures readable while m_IconsList is created afresh; the old list
    // is destroyed after the loop.
    HIMAGELIST old = m_IconsList.Detach();
    m_IconsList.Create(cx, cy, kListFlags, 0, 10);
    for (int i = 0; i < count; ++i) {
        HICON icon = ImageList_GetIcon(old, i, ILD_NORMAL);
        ImageList_ReplaceIcon(m_IconsList.GetSafeHandle(), -1, icon);
        AddGloomIcon(icon, -1);
        AddGrayIcon(icon, -1);
        ::DestroyIcon(icon);
    }
    ImageList_Destroy(old);
    return TRUE;
}
